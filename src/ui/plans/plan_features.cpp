#include "plans/plan_features.h"

#include "home/home_page.h"

void registerPlanFeatures() {}
