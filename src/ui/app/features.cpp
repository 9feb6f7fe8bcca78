/*
 * Registers every room's screens once per process; the static flag makes repeat calls do nothing.
 * The call order fixes each section's item order, since the registry appends.
 */
#include "app/features.h"

#include "ads/ad_admin_features.h"
#include "alerts/alert_features.h"
#include "calc/calc_features.h"
#include "filters/filter_features.h"
#include "ai/ai_features.h"
#include "charts/chart_features.h"
#include "plans/plan_features.h"
#include "pool/pool_features.h"
#include "planners/planner_features.h"
#include "plans/plan_text_features.h"
#include "record/record_features.h"

void registerFeatures() {
    static bool done = false;
    if (done)
        return;
    done = true;
    registerPlanFeatures();
    registerAdAdminFeatures();
    registerCalcFeatures();
    registerPoolFeatures();
    registerFilterFeatures();
    registerPlannerFeatures();
    registerRecordFeatures(); // after 我的收藏, before AI 智能出号
    registerAiFeatures();
    registerChartFeatures();
    registerPlanTextFeatures();
    registerAlertFeatures();
}
