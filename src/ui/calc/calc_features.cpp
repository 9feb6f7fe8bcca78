#include "calc/calc_features.h"

#include "calc/multiplier_calculator_dialog.h"
#include "calc/wave_calculator_dialog.h"
#include "calc/chase_calculator_dialog.h"
#include "home/home_page.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Dialog> void registerCalculator(const QString& item, bool withRisk = false) {
    HomePage::registerDialog(item, [withRisk](HomePage* home) {
        // Modal without blocking: the menu stays responsive to the event loop and tests.
        auto* d = new Dialog(home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        if (withRisk)
            d->addRisk();
        d->open();
    });
}

} // namespace

void registerCalcFeatures() {
    registerCalculator<ChaseCalculatorDialog>(u"追号计算器"_s, true);
    registerCalculator<MultiplierCalculatorDialog>(u"倍投计算器"_s, true);
    registerCalculator<WaveCalculatorDialog>(u"推波计算器"_s);
}
