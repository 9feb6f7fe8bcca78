/*
 * Registers two home-page features under one section: the recommended planner list and the
 * favourites list. Each feature pairs an activate callback, which puts the shared PlannerProvider
 * into the matching mode, with a page factory that builds the widget shown for it.
 */
#include "planners/planner_features.h"

#include "app/app_context.h"
#include "app/feature_registry.h"
#include "home/home_page.h"
#include "planners/planner_pages.h"
#include "planners/planner_provider.h"

using namespace Qt::StringLiterals;

void registerPlannerFeatures() {
    const QString section = u"人工计划平台"_s;
    Feature recommended{u"planners.recommended"_s, section, u"精准计划推荐"_s};
    recommended.activate = [](HomePage* home) {
        PlannerProvider* planners = home->context()->planners();
        // The filter is set only when the home page has a lottery code; the play type falls back
        // to the home page default when the provider has none yet.
        if (const auto code = home->lotteryCode())
            planners->setFilter(*code, planners->playType().value_or(HomePage::defaultPlayType()));
    };
    recommended.page = [](HomePage* home) { return home->buildPlannerPage(); };
    FeatureRegistry::add(std::move(recommended));

    Feature favorites{u"planners.favorites"_s, section, u"我的收藏"_s};
    favorites.activate = [](HomePage* home) { home->context()->planners()->enterMyFavorites(); };
    favorites.page = [](HomePage* home) -> QWidget* {
        // The tap callback captures the home pointer, so opening a planner detail from this page
        // goes through the home page.
        return new FavoritesPage(home->context()->planners(), [home](const Planner& p) { home->openPlannerDetail(p); });
    };
    FeatureRegistry::add(std::move(favorites));
}
