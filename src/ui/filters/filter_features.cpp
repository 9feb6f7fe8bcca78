#include "filters/filter_features.h"

#include "app/app_context.h"
#include "filters/backtest_panel.h"
#include "filters/filter_dialog.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"

namespace {

template <typename Dialog> HomePage::DialogOpener opener() {
    return [](HomePage* home) {
        AppContext* ctx = home->context();
        auto* d = new Dialog(ctx->preferences(), home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->addPanel(new BacktestPanel(&d->state(), ctx->verifyService(), ctx->api()->catalogue().orderedList(),
                                      ctx->lottery()->currentLotteryType(), d));
        d->open();
    };
}

} // namespace

void registerFilterFeatures() {
    HomePage::registerDialog(QStringLiteral("时时彩二星缩水"), opener<ErxingSuoshuiDialog>());
    HomePage::registerDialog(QStringLiteral("时时彩三星缩水"), opener<SanxingSuoshuiDialog>());
    HomePage::registerDialog(QStringLiteral("时时彩四星缩水"), opener<SixingSuoshuiDialog>());
    HomePage::registerDialog(QStringLiteral("时时彩五星缩水"), opener<WuxingSuoshuiDialog>());
}
