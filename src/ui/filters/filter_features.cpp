/*
 * Puts one dialog entry per filter size into the tool group of the feature registry. Each entry,
 * when opened from the home page, builds its dialog on the home window, gives it a back-test panel
 * fed from the app context, and shows it.
 */
#include "filters/filter_features.h"

#include "app/app_context.h"
#include "app/feature_registry.h"
#include "filters/backtest_panel.h"
#include "filters/filter_dialog.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Dialog> void registerFilter(const QString& id, const QString& label) {
    Feature f{id, u"工具"_s, label, Feature::Kind::Dialog};
    // The dialog deletes itself when closed, so this opener keeps no pointer to it; each open
    // builds a fresh dialog.
    f.open = [](HomePage* home) {
        AppContext* ctx = home->context();
        auto* d = new Dialog(ctx->preferences(), home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        // The panel gets a pointer to this dialog's own state rather than a copy, so it reads the
        // criteria as they stand in the same dialog.
        d->addPanel(new BacktestPanel(&d->state(), ctx->verifyService(), ctx->api()->catalogue().orderedList(),
                                      ctx->lottery()->currentLotteryType(), d));
        // open() shows the dialog window-modal and returns at once, unlike exec().
        d->open();
    };
    FeatureRegistry::add(std::move(f));
}

} // namespace

void registerFilterFeatures() {
    registerFilter<ErxingSuoshuiDialog>(u"filters.two_star"_s, u"时时彩二星缩水"_s);
    registerFilter<SanxingSuoshuiDialog>(u"filters.three_star"_s, u"时时彩三星缩水"_s);
    registerFilter<SixingSuoshuiDialog>(u"filters.four_star"_s, u"时时彩四星缩水"_s);
    registerFilter<WuxingSuoshuiDialog>(u"filters.five_star"_s, u"时时彩五星缩水"_s);
}
