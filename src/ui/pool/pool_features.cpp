#include "pool/pool_features.h"

#include "app/app_context.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "pool/dadi_verify_dialog.h"
#include "pool/golden_split_dialog.h"

void registerPoolFeatures() {
    HomePage::registerDialog(QStringLiteral("大底黄金分割"), [](HomePage* home) {
        auto* d = new GoldenSplitDialog(home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
    });
    HomePage::registerDialog(QStringLiteral("出号验证"), [](HomePage* home) {
        AppContext* ctx = home->context();
        auto* d = new DadiVerifyDialog(ctx->verifyService(), &ctx->clock(), ctx->api()->catalogue().orderedList(),
                                       ctx->lottery()->currentLotteryType(), home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
    });
}
