#pragma once
#include "app/app_settings.h"

#include <QObject>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class Preferences;
class SecretStore;
class SessionSecretStore;
class Clock;
class ImageLoader;
class SocketService;
class AuthService;
class AuthProvider;
class ApiService;
class LotteryProvider;
class TemplateProvider;
class PlanService;
class PlanProvider;
class PlannerService;
class PlannerProvider;
class AdService;
class AdProvider;
class StatsService;
class StatsProvider;
class VersionService;
class AiService;
class AiProvider;
class VerifyService;
class AlertCenter;
class AlertNotifier;

// The composition root: the only place objects are constructed and wired.
// Session first (awaited before the first frame); the lottery, template and plan state
// objects on first use, in that order.
class AppContext : public QObject {
    Q_OBJECT
public:
    struct Stores {
        std::unique_ptr<Preferences> preferences;
        std::unique_ptr<SecretStore> secrets;
        std::unique_ptr<Clock> clock;
    };

    // Production: standard stores and the system clock.
    explicit AppContext(AppSettings settings, QObject* parent = nullptr);
    // Tests: their own stores (a temp preferences file, an in-memory secret store, a manual clock).
    AppContext(AppSettings settings, Stores stores, QObject* parent = nullptr);
    ~AppContext() override;

    // Restores the session, then starts the eager state objects and calls `ready`.
    void start(std::function<void()> ready);
    bool started() const { return _started; }

    const AppSettings& settings() const { return _settings; }
    QNetworkAccessManager* network() const { return _nam; }
    Preferences& preferences() const { return *_stores.preferences; }
    // The credential store with the session token kept for this run when the store refuses it.
    SecretStore& secrets() const;
    const Clock& clock() const { return *_stores.clock; }
    ImageLoader* imageLoader();

    SocketService* socket() const { return _socket; }
    AuthService* authService() const { return _authService; }
    AuthProvider* auth() const { return _auth; }
    AdProvider* ads() const { return _ads; }
    StatsProvider* stats() const { return _stats; }
    VersionService* versions() const { return _versions; }
    // Created on first use.
    ApiService* api();
    LotteryProvider* lottery();
    TemplateProvider* templates();
    PlanService* planService();
    PlanProvider* plans();
    PlannerService* plannerService();
    PlannerProvider* planners();
    AiProvider* ai();
    // Draw history with its process-wide cache, for the pool tools and the charts.
    VerifyService* verifyService();
    // Alerts, following the plan, draw and planner state objects (which it creates).
    AlertCenter* alerts();
    // Where alerts go on the desktop; kept for the alert center when it comes later.
    void setAlertNotifier(AlertNotifier* notifier);

    // What the lifecycle watcher calls when the application returns to the foreground.
    void onAppResumed();

private:
    AppSettings _settings;
    Stores _stores;
    QNetworkAccessManager* _nam;
    SessionSecretStore* _secrets;
    ImageLoader* _imageLoader = nullptr;
    SocketService* _socket;
    AuthService* _authService;
    AuthProvider* _auth;
    ApiService* _api = nullptr;
    LotteryProvider* _lottery = nullptr;
    TemplateProvider* _templates = nullptr;
    PlanService* _planService = nullptr;
    PlanProvider* _plans = nullptr;
    PlannerService* _plannerService = nullptr;
    PlannerProvider* _planners = nullptr;
    AdService* _adService;
    AdProvider* _ads;
    StatsService* _statsService;
    StatsProvider* _stats;
    VersionService* _versions;
    AiService* _aiService = nullptr;
    AiProvider* _ai = nullptr;
    VerifyService* _verifyService = nullptr;
    AlertCenter* _alerts = nullptr;
    AlertNotifier* _alertNotifier = nullptr;
    bool _started = false;
    bool _countedLoggedIn = false;
};
