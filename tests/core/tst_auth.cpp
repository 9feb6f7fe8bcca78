/*
 * Checks the login flow end to end: an AuthProvider over an AuthService talks to a
 * ScriptedHttpServer, with a MemorySecretStore for the token and test preferences for the cached
 * user. Each test builds a fresh Fixture, scripts replies per route, drives the provider through
 * its callback API, and then inspects the recorded requests, the stored session and the provider's
 * error and notice state. Some tests wrap the store in a SessionSecretStore that is silent or
 * failing, to check that a token kept only in memory still authorizes the rest of the run.
 */
#include "accounts/auth_provider.h"
#include "accounts/auth_service.h"
#include "memory_secret_store.h"
#include "net/http_client.h"
#include "scripted_http_server.h"
#include "test_stores.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include "platform/session_secret_store.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Reply = ScriptedHttpServer::Reply;

namespace {

// Owns everything one test needs. Members are declared in construction order, so nam, server and
// the stores exist before service and auth are built over them.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    TestStores dir;
    // Built from dir, which is declared above it, so the preferences live inside the test
    // directory.
    std::unique_ptr<Preferences> prefs = dir.makePreferences();
    std::unique_ptr<AuthService> service;
    std::unique_ptr<AuthProvider> auth;

    // An empty base points the service at the scripted server. A non-empty base is used to aim at
    // a refused or blackholed port instead.
    explicit Fixture(QString base = {}) {
        service = std::make_unique<AuthService>(&nam, QUrl(base.isEmpty() ? server.baseUrl() : base), &secrets, prefs.get());
        auth = std::make_unique<AuthProvider>(service.get(), nullptr);
    }
    bool login(const QString& u = u"alice"_qs, const QString& p = u"secret1"_qs) {
        std::optional<bool> ok;
        auth->login(u, p, [&](bool r) { ok = r; });
        // Gives up after 15 s, so a provider that never calls back fails the test instead of
        // hanging it. Both a timeout and a refused login return false.
        if (!QTest::qWaitFor([&] { return ok.has_value(); }, 15000))
            return false;
        return ok.value_or(false);
    }
    // Plants a session as if an earlier run had saved it, using the same key names the service
    // reads: the token goes in the secret store and the user JSON in the preferences.
    void storeSession(const QString& token, const QString& userJson) {
        secrets.values.insert(u"auth_token"_qs, token);
        prefs->setString(u"auth_user_json"_qs, userJson);
    }
    // The session and its provider over another credential store.
    void useStore(SecretStore* store) {
        // Assigning the new objects destroys the previous service and provider, so any pointer
        // taken from them earlier no longer points at a live object.
        service = std::make_unique<AuthService>(&nam, QUrl(server.baseUrl()), store, prefs.get());
        auth = std::make_unique<AuthProvider>(service.get(), nullptr);
    }
    // The Authorization header an authenticated call of this run carries.
    QByteArray sentAuthorization(SecretStore* store) {
        // A separate client with token auth over the given store, so the header it sends shows
        // what that store hands out for the token key.
        HttpClient client(&nam, QUrl(server.baseUrl()), {}, store);
        HttpClient::Request req;
        req.path = u"/api/plans"_qs;
        req.auth = HttpClient::Auth::Token;
        bool done = false;
        QObject ctx;
        client.send(req, &ctx, [&](const HttpOutcome&) { done = true; });
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            return "(no answer)";
        // Reads the header from the server's last recorded request, which is this call's as long
        // as nothing else was sent meanwhile. Returns "(no answer)" when the call does not finish
        // within 5 s.
        return server.requests().last().headers.value("authorization");
    }
    // Blocks until tryRestoreSession calls back. Tests then check isLoggedIn against what was
    // stored.
    void restore() {
        bool done = false;
        auth->tryRestoreSession([&] { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
    }
};

// A successful login reply that carries a token and a full user object. Its fields are checked
// after login: nickname, isAdmin, vipLevel and the token.
const QByteArray kLoginOk = R"({"ok":true,"token":"tok-9","user":{"id":7,"username":"alice","nickname":"小爱","vipLevel":2,"isAdmin":true}})";

} // namespace

class TestAuth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a reply status and body with the exact error text the provider must show.
    void loginFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << 401 << QByteArray(R"({"ok":false})") << u"账号或密码错误"_qs;
        // When the body carries an error string, that text is shown instead of the one chosen by
        // status.
        QTest::newRow("server text wins") << 500 << QByteArray(R"({"ok":false,"error":"账号已冻结"})") << u"账号已冻结"_qs;
        // An ok reply is still a failure unless it holds a string token. Both this row and the
        // next fall back to the generic text with the status, here 200.
        QTest::newRow("ok without token") << 200 << QByteArray(R"({"ok":true})") << u"请求失败（200）"_qs;
        QTest::newRow("token not text") << 200 << QByteArray(R"({"ok":true,"token":5})") << u"请求失败（200）"_qs;
        // A non-JSON body with a 5xx status gets the server-error text, which includes the status.
        QTest::newRow("server error") << 502 << QByteArray("<html/>") << u"服务器错误（502），稍后重试"_qs;
    }
    void loginFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        // A prior session is planted first so the test can prove that a failed login does not
        // clear or overwrite it.
        f.storeSession(u"old"_qs, u"{\"id\":1}"_qs);
        f.server.route("POST /api/auth/login", ScriptedHttpServer::json(status, body));
        QVERIFY(!f.login());
        QCOMPARE(f.auth->error().value_or(QString()), message);
        QVERIFY(!f.auth->isLoading());
        // A failed login leaves the stored session untouched.
        QCOMPARE(f.secrets.values.value(u"auth_token"_qs), u"old"_qs);
        QCOMPARE(f.prefs->getString(u"auth_user_json"_qs).value_or(QString()), u"{\"id\":1}"_qs);
    }

    void loginStoresSessionAndSendsCredentials() {
        Fixture f;
        f.server.route("POST /api/auth/login", Reply{200, "text/plain", kLoginOk, 0, {}}); // JSON as text is fine here
        QSignalSpy changed(f.auth.get(), &AuthProvider::changed);
        QVERIFY(f.login());
        QVERIFY(f.auth->isLoggedIn());
        QCOMPARE(f.auth->user()->nickname, u"小爱"_qs);
        QVERIFY(f.auth->user()->isAdmin);
        QCOMPARE(f.secrets.values.value(u"auth_token"_qs), u"tok-9"_qs);
        const auto cached = f.service->loadCachedUser();
        QVERIFY(cached);
        QCOMPARE(cached->vipLevel, 2);
        // Only a lower bound, because the exact number of change signals during a login is not
        // pinned down.
        QVERIFY(changed.count() >= 2); // busy, then done
        const QJsonObject sent = QJsonDocument::fromJson(f.server.requests().last().body).object();
        QCOMPARE(sent.value(u"username"_qs).toString(), u"alice"_qs);
        // The login request itself must carry no Authorization header.
        QVERIFY(!f.server.requests().last().headers.contains("authorization"));
    }

    void transportTexts_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << u"refused"_qs << u"无法连接到服务器，请稍后重试"_qs;
        QTest::newRow("connect time-out") << u"blackhole"_qs << u"连接服务器超时，请检查网络"_qs;
    }
    void transportTexts() {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        BlackholePort hole;
        // Refused gives an immediate connection error, while the blackhole port never answers.
        // Only the blackhole case reaches the connect timeout, and each case must get its own
        // text.
        const quint16 port = scenario == u"refused"_qs ? ScriptedHttpServer::refusedPort() : hole.port();
        Fixture f(u"http://127.0.0.1:%1"_qs.arg(port));
        auto settings = f.service->http()->settings();
        // Shortens the connect timeout so the blackhole row fails in 300 ms instead of the
        // default.
        settings.connectTimeoutMs = 300;
        f.service->http()->setSettings(settings);
        QVERIFY(!f.login());
        QCOMPARE(f.auth->error().value_or(QString()), message);
    }

    void registrationDoesNotLogIn() {
        Fixture f;
        f.server.route("POST /api/auth/register", ScriptedHttpServer::json(200, R"({"ok":true,"userId":12})"));
        std::optional<bool> ok;
        f.auth->registerUser(u"bob"_qs, u"secret1"_qs, [&](bool r) { ok = r; });
        QTRY_VERIFY(ok.has_value());
        QVERIFY(*ok);
        QVERIFY(!f.auth->isLoggedIn());
        // A successful registration writes nothing to the secret store.
        QVERIFY(f.secrets.values.isEmpty());
        // Rerouting the same path replaces the earlier reply. A 409 here must map to the
        // duplicate-username text.
        f.server.route("POST /api/auth/register", ScriptedHttpServer::json(409, R"({"ok":false})"));
        ok.reset();
        f.auth->registerUser(u"bob"_qs, u"secret1"_qs, [&](bool r) { ok = r; });
        QTRY_VERIFY(ok.has_value());
        QCOMPARE(f.auth->error().value_or(QString()), u"用户名已存在"_qs);
    }

    void changePasswordNeedsAToken() {
        Fixture f;
        std::optional<bool> ok;
        f.auth->changePassword(u"a"_qs, u"bbbbbb"_qs, [&](bool r) { ok = r; });
        QVERIFY(ok.has_value()); // at once
        QVERIFY(!*ok);
        QCOMPARE(f.auth->error().value_or(QString()), u"请先登录"_qs);
        // Waits briefly so that any request sent by mistake would have reached the server before
        // the check.
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }

    void changePasswordSendsGivenToken() {
        Fixture f;
        f.server.route("POST /api/auth/login", ScriptedHttpServer::json(200, kLoginOk));
        f.server.route("POST /api/auth/change-password", ScriptedHttpServer::json(400, R"({"ok":false})"));
        QVERIFY(f.login());
        std::optional<bool> ok;
        // Spaces around both passwords must reach the server as typed, not trimmed.
        f.auth->changePassword(u" old "_qs, u" newpass "_qs, [&](bool r) { ok = r; });
        QTRY_VERIFY(ok.has_value());
        // A 400 reply maps to the parameter-error text. The session stays logged in afterwards, so
        // a failed change does not end it.
        QCOMPARE(f.auth->error().value_or(QString()), u"参数错误"_qs);
        const auto& req = f.server.requests().last();
        QCOMPARE(req.headers.value("authorization"), QByteArray("Bearer tok-9"));
        const QJsonObject sent = QJsonDocument::fromJson(req.body).object();
        QCOMPARE(sent.value(u"oldPassword"_qs).toString(), u" old "_qs); // exactly as typed
        QVERIFY(f.auth->isLoggedIn());
    }

    void silentStoreDoesNotHoldBackStart() {
        Fixture f(u"http://127.0.0.1:%1"_qs.arg(ScriptedHttpServer::refusedPort()));
        f.storeSession(u"t"_qs, u"{\"id\":3,\"username\":\"u\"}"_qs);
        // The store now never answers reads, so restore can only finish by giving up after
        // AuthProvider::kRestoreLimitMs.
        f.secrets.silent = true;
        QElapsedTimer t;
        t.start();
        f.restore();
        QVERIFY(t.elapsed() >= AuthProvider::kRestoreLimitMs * 9 / 10); // coarse timers fire up to 5 % early
        QVERIFY(t.elapsed() < AuthProvider::kRestoreLimitMs + 1500);
        QVERIFY(!f.auth->isLoggedIn());
    }

    void refusingStoreKeepsTheTokenForThisRun() {
        Fixture f;
        f.server.route("POST /api/auth/login", ScriptedHttpServer::json(200, kLoginOk));
        f.secrets.failing = true;
        // Wraps the failing store and names auth_token as a key it may keep in memory when the
        // wrapped store refuses to save it.
        SessionSecretStore session(&f.secrets, {u"auth_token"_qs});
        f.useStore(&session);
        QSignalSpy notices(f.auth.get(), &AuthProvider::noticeAdded);
        QVERIFY(f.login());
        // The login still succeeds, and the token is held for this run only.
        QVERIFY(session.heldForThisRunOnly(u"auth_token"_qs));
        QVERIFY(f.secrets.values.isEmpty()); // nothing written anywhere
        QCOMPARE(notices.size(), 1);
        QCOMPARE(f.auth->takeNotices(), QStringList{u"系统凭据存储不可用：本次登录在关闭程序后不会保留"_qs});
        // takeNotices drains the queue, so a second call returns nothing.
        QVERIFY(f.auth->takeNotices().isEmpty()); // said once

        // Every authenticated call of this run carries it.
        QCOMPARE(f.sentAuthorization(&session), QByteArray("Bearer tok-9"));

        // Logging out forgets it.
        bool out = false;
        f.auth->logout([&] { out = true; });
        QTRY_VERIFY(out);
        QVERIFY(!session.heldForThisRunOnly(u"auth_token"_qs));
    }

    // A store that owns its bus name and never replies: the login waits for the limit once,
    // then the run goes on in memory and the player is told once.
    void silentStoreCostsSecondsNotMinutes() {
        Fixture f;
        f.server.route("POST /api/auth/login", ScriptedHttpServer::json(200, kLoginOk));
        f.secrets.silent = true;
        constexpr int kLimitMs = 400;
        // The last argument sets how long the wrapper waits for the silent store, here 400 ms,
        // instead of its default.
        SessionSecretStore session(&f.secrets, {u"auth_token"_qs}, nullptr, kLimitMs);
        f.useStore(&session);
        // Lets the wrapper's stoppedAnswering signal reach the provider, which queues the notice
        // that is checked below.
        connect(&session, &SessionSecretStore::stoppedAnswering, f.auth.get(), &AuthProvider::credentialStoreSilent);

        QElapsedTimer t;
        t.start();
        QVERIFY(f.login());
        QVERIFY2(t.elapsed() < kLimitMs + 1000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(f.auth->isLoggedIn());
        QVERIFY(session.heldForThisRunOnly(u"auth_token"_qs));
        QCOMPARE(f.auth->takeNotices(),
                 QStringList{u"系统凭据存储没有响应：本次登录和 AI 设置的修改在关闭程序后不会保留"_qs});

        // The rest of the run is not held up again: the token from memory, other keys fail at once.
        t.restart();
        QCOMPARE(f.sentAuthorization(&session), QByteArray("Bearer tok-9"));
        std::optional<SecretRead> ai;
        session.read(u"ai_settings"_qs, this, [&](const SecretRead& r) { ai = r; });
        std::optional<QString> aiSaved;
        session.write(u"ai_settings"_qs, u"{}"_qs, this, [&](const QString& e) { aiSaved = e; });
        QTRY_VERIFY(ai && aiSaved);
        // After the store has gone silent once, reads and writes of keys outside the memory list
        // fail within half the limit instead of waiting again.
        QVERIFY2(t.elapsed() < kLimitMs / 2, qPrintable(QString::number(t.elapsed())));
        QVERIFY(ai->failed());
        QVERIFY(!aiSaved->isEmpty());
        // The inner store saw exactly one write, the login token, so later calls never reach it.
        QCOMPARE(f.secrets.writes, 1); // asked once, then left alone
        QVERIFY(f.auth->takeNotices().isEmpty());
    }

    void restore_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("both") << u"t"_qs << u"{\"id\":3,\"username\":\"u\"}"_qs << true;
        // A session is restored only when a non-empty token and a user object both read back. The
        // rows cover each missing or malformed half.
        QTest::newRow("no user") << u"t"_qs << QString() << false;
        QTest::newRow("no token") << QString() << u"{\"id\":3}"_qs << false;
        QTest::newRow("unreadable user") << u"t"_qs << u"{oops"_qs << false;
        QTest::newRow("user not an object") << u"t"_qs << u"[1]"_qs << false;
        // An empty token is stored, unlike the null token in the "no token" row, and it is still
        // rejected.
        QTest::newRow("empty token") << u""_qs << u"{\"id\":3}"_qs << false;
    }
    void restore() {
        QFETCH(QString, token);
        QFETCH(QString, user);
        QFETCH(bool, loggedIn);
        // No server at all: the stored session alone decides.
        Fixture f(u"http://127.0.0.1:%1"_qs.arg(ScriptedHttpServer::refusedPort()));
        // A null value means the key is never written, which is different from writing an empty
        // string.
        if (!token.isNull())
            f.secrets.values.insert(u"auth_token"_qs, token);
        if (!user.isNull())
            f.prefs->setString(u"auth_user_json"_qs, user);
        f.restore();
        QCOMPARE(f.auth->isLoggedIn(), loggedIn);
        QTest::qWait(100); // the background check fails to connect: still logged in
        QCOMPARE(f.auth->isLoggedIn(), loggedIn);
    }

    void backgroundCheck_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("kept");
        QTest::newRow("500 keeps") << 500 << true;
        QTest::newRow("401 ends") << 401 << false;
        QTest::newRow("403 ends") << 403 << false;
        QTest::newRow("200 keeps") << 200 << true;
    }
    void backgroundCheck() {
        QFETCH(int, status);
        QFETCH(bool, kept);
        Fixture f;
        // The background check is GET /api/me. Every row replies with ok false, so only the status
        // decides the outcome.
        f.server.route("GET /api/me", ScriptedHttpServer::json(status, R"({"ok":false})"));
        f.storeSession(u"tok"_qs, u"{\"id\":3}"_qs);
        f.restore();
        QVERIFY(f.auth->isLoggedIn());
        // Restore logs in from the stored session first. The check is sent afterwards, with the
        // stored token as a Bearer header.
        QTRY_COMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().first().headers.value("authorization"), QByteArray("Bearer tok"));
        // Gives the check's reply time to arrive. Only 401 and 403 then clear the token and the
        // cached user; 500, and even 200 with ok false, keep them.
        QTest::qWait(100);
        QCOMPARE(f.auth->isLoggedIn(), kept);
        QCOMPARE(f.secrets.values.contains(u"auth_token"_qs), kept);
        QCOMPARE(f.prefs->contains(u"auth_user_json"_qs), kept);
    }
};

QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
