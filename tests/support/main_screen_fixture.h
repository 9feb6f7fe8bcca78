#pragma once
#include "app/app_context.h"
#include "main_screen.h"
#include "memory_secret_store.h"
#include "scripted_http_server.h"
#include "test_stores.h"

#include <QTest>
#include <memory>

// A logged-in main screen over a scripted backend; for the ui tests, which link the widgets.
// Script `server` and fill the stores, then start() the context and show() the screen.
struct MainScreenFixture {
    ScriptedHttpServer server;
    TestStores dir;
    std::unique_ptr<AppContext> ctx;
    QWidget window;
    HomePage* home = nullptr;
    MemorySecretStore* secrets = nullptr;
    Preferences* prefs = nullptr;

    explicit MainScreenFixture(const QString& userJson) {
        _secrets = std::make_unique<MemorySecretStore>();
        _secrets->values.insert(QStringLiteral("auth_token"), QStringLiteral("t"));
        secrets = _secrets.get();
        _prefs = dir.makePreferences();
        _prefs->setString(QStringLiteral("auth_user_json"), userJson);
        prefs = _prefs.get();
    }

    // The context over the stores, with its session restored.
    void start() {
        AppSettings s = AppSettings::fromBuild();
        s.apiBaseUrl = QUrl(server.baseUrl());
        s.siteUrl = QUrl(server.baseUrl());
        ctx = std::make_unique<AppContext>(s, AppContext::Stores{std::move(_prefs), std::move(_secrets),
                                                                  std::make_unique<SystemClock>()});
        bool ready = false;
        ctx->start([&] { ready = true; });
        QVERIFY(QTest::qWaitFor([&] { return ready; }));
    }

    void show(int width, int height) {
        home = showMainScreen(ctx.get(), window, width, height);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
    }

private:
    std::unique_ptr<MemorySecretStore> _secrets;
    std::unique_ptr<Preferences> _prefs;
};
