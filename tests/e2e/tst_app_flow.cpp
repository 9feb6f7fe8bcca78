/*
 * End-to-end checks that drive the real application widgets against one backend process started
 * for the whole test case. Each test builds an AppContext over SharedStores, which hold
 * preferences and secrets outside any one context, so a later context or the test itself can
 * inspect what was saved. A session is either made through the login page or seeded with
 * storeSession before startedContext restores it. LotteryApp then swaps its home widget between
 * LoginPage and HomePage as followSession tracks the login state. Checks poll widgets, provider
 * state and the backend's socket list, so they confirm that the live channel follows login and
 * logout.
 */
#include "accounts/auth_provider.h"
#include "ai/ai_model_dialog.h"
#include "ai/ai_panel.h"
#include "ai/ai_provider.h"
#include "ai/ai_settings_page.h"
#include "app/features.h"
#include "components/snackbar.h"
#include "accounts/login_page.h"
#include "app/app_context.h"
#include "app/lottery_app.h"
#include "backend_process.h"
#include "home/home_page.h"
#include "lottery/lottery_provider.h"
#include "memory_secret_store.h"
#include "planners/planner_grid.h"
#include "planners/planner_provider.h"
#include "test_stores.h"
#include "theme/theme.h"
#include "ads/ad_provider.h"
#include "updates/stats_provider.h"
#include "updates/update_banner.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Stores that outlive one AppContext, so a second context sees what the first one saved.
struct SharedStores {
    TestStores dir;
    QHash<QString, QString> secrets;
};

// Secret store backed by the shared hash. Writes and removes change the hash and then a
// MemorySecretStore. Each read first copies the whole hash into that inner store, so it sees
// changes made by any other context or by the test directly.
class SharedSecretStore final : public SecretStore {
public:
    explicit SharedSecretStore(QHash<QString, QString>* values) : _values(values) {}
    void read(const QString& key, QObject* context, ReadDone done) override {
        // The copy is refreshed on every read rather than once, because tests insert tokens into
        // the hash themselves and other contexts write through their own instances.
        _inner.values = *_values;
        _inner.read(key, context, std::move(done));
    }
    void write(const QString& key, const QString& value, QObject* context, Done done) override {
        _values->insert(key, value);
        _inner.write(key, value, context, std::move(done));
    }
    void remove(const QString& key, QObject* context, Done done) override {
        _values->remove(key);
        _inner.remove(key, context, std::move(done));
    }

private:
    // Not owned: it points at SharedStores::secrets, which must outlive this store and every
    // context built over it.
    QHash<QString, QString>* _values;
    MemorySecretStore _inner;
};

// Builds the context but does not start it. Both the API and the site point at the test backend,
// preferences come from the shared directory, and secrets go through a SharedSecretStore over the
// shared hash.
std::unique_ptr<AppContext> makeContext(SharedStores& s, const QUrl& base) {
    AppSettings settings = AppSettings::fromBuild();
    settings.apiBaseUrl = base;
    settings.siteUrl = base;
    AppContext::Stores stores{s.dir.makePreferences(), std::make_unique<SharedSecretStore>(&s.secrets),
                              std::make_unique<SystemClock>()};
    return std::make_unique<AppContext>(settings, std::move(stores));
}

// A context over `s`, its session restored; null when the restore never finished.
std::unique_ptr<AppContext> startedContext(SharedStores& s, const QUrl& base) {
    auto ctx = makeContext(s, base);
    bool ready = false;
    ctx->start([&] { ready = true; });
    // qWaitFor runs the event loop until the start callback sets ready or its default timeout
    // passes, so every caller must check for null.
    return QTest::qWaitFor([&] { return ready; }) ? std::move(ctx) : nullptr;
}

// Stores that hold `user`'s session, as left by a login on an earlier run.
void storeSession(SharedStores& s, BackendProcess& b, const QString& user, const QString& userJson) {
    // Logs in straight against the backend to get a real token, stored under the key the app
    // reads; the preference holds the user JSON restored with it.
    s.secrets.insert(u"auth_token"_qs, b.login(user, u"secret123"_qs));
    s.dir.makePreferences()->setString(u"auth_user_json"_qs, userJson);
}

// Counts the connections the backend lists under data.connected whose username matches, so two
// sockets for one user give 2 and none give 0.
int socketsOf(BackendProcess& b, const QString& user) {
    int n = 0;
    for (const QJsonValue& s : b.sockets().value(u"data"_qs).toObject().value(u"connected"_qs).toArray())
        n += s.toObject().value(u"username"_qs).toString() == user;
    return n;
}

// Saves a PNG into the folder named by ORVANE_SHOTS only when that variable is set; the save
// result is ignored, so a failed shot never fails a test.
void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

// One backend serves every test below, but each test makes its own SharedStores, so no stored
// token or preference carries from one test to the next.
class TestAppFlow : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendProcess> _backend;

private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        _backend = std::make_unique<BackendProcess>(QStringList{u"--fast"_qs});
        // A failed start fails initTestCase, and QtTest then skips every test function.
        QVERIFY(_backend->start());
    }
    void cleanupTestCase() { _backend.reset(); }

    void registerLoginRestoreLogout() {
        SharedStores stores;
        auto ctx = startedContext(stores, _backend->baseUrl());
        QVERIFY(ctx);
        LotteryApp root(ctx.get());
        // With followSession the root replaces its home widget whenever the login state changes;
        // every later swap check depends on it.
        root.followSession();
        root.resize(1280, 800);
        root.show();
        auto* login = qobject_cast<LoginPage*>(root.home());
        QVERIFY(login);
        shot(&root, u"login-1280"_qs);

        // Register through the page: success switches to login mode with the fields kept.
        login->findChild<QPushButton*>(u"modeToggle"_qs)->click();
        QVERIFY(login->isRegisterMode());
        // Padded with spaces on purpose: the field later still shows them, while the session's
        // user name is trimmed.
        login->findChild<QLineEdit*>(u"username"_qs)->setText(u"  flowuser  "_qs);
        login->findChild<QLineEdit*>(u"password"_qs)->setText(u" secret123 "_qs);
        login->findChild<QPushButton*>(u"submit"_qs)->click();
        // Polled because registration completes only after the backend answers.
        QTRY_VERIFY(!login->isRegisterMode());
        QVERIFY(!ctx->auth()->isLoggedIn()); // registration does not log in
        QCOMPARE(login->findChild<QLineEdit*>(u"username"_qs)->text(), u"  flowuser  "_qs);

        // Enter in the password field logs in (trimmed); the root swaps to the main screen.
        QTest::keyClick(login->findChild<QLineEdit*>(u"password"_qs), Qt::Key_Return);
        // The password field still holds the padded text from registration, and the logged-in user
        // name comes out trimmed as flowuser.
        QTRY_VERIFY(qobject_cast<HomePage*>(root.home()));
        QCOMPARE(ctx->auth()->user()->username, u"flowuser"_qs);
        QVERIFY(stores.secrets.contains(u"auth_token"_qs));
        // Exactly one socket; a duplicate connection for the same user would make this 2.
        QTRY_COMPARE(socketsOf(*_backend, u"flowuser"_qs), 1); // live channel up after login

        // The remembered user name, no password (the default choices).
        QCOMPARE(ctx->preferences().getString(u"remembered_username"_qs).value_or(QString()), u"flowuser"_qs);
        QVERIFY(!stores.secrets.contains(u"remembered_password"_qs));

        // A fresh context over the same stores restores the session without a login page.
        auto again = makeContext(stores, _backend->baseUrl());
        // The second context shares the first one's stores, so it finds the token the login wrote
        // and restores without showing a login page.
        bool ready2 = false;
        again->start([&] { ready2 = true; });
        QTRY_VERIFY(ready2);
        QVERIFY(again->auth()->isLoggedIn());
        // After the second context is destroyed, the backend must still list one socket for the
        // user, the first context's.
        again.reset();
        QTRY_COMPARE(socketsOf(*_backend, u"flowuser"_qs), 1);

        // Logout: login page, session gone, socket closed on the server.
        ctx->auth()->logout();
        QTRY_VERIFY(qobject_cast<LoginPage*>(root.home()));
        // Logout reaches the shared hash through SharedSecretStore::remove, so the test sees the
        // token gone.
        QVERIFY(!stores.secrets.contains(u"auth_token"_qs));
        QTRY_COMPARE(socketsOf(*_backend, u"flowuser"_qs), 0);
        // The next login page shows the remembered name.
        auto* next = qobject_cast<LoginPage*>(root.home());
        // The name shown is the trimmed remembered one, not the padded text typed at registration.
        QCOMPARE(next->findChild<QLineEdit*>(u"username"_qs)->text(), u"flowuser"_qs);
        QVERIFY(next->findChild<QLineEdit*>(u"password"_qs)->text().isEmpty());
    }

    // Seeds a valid token, revokes it through the backend's test endpoint, then starts, so the
    // session restored from storage is one the server no longer accepts.
    void revokedTokenReturnsToLogin() {
        SharedStores stores;
        const QString token = _backend->login(u"revokee"_qs, u"secret123"_qs);
        stores.secrets.insert(u"auth_token"_qs, token);
        stores.dir.makePreferences()->setString(u"auth_user_json"_qs, u"{\"id\":1,\"username\":\"revokee\"}"_qs);
        _backend->call("POST", u"/__test/revoke"_qs, {{u"username"_qs, u"revokee"_qs}});
        auto ctx = startedContext(stores, _backend->baseUrl());
        QVERIFY(ctx);
        LotteryApp root(ctx.get());
        root.followSession();
        // Checked at once rather than polled: the stored session must show the main screen before
        // the server's rejection arrives.
        QVERIFY(qobject_cast<HomePage*>(root.home())); // logged in at once from storage
        QTRY_VERIFY(qobject_cast<LoginPage*>(root.home())); // then the background check ends it
        QVERIFY(!stores.secrets.contains(u"auth_token"_qs));
    }

    // A player picks a free model on the settings page, generates from the panel and sees the
    // numbers and the new AI planner; then registers a model of their own and checks it.
    void aiGenerationFromTheScreens() {
        registerFeatures();
        SharedStores stores;
        storeSession(stores, *_backend, u"aiscreens"_qs, u"{\"id\":1,\"username\":\"aiscreens\"}"_qs);
        auto ctx = startedContext(stores, _backend->baseUrl());
        QVERIFY(ctx);
        LotteryApp root(ctx.get());
        root.followSession();
        root.resize(1280, 900);
        root.show();
        auto* home = qobject_cast<HomePage*>(root.home());
        QVERIFY(home);
        // Allows up to ten seconds for the AI provider's first load from the backend before its
        // timing is changed.
        QTRY_VERIFY_WITH_TIMEOUT(ctx->ai()->initialized(), 10000);
        ctx->ai()->setTiming({1000, 250, 40, 30000});

        home->findChild<QToolButton*>(u"systemSettings"_qs)->click();
        QVERIFY(qobject_cast<AiSettingsPage*>(home->contentPage()));
        auto* combo = home->findChild<QComboBox*>(u"aiFreeModel"_qs);
        QTRY_VERIFY(combo->count() > 0);
        combo->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt only sends on user interaction, so the
        // test emits it by hand for the page to react as to a real choice.
        Q_EMIT combo->activated(0);
        // Checked without waiting: choosing a free model turns AI on synchronously.
        QVERIFY(ctx->ai()->isAiEnabled());

        home->findChild<QPushButton*>(u"aiBack"_qs)->click();
        QVERIFY(qobject_cast<AiPanel*>(home->contentPage()));
        // This user has no planners yet, so the empty state must show before any generation.
        QTRY_VERIFY(home->findChild<QWidget*>(u"aiPlannersEmpty"_qs)->isVisible());
        home->findChild<QPushButton*>(u"aiGenerate"_qs)->click();
        auto* result = home->findChild<QLabel*>(u"aiResultLine"_qs);
        // Generation waits on the backend, hence the thirty-second limit.
        QTRY_VERIFY_WITH_TIMEOUT(result->isVisible(), 30000);
        QVERIFY2(result->text().startsWith(u"✓ 出号成功: "_qs), qPrintable(result->text()));
        const QStringList numbers = ctx->ai()->lastResult()->numbers;
        QVERIFY(!numbers.isEmpty());
        // The label must end with the provider's numbers joined by single spaces; numbers 3, 7, 9
        // must end the text as "3 7 9".
        QVERIFY(result->text().endsWith(numbers.join(u' ')));
        auto* grid = home->contentPage()->findChild<PlannerGrid*>();
        QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible() && !grid->cards()->planners().isEmpty(), 10000);
        // The planner that appears first after generation must be the AI one.
        QVERIFY(grid->cards()->planners().first().isAi());
        shot(&root, u"ai-panel-live"_qs);

        // A model of the user's own, checked by the backend's test endpoint.
        home->findChild<QToolButton*>(u"aiSettingsButton"_qs)->click();
        home->findChild<QPushButton*>(u"aiAddModel"_qs)->click();
        auto* dialog = root.findChild<AiModelDialog*>();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>(u"aiModelUrl"_qs)->setText(u"https://api.example.com/v1/chat/completions"_qs);
        dialog->findChild<QLineEdit*>(u"aiModelKey"_qs)->setText(u"sk-live-123456"_qs);
        dialog->findChild<QLineEdit*>(u"aiModelId"_qs)->setText(u"gpt-4o-mini"_qs);
        dialog->findChild<QLineEdit*>(u"aiModelName"_qs)->setText(u"我的 GPT"_qs);
        dialog->findChild<QPushButton*>(u"aiModelTest"_qs)->click();
        auto* ok = dialog->findChild<QLabel*>(u"aiModelSuccess"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(ok->isVisible(), 10000);
        QVERIFY2(ok->text().startsWith(u"连接成功："_qs), qPrintable(ok->text()));
        dialog->findChild<QPushButton*>(u"aiModelSave"_qs)->click();
        // Saving completes asynchronously; the saved model also becomes the selected custom model.
        QTRY_COMPARE(ctx->ai()->customModels().size(), 1);
        const QString id = ctx->ai()->customModels().first().id;
        QCOMPARE(ctx->ai()->customModel()->id, id);
        // The row's test button is named after the model id, so it only exists once the list has
        // rebuilt with the saved model.
        QTRY_VERIFY(home->findChild<QToolButton*>(u"aiCustomTest:"_qs + id));
        home->findChild<QToolButton*>(u"aiCustomTest:"_qs + id)->click();
        QTRY_COMPARE_WITH_TIMEOUT(Snackbar::current(home)->text(), u"「我的 GPT」连接成功"_qs, 10000);
        // Stored in the credential store only.
        QVERIFY(stores.secrets.value(AiSettings::key()).contains(u"sk-live-123456"_qs));
        QFile prefsFile(stores.dir.prefsPath());
        // Passes when the preferences file cannot be opened or, if it opens, its bytes never
        // contain the key.
        QVERIFY(!prefsFile.open(QIODevice::ReadOnly) || !prefsFile.readAll().contains("sk-live-123456"));
    }

    // Three widths for the main-screen shot; QtTest runs each row as its own call with fresh
    // stores.
    void mainScreenScreenshots_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("1023") << 1023;
        QTest::newRow("1280") << 1280;
    }
    void mainScreenScreenshots() {
        QFETCH(int, width);
        SharedStores stores;
        storeSession(stores, *_backend, u"viewer"_qs, u"{\"id\":1,\"username\":\"viewer\",\"nickname\":\"看客\"}"_qs);
        auto ctx = startedContext(stores, _backend->baseUrl());
        QVERIFY(ctx);
        LotteryApp root(ctx.get());
        root.followSession();
        root.resize(width, 800);
        root.show();
        auto* home = qobject_cast<HomePage*>(root.home());
        QVERIFY(home);
        // The placeholder issue disappears only after the first draw data has loaded.
        QTRY_VERIFY(ctx->lottery()->currentIssue() != u"----"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(!ctx->planners()->planners().isEmpty(), 10000);
        // The bands fed by the backend: ads, the user counts and, after its delay, the update banner.
        QTRY_VERIFY(!ctx->ads()->left().isEmpty());
        QTRY_VERIFY(ctx->stats()->totalUsers() >= 1);
        auto* banner = home->findChild<UpdateBanner*>();
        // The banner reaches its 40-pixel height only after its delay, hence eight seconds.
        QTRY_COMPARE_WITH_TIMEOUT(banner->height(), 40, 8000);
        QVERIFY(banner->result()->latestVersion == u"1.0.6"_qs);
        // A fixed wait, since no condition is polled for the images and only the screenshot
        // depends on them.
        QTest::qWait(500); // images from the backend
        shot(&root, u"home-%1"_qs.arg(width));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in declaration
// order.
QTEST_MAIN(TestAppFlow)
#include "tst_app_flow.moc"
