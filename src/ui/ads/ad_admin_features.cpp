#include "ads/ad_admin_features.h"

#include "accounts/auth_provider.h"
#include "ads/ad_provider.h"
#include "ads/admin_ad_service.h"
#include "ads/admin_ads_dialog.h"
#include "app/app_context.h"
#include "app/feature_registry.h"
#include "home/home_page.h"

#include <QDebug>

void registerAdAdminFeatures() {
    // Reached from the user bar, for administrators.
    Feature admin{QStringLiteral("ads.admin"), QString(), QStringLiteral("广告管理"), Feature::Kind::Dialog};
    admin.open = [](HomePage* home) {
        AppContext* ctx = home->context();
        auto isAdmin = [auth = ctx->auth()] { return auth->isLoggedIn() && auth->user() && auth->user()->isAdmin; };
        // The button is only shown to administrators; a stale click after a logout stays harmless.
        if (!isAdmin()) {
            qDebug() << "[AdAdmin] 非管理员，不打开广告管理";
            return;
        }
        auto* service = new AdminAdService(ctx->network(), ctx->settings().apiBaseUrl, &ctx->secrets());
        auto* dialog = new AdminAdsDialog(service, ctx->imageLoader(), home->window());
        service->setParent(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The strip follows every change at once instead of at its next periodic fetch.
        QObject::connect(dialog, &AdminAdsDialog::adsChanged, ctx->ads(), &AdProvider::refreshAds);
        // The dialog outlives the main screen on a logout; it must not stay open for the next user.
        QObject::connect(ctx->auth(), &AuthProvider::changed, dialog, [dialog, isAdmin] {
            if (!isAdmin())
                dialog->reject();
        });
        dialog->open();
    };
    FeatureRegistry::add(std::move(admin));
}
