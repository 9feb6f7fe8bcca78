/*
 * Builds and wires the program's services and state objects. The constructor makes the network
 * manager, session secret store, socket, auth, ads, stats and version feed at once. The remaining
 * objects are made by their accessors on first use. Each accessor first calls the ones it depends
 * on, so creation and signal-connection order stays lottery, templates, plans, planners, then AI
 * or alerts. start restores the session before ads and stats start. The destructor stops the
 * timers of the objects that exist, then deletes every child, newest first, while the stores still
 * exist.
 */
#include "app/app_context.h"

#include "platform/session_secret_store.h"

#include "accounts/auth_provider.h"
#include "alerts/alert_center.h"
#include "ads/ad_provider.h"
#include "ads/ad_service.h"
#include "ai/ai_provider.h"
#include "ai/ai_service.h"
#include "updates/stats_provider.h"
#include "app/build_platform.h"
#include "updates/version_service.h"
#include "accounts/auth_service.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "net/http_client.h"
#include "net/socket_service.h"
#include "planners/planner_provider.h"
#include "planners/planner_service.h"
#include "plans/plan_provider.h"
#include "plans/plan_service.h"
#include "plans/plan_template.h"
#include "platform/clock.h"
#include "platform/image_loader.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "pool/verify_service.h"

#include <QNetworkAccessManager>
#include <QStandardPaths>

namespace {

// Production stores: preferences, platform keychain and system clock, moved into the members.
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
      _nam(new QNetworkAccessManager(this)),
      _secrets(new SessionSecretStore(_stores.secrets.get(), {QStringLiteral("auth_token")}, this)) {
    // Redirects are followed except those that lower security, such as HTTPS to HTTP.
    _nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    _socket = new SocketService(_settings.apiBaseUrl, _secrets, this);
    _authService = new AuthService(_nam, _settings.apiBaseUrl, _secrets, _stores.preferences.get(), this);
    _auth = new AuthProvider(_authService, _socket, this);
    // When the wrapped store stops answering, auth is told so it can react.
    connect(_secrets, &SessionSecretStore::stoppedAnswering, _auth, &AuthProvider::credentialStoreSilent);
    _adService = new AdService(_nam, _settings.apiBaseUrl, _settings.siteUrl, this);
    _ads = new AdProvider(_adService, _stores.clock.get(), this);
    _statsService = new StatsService(_nam, _settings.apiBaseUrl, this);
    _stats = new StatsProvider(_statsService, this);
    // `_countedLoggedIn` holds the previous login state. For example, after a logged-out start it
    // is false; a login then sees in=true and restarts stats, while further changes while logged
    // in do not.
    connect(_auth, &AuthProvider::changed, this, [this] {
        // The counts asked for before the login would stand for five minutes; a login asks again.
        const bool in = _auth->isLoggedIn();
        if (in && !_countedLoggedIn && _started)
            _stats->start();
        _countedLoggedIn = in;
    });
    // The version feed lives on the site URL, not on the API base.
    const QUrl feed(HttpClient::joinable(_settings.siteUrl) + QStringLiteral("/downloads/version.json"));
    _versions = new VersionService(_nam, feed, _settings.version, QString::fromLatin1(BuildPlatform::kName), this);
}

AppContext::~AppContext() {
    // State objects stop their timers before the stores they use go away.
    if (_lottery)
        _lottery->dispose();
    if (_planners)
        _planners->dispose();
    if (_ai)
        _ai->dispose();
    _ads->dispose();
    _stats->dispose();
    // The state objects and services are children; they go before the stores they read
    // (members are destroyed before QObject deletes its children), newest first.
    const QObjectList kids = children();
    // Walking children in reverse deletes the newest first, before the members holding the stores
    // are destroyed.
    for (auto it = kids.crbegin(); it != kids.crend(); ++it)
        delete *it;
}

SecretStore& AppContext::secrets() const { return *_secrets; }

void AppContext::start(std::function<void()> ready) {
    // Ads and stats start only once the restore callback runs; `_started` is set before `ready` so
    // the login handler above can rely on it.
    _auth->tryRestoreSession([this, ready] {
        _ads->start();
        _stats->start();
        _started = true;
        if (ready)
            ready();
    });
}

ImageLoader* AppContext::imageLoader() {
    if (!_imageLoader) {
        // Images are cached under the platform cache directory, in an "images" folder.
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                            QStringLiteral("/images");
        _imageLoader = new ImageLoader(dir, this);
    }
    return _imageLoader;
}

ApiService* AppContext::api() {
    if (!_api)
        _api = new ApiService(_nam, _settings.apiBaseUrl, _secrets, this);
    return _api;
}

LotteryProvider* AppContext::lottery() {
    if (!_lottery) {
        // Live draws from the socket reach the lottery state object.
        _lottery = new LotteryProvider(api(), _stores.clock.get(), _stores.preferences.get(), this);
        connect(_socket, &SocketService::onLotteryDraw, _lottery, &LotteryProvider::applyLiveDraw);
        // Connected before any screen: a screen that reloads on a draw reads the cache with it.
        connect(_lottery, &LotteryProvider::lotteryDraw, this,
                [this](const QString& lottery, const QString& issue, const QString& code) {
                    // `_api` exists here because the lottery constructor call above went through
                    // api(). Draws arrive before verifyService() is first called are not added to
                    // its cache.
                    const auto meta = _api->metaByName(lottery);
                    if (_verifyService && meta)
                        _verifyService->addDraw(meta->lotteryCode, DrawRecord{issue, code, std::nullopt},
                                                meta->dailyPeriods);
                });
    }
    return _lottery;
}

TemplateProvider* AppContext::templates() {
    if (!_templates)
        _templates = new TemplateProvider(_stores.preferences.get(), this);
    return _templates;
}

PlanService* AppContext::planService() {
    if (!_planService)
        _planService = new PlanService(_nam, _settings.apiBaseUrl, _secrets, this);
    return _planService;
}

PlanProvider* AppContext::plans() {
    if (!_plans) {
        // Called for their side effect of creating lottery and templates first.
        lottery(); // registration order: lottery, templates, plans
        templates();
        _plans = new PlanProvider(planService(), &api()->catalogue(), this);
        _plans->followTemplates(_templates);
        // One account's plans are never shown to the next one.
        auto account = [this]() -> QString {
            if (!_auth->isLoggedIn())
                return QString();
            if (const auto& u = _auth->user())
                return QString::number(u->id) + QLatin1Char('|') + u->username;
            return _auth->token().value_or(QString());
        };
        _plans->setAccount(account());
        // Re-evaluated on every auth change, so a new account never sees the last one's plans.
        connect(_auth, &AuthProvider::changed, _plans, [this, account] { _plans->setAccount(account()); });
    }
    return _plans;
}

PlannerService* AppContext::plannerService() {
    if (!_plannerService)
        _plannerService = new PlannerService(_nam, _settings.apiBaseUrl, _secrets, this);
    return _plannerService;
}

PlannerProvider* AppContext::planners() {
    if (!_planners) {
        plans(); // registration order: ..., plans, planners
        // Created after plans, keeping the connection order.
        _planners = new PlannerProvider(plannerService(), _socket, _stores.clock.get(), this);
    }
    return _planners;
}

AiProvider* AppContext::ai() {
    if (!_ai) {
        planners(); // registration order: ..., planners, AI
        // Both AI objects are made inside this block, so only once.
        _aiService = new AiService(_nam, _settings.apiBaseUrl, _secrets, this);
        _ai = new AiProvider(_aiService, _stores.preferences.get(), _secrets, _stores.clock.get(), this);
        _ai->init();
    }
    return _ai;
}

VerifyService* AppContext::verifyService() {
    if (!_verifyService)
        _verifyService = new VerifyService(_nam, _settings.apiBaseUrl, _secrets, this);
    return _verifyService;
}

AlertCenter* AppContext::alerts() {
    if (!_alerts) {
        // planners() creates lottery, templates, plans and planners, so every pointer passed to
        // follow is set; verifyService() creates its own if needed.
        planners(); // after the state objects it follows
        _alerts = new AlertCenter(_stores.preferences.get(), _stores.clock.get(), this);
        // A notifier registered before the center existed is applied now.
        _alerts->setNotifier(_alertNotifier);
        _alerts->follow({_auth, _lottery, _plans, _planners, _plannerService, _socket, verifyService()});
    }
    return _alerts;
}

void AppContext::setAlertNotifier(AlertNotifier* notifier) {
    // Kept for a center made later, and applied now if the center exists.
    _alertNotifier = notifier;
    if (_alerts)
        _alerts->setNotifier(notifier);
}

void AppContext::onAppResumed() { _ads->onAppResumed(); }
