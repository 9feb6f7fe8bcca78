/*
 * Registers one feature for each of the six StarCount values, each opening a new ChartPage for
 * that star count. Each feature gets a fixed id, the shared string 走势图分析 and a title made of the
 * star count's name followed by 走势图.
 */
#include "charts/chart_features.h"

#include "app/feature_registry.h"
#include "charts/chart_page.h"
#include "home/home_page.h"

using namespace Qt::StringLiterals;

void registerChartFeatures() {
    // Stored as the remembered choice: never renumber.
    static const char16_t* const ids[] = {u"charts.one_star",  u"charts.two_star",  u"charts.three_star",
                                          u"charts.four_star", u"charts.five_star", u"charts.composite"};
    for (StarCount star : {StarCount::one, StarCount::two, StarCount::three, StarCount::four, StarCount::five,
                           StarCount::composite}) {
        // The id is picked by int(star), so the enum values must run from 0 to 5 in the order of
        // the ids array.
        Feature f{QString::fromUtf16(ids[int(star)]), u"走势图分析"_s, starCountName(star) + u"走势图"_s};
        // The star is captured by value; every call builds a fresh page from the home page's
        // context.
        f.page = [star](HomePage* home) { return new ChartPage(home->context(), star); };
        FeatureRegistry::add(std::move(f));
    }
}
