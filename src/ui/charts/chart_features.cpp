#include "charts/chart_features.h"

#include "charts/chart_page.h"
#include "home/home_page.h"

void registerChartFeatures() {
    for (StarCount star : {StarCount::one, StarCount::two, StarCount::three, StarCount::four, StarCount::five,
                           StarCount::composite}) {
        HomePage::registerPage(starCountName(star) + QStringLiteral("走势图"),
                               [star](HomePage* home) { return new ChartPage(home->context(), star); });
    }
}
