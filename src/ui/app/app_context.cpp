#include "app/app_context.h"

#include "platform/clock.h"
#include "platform/image_loader.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"

#include <QNetworkAccessManager>
#include <QStandardPaths>

namespace {

AppContext::Stores defaultStores() {
    AppContext::Stores s;
    s.preferences = std::make_unique<Preferences>();
    s.secrets = std::make_unique<KeychainSecretStore>();
    s.clock = std::make_unique<SystemClock>();
    return s;
}

} // namespace

AppContext::AppContext(AppSettings settings, QObject* parent)
    : AppContext(std::move(settings), defaultStores(), parent) {}

AppContext::AppContext(AppSettings settings, Stores stores, QObject* parent)
    : QObject(parent), _settings(std::move(settings)), _stores(std::move(stores)),
      _nam(new QNetworkAccessManager(this)) {
    // Keep TLS verification and redirects conservative: same-origin or safer only.
    _nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

AppContext::~AppContext() = default;

void AppContext::start(std::function<void()> ready) {
    _started = true;
    if (ready)
        ready();
}

ImageLoader* AppContext::imageLoader() {
    if (!_imageLoader) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                            QStringLiteral("/images");
        _imageLoader = new ImageLoader(_nam, dir, this);
    }
    return _imageLoader;
}

void AppContext::onAppResumed() {}
