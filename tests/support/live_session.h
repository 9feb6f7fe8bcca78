#pragma once
#include "app/app_context.h"
#include "backend_process.h"
#include "main_screen.h"
#include "memory_secret_store.h"
#include "test_stores.h"

#include <QTest>
#include <memory>

// The client against the reference backend, with or without a stored session, and its main
// screen; for the end-to-end tests, which link the widgets.
struct LiveSession {
    TestStores dir;
    std::unique_ptr<AppContext> ctx;
    QWidget window;
    HomePage* home = nullptr;

    explicit LiveSession(BackendProcess& backend)
        : _backend(backend), _secrets(std::make_unique<MemorySecretStore>()), _prefs(dir.makePreferences()) {}

    // Logs `user` in (registering on first use) and keeps the session for start(); the token,
    // empty when the backend refused.
    QString logIn(const QString& user, const QString& password, const QString& userJson) {
        const QString token = _backend.login(user, password);
        keep(token, userJson);
        return token;
    }

    // What a login leaves behind, restored by the context at start().
    void keep(const QString& token, const QString& userJson) {
        _secrets->values.insert(QStringLiteral("auth_token"), token);
        _prefs->setString(QStringLiteral("auth_user_json"), userJson);
    }

    // False when the session restore never finished.
    bool start() {
        AppSettings s = AppSettings::fromBuild();
        s.apiBaseUrl = _backend.baseUrl();
        s.siteUrl = _backend.baseUrl();
        ctx = std::make_unique<AppContext>(s, AppContext::Stores{std::move(_prefs), std::move(_secrets),
                                                                  std::make_unique<SystemClock>()});
        bool ready = false;
        ctx->start([&] { ready = true; });
        return QTest::qWaitFor([&] { return ready; }, 10000);
    }

    // False when the window never got on screen.
    bool show(int width, int height) {
        home = showMainScreen(ctx.get(), window, width, height);
        return QTest::qWaitForWindowExposed(&window);
    }

private:
    BackendProcess& _backend;
    std::unique_ptr<MemorySecretStore> _secrets;
    std::unique_ptr<Preferences> _prefs;
};
