/*
 * Registers the two pool tools in the tool menu. Each one opens a dialog that frees itself on
 * close and puts a PoolSetOpsPanel, wired to that dialog's pool, under the pool field.
 */
#include "pool/pool_features.h"

#include "app/app_context.h"
#include "app/feature_registry.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "pool/dadi_verify_dialog.h"
#include "pool/golden_split_dialog.h"
#include "pool/pool_set_ops_panel.h"

using namespace Qt::StringLiterals;

void registerPoolFeatures() {
    Feature golden{u"pool.golden_split"_s, u"工具"_s, u"大底黄金分割"_s, Feature::Kind::Dialog};
    golden.open = [](HomePage* home) {
        auto* d = new GoldenSplitDialog(home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        // The mode function is left empty, so the panel offers its own comparison choice; the
        // panel is a child of d, so Qt deletes it with the dialog and its lambdas never outlive d.
        d->addPoolPanel(new PoolSetOpsPanel(
            {[d] { return d->currentPool(); }, [d](const QString& t) { d->replacePool(t); }, {}}, d));
        d->open();
    };
    FeatureRegistry::add(std::move(golden));
    Feature verify{u"pool.verify"_s, u"工具"_s, u"出号验证"_s, Feature::Kind::Dialog};
    verify.open = [](HomePage* home) {
        AppContext* ctx = home->context();
        // The dialog gets the verify service, the clock, the ordered lottery catalogue and the
        // current lottery type from the app context.
        auto* d =
            new DadiVerifyDialog(ctx->verifyService(), &ctx->clock(), ctx->api()->catalogue().orderedList(),
                                 ctx->lottery()->currentLotteryType(), home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        // Compared the way the dialog verifies: 混选 is the ascending comparison.
        d->addPoolPanel(new PoolSetOpsPanel(
            {[d] { return d->currentPool(); }, [d](const QString& t) { d->replacePool(t); },
             [d] {
                 // The mode is read at each operation, so changing the dialog's verification mode
                 // changes the next comparison.
                 return d->model().effectiveMode() == VerifyMode::mix ? PoolCompare::Group
                                                                       : PoolCompare::Direct;
             },
             true}, // the dialog is low; the panel opens on demand
            d));
        d->open();
    };
    FeatureRegistry::add(std::move(verify));
}
