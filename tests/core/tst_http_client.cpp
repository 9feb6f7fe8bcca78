/*
 * Drives HttpClient against a ScriptedHttpServer and an in-memory secret store, one request per
 * case, through Fixture::run. Each case inspects two things: the outcome variant, which is either
 * an HttpResponse or a TransportError, and the requests the server recorded. The Envelope helpers
 * are checked on top of those outcomes. They cover how a body becomes a JSON object, when a reply
 * counts as success, and which Chinese text each family shows for a status or a transport failure.
 * Further cases cover the authorization header, base URL joining, per-client settings, timeouts,
 * body caps, replies cut short, redirects, the completion context's lifetime and path segment
 * escaping.
 */
#include "memory_secret_store.h"
#include "net/envelope.h"
#include "net/http_client.h"
#include "scripted_http_server.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

using Envelope::Family;
using Reply = ScriptedHttpServer::Reply;

namespace {

// Bundles the network manager, the scripted server and the secret store that every client built
// here shares. A fresh Fixture per test keeps routes and recorded requests from leaking between
// cases.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;

    // An empty base points the client at this fixture's own server. Settings default to a
    // value-initialised Settings.
    HttpClient client(HttpClient::Settings s = {}, QString base = {}) {
        return HttpClient(&nam, QUrl(base.isEmpty() ? server.baseUrl() : base), s, &secrets);
    }

    // Sends one request and spins the event loop for up to 15 s until the completion stores its
    // outcome. The local ctx is the completion context and outlives the wait.
    static HttpOutcome run(HttpClient& c, const HttpClient::Request& req) {
        std::optional<HttpOutcome> out;
        QObject ctx;
        c.send(req, &ctx, [&](const HttpOutcome& o) { out = o; });
        // On time-out this returns an Unknown TransportError with status 0. A stuck call then
        // fails the test's comparisons instead of hanging it.
        if (!QTest::qWaitFor([&] { return out.has_value(); }, 15000))
            return TransportError{TransportKind::Unknown, QStringLiteral("test: no completion"), {}, 0};
        return *out;
    }
};

// Fills only path and auth; callers that need another method or a body set them afterwards.
HttpClient::Request get(const QString& path, HttpClient::Auth auth = HttpClient::Auth::None) {
    HttpClient::Request r;
    r.path = path;
    r.auth = auth;
    return r;
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Failure texts per family, as a player sees them.
    void pickErrorByFamily_data() {
        // Columns: the HTTP status, the raw body, then the text expected from the Auth, Plan and
        // Planner families in that order.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("planner");
        // When the body holds a string error, every family shows it. Otherwise the text depends on
        // family and status, and Planner uses ASCII brackets with a space where the others use
        // full-width brackets.
        QTest::newRow("401 without error") << 401 << QByteArray("{\"ok\":false}") << u"账号或密码错误"_qs
                                           << u"未登录或登录已过期"_qs << u"未登录或登录已过期"_qs;
        QTest::newRow("500 with error string") << 500 << QByteArray("{\"ok\":false,\"error\":\"库存不足\"}")
                                               << u"库存不足"_qs << u"库存不足"_qs << u"库存不足"_qs;
        QTest::newRow("200 ok false") << 200 << QByteArray("{\"ok\":false}") << u"请求失败（200）"_qs
                                      << u"请求失败（200）"_qs << u"请求失败 (200)"_qs;
        // ok must be the boolean true: the string "true" still counts as failure.
        QTest::newRow("200 ok as string") << 200 << QByteArray("{\"ok\":\"true\"}") << u"请求失败（200）"_qs
                                          << u"请求失败（200）"_qs << u"请求失败 (200)"_qs;
        QTest::newRow("400") << 400 << QByteArray("{}") << u"参数错误"_qs << u"请求失败（400）"_qs
                             << u"请求失败 (400)"_qs;
        QTest::newRow("403") << 403 << QByteArray("{}") << u"请求失败（403）"_qs << u"没有权限"_qs
                             << u"请求失败 (403)"_qs;
        QTest::newRow("404") << 404 << QByteArray("{}") << u"请求失败（404）"_qs << u"计划不存在"_qs
                             << u"计划师不存在"_qs;
        QTest::newRow("409") << 409 << QByteArray("{}") << u"用户名已存在"_qs << u"请求失败（409）"_qs
                             << u"请求失败 (409)"_qs;
        // An error field that is an object is ignored, so each family falls back to its text for
        // the status.
        QTest::newRow("503 error not a string") << 503 << QByteArray("{\"error\":{\"x\":1}}")
                                                << u"服务器错误（503），稍后重试"_qs << u"服务器错误（503）"_qs
                                                << u"请求失败 (503)"_qs;
        QTest::newRow("html body") << 502 << QByteArray("<html>bad gateway</html>")
                                   << u"服务器错误（502），稍后重试"_qs << u"服务器错误（502）"_qs
                                   << u"请求失败 (502)"_qs;
    }
    void pickErrorByFamily() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, auth);
        QFETCH(QString, plan);
        QFETCH(QString, planner);
        Fixture f;
        // The same reply answers any request, whatever its path.
        f.server.setDefault(Reply{status, "application/json", body, 0, {}});
        HttpClient c = f.client();
        const HttpOutcome out = Fixture::run(c, get(QStringLiteral("/api/plans")));
        // With default Settings even a 401 or 500 arrives as an HttpResponse, not a
        // TransportError.
        QVERIFY(std::holds_alternative<HttpResponse>(out));
        const auto& r = std::get<HttpResponse>(out);
        QCOMPARE(r.status, status);
        const QJsonObject map = Envelope::toMap(r);
        // Every row must fail both the 200-only check and the any-2xx check.
        QVERIFY(!Envelope::succeeded200(r.status, map));
        QVERIFY(!Envelope::succeeded2xx(r.status, map));
        QCOMPARE(Envelope::pickError(Family::Auth, map, r.status), auth);
        QCOMPARE(Envelope::pickError(Family::Plan, map, r.status), plan);
        QCOMPARE(Envelope::pickError(Family::Planner, map, r.status), planner);
    }

    // Status 0 with an empty map stands for no HTTP reply at all; Planner shows a shorter text
    // than the other two families.
    void statusZeroTexts() {
        QCOMPARE(Envelope::pickError(Family::Auth, {}, 0), u"网络错误，请检查连接"_qs);
        QCOMPARE(Envelope::pickError(Family::Plan, {}, 0), u"网络错误，请检查连接"_qs);
        QCOMPARE(Envelope::pickError(Family::Planner, {}, 0), u"网络错误"_qs);
    }

    // Text bodies holding an object count for the lenient families only.
    void bodyDecoding_data() {
        // lenientOk is what succeeded200 says about toMap's result. strictOk also needs objectOnly
        // to return a map.
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("lenientOk");
        QTest::addColumn<bool>("strictOk");
        QTest::newRow("json object") << QByteArray("application/json; charset=utf-8")
                                     << QByteArray("{\"ok\":true,\"data\":[]}") << true << true;
        // The content type decides only the strict path: toMap accepts an object sent as text or
        // with no type, objectOnly does not.
        QTest::newRow("object as text") << QByteArray("text/plain") << QByteArray("{\"ok\":true}") << true << false;
        QTest::newRow("no content type") << QByteArray() << QByteArray("{\"ok\":true}") << true << false;
        // A top-level array, an empty body or broken JSON fails on both paths.
        QTest::newRow("json array") << QByteArray("application/json") << QByteArray("[{\"ok\":true}]") << false
                                    << false;
        QTest::newRow("empty body") << QByteArray("application/json") << QByteArray() << false << false;
        QTest::newRow("broken json") << QByteArray("application/json") << QByteArray("{\"ok\":tru") << false
                                     << false;
        QTest::newRow("plain text") << QByteArray("text/plain") << QByteArray("ok") << false << false;
    }
    void bodyDecoding() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, lenientOk);
        QFETCH(bool, strictOk);
        Fixture f;
        f.server.setDefault(Reply{200, contentType, body, 0, {}});
        HttpClient c = f.client();
        const auto r = std::get<HttpResponse>(Fixture::run(c, get(QStringLiteral("/x"))));
        QCOMPARE(Envelope::succeeded200(r.status, Envelope::toMap(r)), lenientOk);
        const auto strict = Envelope::objectOnly(r);
        QCOMPARE(strict.has_value() && Envelope::succeeded200(r.status, *strict), strictOk);
    }

    void authorizationHeader() {
        Fixture f;
        HttpClient c = f.client();
        // No stored token: no header at all.
        Fixture::run(c, get(QStringLiteral("/api/plans"), HttpClient::Auth::Token));
        QVERIFY(!f.server.requests().last().headers.contains("authorization"));
        // The token is read anew for each call.
        f.secrets.values.insert(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
        Fixture::run(c, get(QStringLiteral("/api/plans"), HttpClient::Auth::Token));
        QCOMPARE(f.server.requests().last().headers.value("authorization"), QByteArray("Bearer tok-1"));
        f.secrets.values.insert(QStringLiteral("auth_token"), QStringLiteral("tok-2"));
        Fixture::run(c, get(QStringLiteral("/api/plans"), HttpClient::Auth::Token));
        QCOMPARE(f.server.requests().last().headers.value("authorization"), QByteArray("Bearer tok-2"));
        // Given tokens come from the caller, not the store; public calls never carry one.
        auto given = get(QStringLiteral("/api/me"), HttpClient::Auth::Given);
        given.givenToken = QStringLiteral("caller");
        Fixture::run(c, given);
        QCOMPARE(f.server.requests().last().headers.value("authorization"), QByteArray("Bearer caller"));
        Fixture::run(c, get(QStringLiteral("/api/lottery/meta")));
        QVERIFY(!f.server.requests().last().headers.contains("authorization"));
        // A client with default Settings sends the JSON content type even on a GET without a body.
        QCOMPARE(f.server.requests().last().headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
    }

    // The base ends in a slash and the path starts with one; the recorded target must not contain
    // a doubled slash.
    void baseUrlWithTrailingSlash() {
        Fixture f;
        HttpClient c = f.client({}, f.server.baseUrl() + u"/"_qs);
        Fixture::run(c, get(QStringLiteral("/api/me")));
        QCOMPARE(f.server.requests().last().target, QByteArray("/api/me"));
    }

    // Spot-checks the per-client table: Stats drops both allStatuses and the JSON content type,
    // Version asks for no caching, and Plan accepts all statuses.
    void settingsPerClient() {
        using Envelope::Client;
        QCOMPARE(Envelope::settingsFor(Client::Ai).connectTimeoutMs, 30000);
        QCOMPARE(Envelope::settingsFor(Client::Verify).receiveTimeoutMs, 40000);
        QCOMPARE(Envelope::settingsFor(Client::Ad).receiveTimeoutMs, 25000);
        QVERIFY(!Envelope::settingsFor(Client::Stats).allStatuses);
        QVERIFY(!Envelope::settingsFor(Client::Stats).jsonContentType);
        QVERIFY(Envelope::settingsFor(Client::Version).noCache);
        QCOMPARE(Envelope::settingsFor(Client::Version).connectTimeoutMs, 10000);
        QVERIFY(Envelope::settingsFor(Client::Plan).allStatuses);
    }

    // Stats settings have allStatuses off, so a 404 becomes a BadResponse error that still carries
    // status 404. With jsonContentType off, no content-type header is sent.
    void twoxxOnlyClientsRaiseBadResponse() {
        Fixture f;
        f.server.setDefault(ScriptedHttpServer::json(404, "{\"ok\":false}"));
        HttpClient c = f.client(Envelope::settingsFor(Envelope::Client::Stats));
        const HttpOutcome out = Fixture::run(c, get(QStringLiteral("/api/stats/users")));
        QVERIFY(std::holds_alternative<TransportError>(out));
        QCOMPARE(std::get<TransportError>(out).kind, TransportKind::BadResponse);
        QCOMPARE(std::get<TransportError>(out).status, 404);
        QVERIFY(!f.server.requests().last().headers.contains("content-type"));
    }

    void transportFailures_data() {
        QTest::addColumn<QString>("scenario");
        // kind is stored as int so the data table can hold it; authMessage is the text
        // transportMessage gives for the error.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("authMessage");
        QTest::newRow("connect time-out") << u"blackhole"_qs << int(TransportKind::ConnectionTimeout)
                                          << u"连接服务器超时，请检查网络"_qs;
        QTest::newRow("receive time-out") << u"stall"_qs << int(TransportKind::ReceiveTimeout)
                                          << u"连接服务器超时，请检查网络"_qs;
        QTest::newRow("refused port") << u"refused"_qs << int(TransportKind::ConnectionError)
                                      << u"无法连接到服务器，请稍后重试"_qs;
        QTest::newRow("cancelled") << u"cancel"_qs << int(TransportKind::Cancel) << u"网络错误[cancel]：未知"_qs;
    }
    void transportFailures() {
        QFETCH(QString, scenario);
        QFETCH(int, kind);
        QFETCH(QString, authMessage);
        Fixture f;
        HttpClient::Settings s;
        // Short 400 ms time-outs let each failure arrive well inside the 5 s wait below.
        s.connectTimeoutMs = 400;
        s.receiveTimeoutMs = 400;
        BlackholePort hole;
        QString base;
        if (scenario == u"blackhole"_qs)
            base = QStringLiteral("http://127.0.0.1:%1").arg(hole.port());
        if (scenario == u"refused"_qs)
            base = QStringLiteral("http://127.0.0.1:%1").arg(ScriptedHttpServer::refusedPort());
        // Stall mode takes the request and never answers. The cancel row uses it too, so the call
        // is still open when cancelled.
        if (scenario == u"stall"_qs || scenario == u"cancel"_qs)
            f.server.setDefault(Reply{200, "application/json", "{}", 0, Reply::Mode::Stall});
        HttpClient c = f.client(s, base);

        std::optional<HttpOutcome> out;
        QObject ctx;
        // send returns the call handle, which the cancel row needs.
        HttpCall* call = c.send(get(QStringLiteral("/api/auth/login")), &ctx, [&](const HttpOutcome& o) { out = o; });
        if (scenario == u"cancel"_qs) {
            // Waiting until the server has seen the request makes the cancel hit a call in flight.
            QTRY_COMPARE(f.server.requests().size(), 1);
            call->cancel();
        }
        QTRY_VERIFY_WITH_TIMEOUT(out.has_value(), 5000);
        QVERIFY(std::holds_alternative<TransportError>(*out));
        const auto& e = std::get<TransportError>(*out);
        QCOMPARE(int(e.kind), kind);
        QCOMPARE(Envelope::transportMessage(e), authMessage);
    }

    void hostileServers_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // Both cap rows send a 4000-byte body against a 1000-byte cap; only the drip row replaces
        // it.
        QTest::newRow("body above the cap") << u"large"_qs << int(TransportKind::BadResponse) << u"服务器返回的数据过大"_qs;
        QTest::newRow("announced length above the cap") << u"announced"_qs << int(TransportKind::BadResponse)
                                                        << u"服务器返回的数据过大"_qs;
        QTest::newRow("a byte at a time never ends the receive time-out") << u"drip"_qs
                                                                         << int(TransportKind::ReceiveTimeout) << QString();
    }
    void hostileServers() {
        QFETCH(QString, scenario);
        QFETCH(int, kind);
        QFETCH(QString, message);
        Fixture f;
        HttpClient::Settings s;
        s.receiveTimeoutMs = 400;
        s.totalTimeoutMs = 1200;
        s.maxBodyBytes = 1000;
        // The fourth field is the per-byte delay in ms; 0 sends the body at once.
        Reply r{200, "application/json", QByteArray(4000, 'x'), 0, {}};
        if (scenario == u"announced"_qs)
            r.dripMs = 50; // the header announces 4000 bytes; the body barely starts
        if (scenario == u"drip"_qs) {
            r.body = QByteArray(200, ' ');
            // No single gap reaches the 400 ms receive time-out, so only the 1200 ms total limit
            // can stop it. That limit is still reported as ReceiveTimeout.
            r.dripMs = 100; // 20 s in all, each byte well inside the receive time-out
        }
        f.server.setDefault(r);
        HttpClient c = f.client(s);
        QElapsedTimer t;
        t.start();
        const HttpOutcome out = Fixture::run(c, get(QStringLiteral("/api/x")));
        QVERIFY(std::holds_alternative<TransportError>(out));
        const auto& e = std::get<TransportError>(out);
        QCOMPARE(int(e.kind), kind);
        if (!message.isEmpty())
            QCOMPARE(e.message, message);
        // Every row must finish in under 5 s, far less than the 20 s or 200 s the server would
        // need.
        QVERIFY2(t.elapsed() < 5000, "the call outlived its deadline");
    }

    // Once the status line is in, any transport error still fails the call: a body cut short
    // is never handed on as the whole answer.
    void replyCutShortIsAFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("scenario");
        // Status is a column, so an error status line followed by a cut body must fail the same
        // way.
        QTest::newRow("reset after 24 of 1000 bytes") << 200 << u"reset"_qs;
        QTest::newRow("reset of an error reply") << 500 << u"reset"_qs;
        QTest::newRow("gzip body failing half-way") << 200 << u"gzip"_qs;
    }
    void replyCutShortIsAFailure() {
        QFETCH(int, status);
        QFETCH(QString, scenario);
        Fixture f;
        const QByteArray start = R"({"ok":true,"data":[1,22,)"; // 24 bytes
        Reply r{status, "application/json", {}, 0, {}};
        if (scenario == u"reset"_qs) {
            // The body is padded to 1000 bytes and the connection resets after 24, so 976 bytes
            // never arrive.
            r.body = start + QByteArray(1000 - start.size(), ' ');
            r.resetAfterBytes = int(start.size());
        } else {
            // gzip header, one stored deflate block with the start, then a block of the
            // reserved type: the decoder fails after the first bytes came out.
            const auto n = quint16(start.size());
            // The stored block length goes low byte first, then its ones' complement. For the
            // 24-byte start that is 0x18, 0x00, 0xE7, 0xFF.
            r.body = QByteArray::fromHex("1f8b0800000000000003") + char(0x00) + char(n & 0xff) + char(n >> 8) +
                     char(~n & 0xff) + char((~n >> 8) & 0xff) + start + char(0x07) + QByteArray(16, '\xff');
            // The encoding header makes the network stack inflate the body, so the failure comes
            // from decoding, not from the socket.
            r.headers << std::pair<QByteArray, QByteArray>("Content-Encoding", "gzip");
        }
        f.server.setDefault(r);
        HttpClient c = f.client();
        const HttpOutcome out = Fixture::run(c, get(QStringLiteral("/api/x")));
        // Any HttpResponse here is a failure; the message shows its status and how many bytes of
        // text it held.
        if (const auto* r = std::get_if<HttpResponse>(&out))
            QFAIL(qPrintable(u"handed on as %1 (%2 bytes)"_qs.arg(r->status).arg(r->text.size())));
        const auto& e = std::get<TransportError>(out);
        QCOMPARE(int(e.kind), int(TransportKind::BadResponse));
        // The status from the status line is kept on the error even though the body failed.
        QCOMPARE(e.status, status);
        QVERIFY(!e.underlying.isEmpty()); // the network stack's words, for the log
        // describe gives the bare text; transportMessage adds the bracketed kind in front.
        QCOMPARE(Envelope::describe(e), u"服务器响应不完整"_qs);
        QCOMPARE(Envelope::transportMessage(e), u"网络错误[badResponse]：服务器响应不完整"_qs);
    }

    void redirects_data() {
        // Rules the rows check: a redirect is followed only to the same origin and only when the
        // method stays the same. So GET 302 and POST 307 are followed, POST 302 and 303 are
        // refused, and any status to another port is refused.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("otherOrigin");
        QTest::addColumn<bool>("followed");
        QTest::newRow("same origin GET 302") << QByteArray("GET") << 302 << false << true;
        QTest::newRow("same origin POST 307 keeps the method") << QByteArray("POST") << 307 << false << true;
        QTest::newRow("POST 303 would become a GET") << QByteArray("POST") << 303 << false << false;
        QTest::newRow("POST 302 would become a GET") << QByteArray("POST") << 302 << false << false;
        QTest::newRow("GET 307 to another port") << QByteArray("GET") << 307 << true << false;
        QTest::newRow("POST 308 to another port") << QByteArray("POST") << 308 << true << false;
    }
    void redirects() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(bool, otherOrigin);
        QFETCH(bool, followed);
        Fixture f;
        ScriptedHttpServer other;
        // A token is stored and the request uses Auth::Token, so following a cross-origin redirect
        // would carry it there.
        f.secrets.values.insert(QStringLiteral("auth_token"), QStringLiteral("secret-token"));
        const QString target = (otherOrigin ? other.baseUrl() : f.server.baseUrl()) + u"/api/moved"_qs;
        Reply redirect{status, "text/plain", QByteArray(), 0, {}};
        redirect.headers = {{"Location", target.toUtf8()}};
        // Routes are keyed by method, a space, then the path; both the old and the moved path
        // answer only the row's method.
        f.server.route(method + " /api/old", redirect);
        f.server.route(method + " /api/moved", ScriptedHttpServer::json(200, R"({"ok":true})"));
        other.setDefault(ScriptedHttpServer::json(200, R"({"ok":true})"));
        HttpClient c = f.client();
        HttpClient::Request req = get(QStringLiteral("/api/old"), HttpClient::Auth::Token);
        req.method = method;
        if (method == "POST")
            req.body = QJsonObject{{u"a"_qs, 1}};
        const HttpOutcome out = Fixture::run(c, req);
        // The token never reaches another origin.
        QVERIFY(other.requests().isEmpty());
        QCOMPARE(std::holds_alternative<HttpResponse>(out), followed);
        if (followed) {
            QCOMPARE(std::get<HttpResponse>(out).status, 200);
            QCOMPARE(f.server.requests().last().target, QByteArray("/api/moved"));
            // The followed request must reach the moved path with the original method, not one
            // rewritten to GET.
            QCOMPARE(f.server.requests().last().method, method);
        } else {
            // A refused redirect ends as BadResponse rather than handing the 3xx reply on.
            QCOMPARE(int(std::get<TransportError>(out).kind), int(TransportKind::BadResponse));
        }
    }

    void transportMessageDetails() {
        // The network stack's English stays in the log; the player reads Chinese only.
        QTest::ignoreMessage(QtDebugMsg, "[Net] unknown: 连接中断 | socket closed");
        QCOMPARE(Envelope::transportMessage({TransportKind::Unknown, u"连接中断"_qs, u"socket closed"_qs, 0}),
                 u"网络错误[unknown]：连接中断"_qs);
        // With no message the underlying English text is never shown; the player gets the fallback
        // word instead.
        QCOMPARE(Envelope::transportMessage({TransportKind::Unknown, {}, u"Host unreachable"_qs, 0}),
                 u"网络错误[unknown]：未知"_qs);
        // A BadResponse message is replaced by a fixed Chinese text. When a status is set, it is
        // added as HTTP and the number.
        QCOMPARE(Envelope::transportMessage({TransportKind::BadResponse, u"response too large"_qs, {}, 0}),
                 u"网络错误[badResponse]：服务器响应无效"_qs);
        QCOMPARE(Envelope::transportMessage({TransportKind::BadResponse, u"HTTP 502"_qs, {}, 502}),
                 u"网络错误[badResponse]：服务器返回错误 (HTTP 502)"_qs);
        // Certificate and SendTimeout texts carry no bracketed kind; a send time-out reads like a
        // connect time-out.
        QCOMPARE(Envelope::transportMessage({TransportKind::Certificate, {}, {}, 0}), u"证书错误"_qs);
        QCOMPARE(Envelope::transportMessage({TransportKind::SendTimeout, {}, {}, 0}), u"连接服务器超时，请检查网络"_qs);
    }

    void completionDroppedWhenContextDies() {
        Fixture f;
        // The 100 ms delay leaves room to delete the context before the reply arrives.
        f.server.setDefault(Reply{200, "application/json", "{\"ok\":true}", 100, {}});
        HttpClient c = f.client();
        bool called = false;
        auto* ctx = new QObject;
        c.send(get(QStringLiteral("/x")), ctx, [&](const HttpOutcome&) { called = true; });
        delete ctx;
        // 400 ms is four times the reply delay, so the reply has arrived and any completion would
        // have run.
        QTest::qWait(400);
        QVERIFY(!called);
    }

    // An empty target marks a value that segment refuses outright.
    void pathSegmentsCannotChangeTheRoute_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("plain") << u"TXFFC"_qs << QByteArray("/api/lottery/history/TXFFC");
        // The slashes are escaped, so the value stays one segment and cannot climb out of the
        // history path.
        QTest::newRow("slash and dots") << u"../../admin"_qs << QByteArray("/api/lottery/history/..%2F..%2Fadmin");
        QTest::newRow("dot dot is refused") << u".."_qs << QByteArray();
        // Query and fragment characters are escaped too, so they land in the path instead of
        // starting a query.
        QTest::newRow("query") << u"a?b=1#c"_qs << QByteArray("/api/lottery/history/a%3Fb%3D1%23c");
        // Non-ASCII text is sent as percent-escaped UTF-8.
        QTest::newRow("chinese") << u"腾讯"_qs << QByteArray("/api/lottery/history/%E8%85%BE%E8%AE%AF");
    }
    void pathSegmentsCannotChangeTheRoute() {
        QFETCH(QString, value);
        QFETCH(QByteArray, target);
        Fixture f;
        HttpClient c = f.client();
        const HttpOutcome out = Fixture::run(c, get(QStringLiteral("/api/lottery/history/") + HttpClient::segment(value)));
        // A refused segment fails the call before any byte reaches the server.
        if (target.isEmpty()) {
            QVERIFY(std::holds_alternative<TransportError>(out));
            QVERIFY(f.server.requests().isEmpty());
            return;
        }
        QCOMPARE(f.server.requests().last().target, target);
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
