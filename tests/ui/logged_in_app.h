#pragma once
#include "app/app_context.h"
#include "home/home_page.h"
#include "memory_secret_store.h"
#include "scripted_http_server.h"
#include "test_stores.h"

#include <QTest>
#include <QVBoxLayout>
#include <memory>

// A started AppContext talking to a scripted server, with a stored session of `userJson`, and
// the main screen in a window. Route the server before start(): the main screen asks for its
// data right away.
struct LoggedInApp {
    ScriptedHttpServer server;
    TestStores dir;
    std::unique_ptr<AppContext> ctx;
    Preferences* prefsPtr = nullptr;
    QWidget window;
    HomePage* home = nullptr;

    void start(const QString& userJson) {
        AppSettings s = AppSettings::fromBuild();
        s.apiBaseUrl = QUrl(server.baseUrl());
        s.siteUrl = QUrl(server.baseUrl());
        auto secrets = std::make_unique<MemorySecretStore>();
        secrets->values.insert(QStringLiteral("auth_token"), QStringLiteral("t"));
        auto prefs = dir.makePreferences();
        prefs->setString(QStringLiteral("auth_user_json"), userJson);
        prefsPtr = prefs.get();
        ctx = std::make_unique<AppContext>(
            s, AppContext::Stores{std::move(prefs), std::move(secrets), std::make_unique<SystemClock>()});
        bool ready = false;
        ctx->start([&] { ready = true; });
        QVERIFY(QTest::qWaitFor([&] { return ready; }));
    }

    void showHome(int width, int height) {
        home = new HomePage(ctx.get(), &window);
        auto* lay = new QVBoxLayout(&window);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(home);
        window.resize(width, height);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};
