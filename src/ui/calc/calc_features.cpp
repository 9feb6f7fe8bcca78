#include "calc/calc_features.h"

#include "calc/beitou_calculator_dialog.h"
#include "calc/tuibo_calculator_dialog.h"
#include "calc/zhuihao_calculator_dialog.h"
#include "home/home_page.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Dialog> void registerCalculator(const QString& item) {
    HomePage::registerDialog(item, [](HomePage* home) {
        // Modal without blocking: the menu stays responsive to the event loop and tests.
        auto* d = new Dialog(home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
    });
}

} // namespace

void registerCalcFeatures() {
    registerCalculator<ZhuihaoCalculatorDialog>(u"追号计算器"_s);
    registerCalculator<BeitouCalculatorDialog>(u"倍投计算器"_s);
    registerCalculator<TuiboCalculatorDialog>(u"推波计算器"_s);
}
