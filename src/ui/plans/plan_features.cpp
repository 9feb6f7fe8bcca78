#include "plans/plan_features.h"

#include "app/app_context.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "plans/plan_entry_page.h"

#include <QPointer>

namespace {

PlanPageDeps depsFor(HomePage* home) {
    AppContext* ctx = home->context();
    PlanPageDeps deps;
    deps.lottery = ctx->lottery();
    deps.plans = ctx->plans();
    deps.catalogue = &ctx->api()->catalogue();
    deps.clock = &ctx->clock();
    QPointer<HomePage> guard(home);
    deps.published = [guard] {
        if (guard)
            guard->planPublished();
    };
    return deps;
}

} // namespace

void registerPlanFeatures() {
    HomePage::registerPage(QStringLiteral("定位胆"), [](HomePage* h) { return new DingweidanPage(depsFor(h)); });
    HomePage::registerPage(QStringLiteral("二星直选"), [](HomePage* h) { return new ErxingZhixuanPage(depsFor(h)); });
    HomePage::registerPage(QStringLiteral("三星直选"), [](HomePage* h) { return new XingZhixuanPage(3, depsFor(h)); });
    HomePage::registerPage(QStringLiteral("四星直选"), [](HomePage* h) { return new XingZhixuanPage(4, depsFor(h)); });
    HomePage::registerPage(QStringLiteral("五星直选"), [](HomePage* h) { return new XingZhixuanPage(5, depsFor(h)); });
    HomePage::registerPage(QStringLiteral("二星混选"), [](HomePage* h) { return new ErxingHunxuanPage(depsFor(h)); });
    HomePage::registerPage(QStringLiteral("三星混选"), [](HomePage* h) { return new SanxingHunxuanPage(depsFor(h)); });
}
