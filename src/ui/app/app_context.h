#pragma once
#include "app/app_settings.h"

#include <QObject>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class Preferences;
class SecretStore;
class Clock;
class ImageLoader;

// The composition root: the only place objects are constructed and wired.
// Eager state objects are made in start(); the others on first use, in a fixed order.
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

    // Runs the eager part of start-up; `ready` is called once the session restore has finished.
    void start(std::function<void()> ready);
    bool started() const { return _started; }

    const AppSettings& settings() const { return _settings; }
    QNetworkAccessManager* network() const { return _nam; }
    Preferences& preferences() const { return *_stores.preferences; }
    SecretStore& secrets() const { return *_stores.secrets; }
    const Clock& clock() const { return *_stores.clock; }
    ImageLoader* imageLoader();

    // What the lifecycle watcher calls when the application returns to the foreground.
    void onAppResumed();

private:
    AppSettings _settings;
    Stores _stores;
    QNetworkAccessManager* _nam;
    ImageLoader* _imageLoader = nullptr;
    bool _started = false;
};
