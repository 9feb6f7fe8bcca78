/*
 * Registers one menu feature per play type, and each feature builds its plan entry page from the
 * home page's application context. A feature's activate callback points the plan store at that
 * play type's label, and also the planner filter when a lottery code is known. Its page callback
 * assembles fresh dependencies and hands them to the page factory. The published callback reaches
 * the home page only through a guard, so a page that outlives its home page does nothing when it
 * publishes.
 */
#include "plans/plan_features.h"

#include "app/app_context.h"
#include "app/feature_registry.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "planners/planner_provider.h"
#include "plans/plan_entry_page.h"
#include "plans/plan_provider.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The services are collected from the context anew each time a page is built.
PlanPageDeps depsFor(HomePage* home) {
    AppContext* ctx = home->context();
    PlanPageDeps deps;
    deps.lottery = ctx->lottery();
    deps.plans = ctx->plans();
    deps.catalogue = &ctx->api()->catalogue();
    deps.clock = &ctx->clock();
    // QPointer becomes null when the home page is destroyed, so publishing after that point calls
    // nothing.
    QPointer<HomePage> guard(home);
    deps.published = [guard] {
        if (guard)
            guard->planPublished();
    };
    return deps;
}

// The label serves as the menu text and also as the play-type key given to the plan store and the
// planner filter.
void registerPlayType(const QString& id, const QString& category, const QString& label,
                      std::function<QWidget*(const PlanPageDeps&)> make) {
    Feature f{id, category, label};
    f.playType = true;
    // The plan store and the planner list follow the play type being written.
    f.activate = [label](HomePage* home) {
        home->context()->plans()->setCurrentPlayType(label);
        // Without a lottery code the planner filter is left as it was; the plan store is still
        // switched.
        if (const auto code = home->lotteryCode())
            home->context()->planners()->setFilter(*code, label);
    };
    // The factory is moved into the page callback, and each call builds a new page with freshly
    // gathered dependencies.
    f.page = [make = std::move(make)](HomePage* home) { return make(depsFor(home)); };
    FeatureRegistry::add(std::move(f));
}

} // namespace

// Seven features in two categories: five direct-selection play types and two mixed ones. The
// three-, four- and five-star pages share one class and differ only in the star count passed in.
void registerPlanFeatures() {
    const QString zhixuan = u"直选号码验证"_s;
    const QString hunxuan = u"混选号码验证"_s;
    registerPlayType(u"plans.dingweidan"_s, zhixuan, u"定位胆"_s, [](const PlanPageDeps& d) { return new DingweidanPage(d); });
    registerPlayType(u"plans.two_star"_s, zhixuan, u"二星直选"_s, [](const PlanPageDeps& d) { return new ErxingZhixuanPage(d); });
    registerPlayType(u"plans.three_star"_s, zhixuan, u"三星直选"_s, [](const PlanPageDeps& d) { return new XingZhixuanPage(3, d); });
    registerPlayType(u"plans.four_star"_s, zhixuan, u"四星直选"_s, [](const PlanPageDeps& d) { return new XingZhixuanPage(4, d); });
    registerPlayType(u"plans.five_star"_s, zhixuan, u"五星直选"_s, [](const PlanPageDeps& d) { return new XingZhixuanPage(5, d); });
    registerPlayType(u"plans.two_star_mixed"_s, hunxuan, u"二星混选"_s, [](const PlanPageDeps& d) { return new ErxingHunxuanPage(d); });
    registerPlayType(u"plans.three_star_mixed"_s, hunxuan, u"三星混选"_s, [](const PlanPageDeps& d) { return new SanxingHunxuanPage(d); });
}
