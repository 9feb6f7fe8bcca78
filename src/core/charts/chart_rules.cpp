/*
 * Gives the bound below which a sum over the given number of positions counts as small.
 */
#include "charts/chart_rules.h"

namespace ChartRules {

int sumSmallBelow(int positions) {
    switch (positions) {
    case 1:
        return 5;
    case 2:
        return 10;
    case 3:
        return 14;
    case 4:
        return 18;
    case 5:
        return 23;
    default:
        return (9 * positions + 1) / 2;
    }
}

} // namespace ChartRules
