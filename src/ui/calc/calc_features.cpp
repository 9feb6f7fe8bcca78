/*
 * Registers the calculator dialogs as features in the 工具 group. Each feature's open callback
 * creates a new dialog under the home page's window, which deletes itself when closed. Dialogs
 * created with the risk flag get a ChaseRiskPanel through addRisk before they are shown.
 */
#include "calc/calc_features.h"

#include "app/feature_registry.h"
#include "calc/chase_calculator_dialog.h"
#include "calc/multiplier_calculator_dialog.h"
#include "calc/wave_calculator_dialog.h"
#include "home/home_page.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Dialog> void registerCalculator(const QString& id, const QString& label, bool withRisk = false) {
    Feature f{id, u"工具"_s, label, Feature::Kind::Dialog};
    f.open = [withRisk](HomePage* home) {
        // Modal without blocking: the menu stays responsive to the event loop and tests.
        auto* d = new Dialog(home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        // The constructor has already run finishForm, as addRisk requires.
        if (withRisk)
            d->addRisk();
        d->open();
    };
    FeatureRegistry::add(std::move(f));
}

} // namespace

void registerCalcFeatures() {
    // Only the chase and multiplier calculators get the risk panel.
    registerCalculator<ChaseCalculatorDialog>(u"calc.chase"_s, u"追号计算器"_s, true);
    registerCalculator<MultiplierCalculatorDialog>(u"calc.multiplier"_s, u"倍投计算器"_s, true);
    registerCalculator<WaveCalculatorDialog>(u"calc.wave"_s, u"推波计算器"_s);
}
