#include "app/features.h"

#include "plans/plan_features.h"
#include "plans/plan_text_features.h"

void registerFeatures() {
    static bool done = false;
    if (done)
        return;
    done = true;
    registerPlanFeatures();
    registerPlanTextFeatures();
}
