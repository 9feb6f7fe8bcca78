/*
 * Tests VerifyService against a local ScriptedHttpServer. fetchHistory builds the history URL from
 * the lottery code, limit and optional dates, then reads the JSON reply into DrawRecords sorted
 * oldest first. Successful answers are cached under a key made of code, start, end and the limit
 * as asked. Fixture owns the network manager, server and service, and waits up to five seconds so
 * the asynchronous callback becomes a return value. Other slots cover forced refetch, cache
 * updates from addDraw, callback timing and lifetime, and how HTTP or body errors become failure
 * messages.
 */
#include "pool/verify_service.h"
#include "scripted_http_server.h"

#include <QNetworkAccessManager>
#include <QTest>

using Reply = ScriptedHttpServer::Reply;
using History = Result<QList<DrawRecord>>;

namespace {

// The records come newest first and spell the time key two ways, open_date and opendate;
// readsAndSortsOldestFirst shows the second spelling is read.
const QByteArray kTwoDraws = R"({"ok":true,"data":[
 {"issue":"20250307-0002","code":"5,6,7,8,9","open_date":"2025-03-07 00:02:00"},
 {"issue":"20250307-0001","code":"0,1,2,3,4","opendate":"2025-03-07 00:01:00"}]})";

struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    // Members are initialised in declaration order, so nam and server already exist when the
    // service is built from the server's base URL.
    VerifyService service{&nam, QUrl(server.baseUrl()), nullptr};

    // Unless a test passes another reply, every request gets a 200 answer with kTwoDraws.
    explicit Fixture(const Reply& reply = ScriptedHttpServer::json(200, kTwoDraws)) {
        server.setDefault(reply);
    }

    std::optional<History> fetch(int limit, const FetchHistoryOptions& options = {},
                                 const QString& code = u"TXFFC"_qs) {
        std::optional<History> got;
        QObject context;
        service.fetchHistory(
            code, limit, &context, [&](const History& r) { got = r; }, options);
        // qWaitFor spins the event loop, which both a network reply and a cached answer need. On
        // timeout got stays empty, and callers that check the result fail.
        if (!QTest::qWaitFor([&] { return got.has_value(); }, 5000))
            qWarning("fetchHistory did not complete");
        return got;
    }
    qsizetype requests() const { return server.requests().size(); }
    QByteArray lastTarget() const {
        return server.requests().isEmpty() ? QByteArray() : server.requests().last().target;
    }
};

QStringList issues(const QList<DrawRecord>& draws) {
    QStringList out;
    for (const DrawRecord& d : draws)
        out << d.issue;
    return out;
}

DrawRecord draw(const QString& issue, std::optional<qint64> openMs) {
    return DrawRecord{issue, u"1,2,3,4,5"_qs, openMs};
}

} // namespace

class TestVerifyService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void query_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("key");
        // The key keeps the limit as asked, while the URL limit is clamped to 1..5000: 0 and −7
        // send 1, and 9000 sends 5000.
        QTest::newRow("1000") << 1000 << QDate() << QDate()
                              << QByteArray("/api/lottery/history/TXFFC?limit=1000") << u"TXFFC|||1000"_qs;
        QTest::newRow("0 sends 1") << 0 << QDate() << QDate()
                                   << QByteArray("/api/lottery/history/TXFFC?limit=1") << u"TXFFC|||0"_qs;
        QTest::newRow("negative sends 1")
            << -7 << QDate() << QDate() << QByteArray("/api/lottery/history/TXFFC?limit=1")
            << u"TXFFC|||-7"_qs;
        QTest::newRow("9000 sends 5000")
            << 9000 << QDate() << QDate() << QByteArray("/api/lottery/history/TXFFC?limit=5000")
            << u"TXFFC|||9000"_qs;
        QTest::newRow("date range")
            << 5000 << QDate(2025, 3, 1) << QDate(2025, 3, 7)
            << QByteArray("/api/lottery/history/TXFFC?limit=5000&startDate=2025-03-01&endDate=2025-03-07")
            << u"TXFFC|2025-03-01|2025-03-07|5000"_qs;
        // Only the dates given appear in the query, and the year is not zero-padded.
        QTest::newRow("end only, short year")
            << 50 << QDate() << QDate(987, 12, 31)
            << QByteArray("/api/lottery/history/TXFFC?limit=50&endDate=987-12-31")
            << u"TXFFC||987-12-31|50"_qs;
    }
    void query() {
        QFETCH(int, limit);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QByteArray, target);
        QFETCH(QString, key);
        Fixture f;
        FetchHistoryOptions o;
        if (start.isValid())
            o.startDate = start;
        if (end.isValid())
            o.endDate = end;
        QVERIFY(!f.service.isCached(key));
        const auto r = f.fetch(limit, o);
        QVERIFY(r && r->ok());
        QCOMPARE(f.requests(), 1);
        QCOMPARE(f.lastTarget(), target);
        // No authorization header is sent.
        QVERIFY(!f.server.requests().last().headers.contains("authorization"));
        QVERIFY(f.service.isCached(key));
    }

    void codeIsOneSegment() {
        Fixture f;
        QVERIFY(f.fetch(10, {}, u"A/B?x"_qs));
        // The code is percent-encoded as one path segment, so / and ? can neither add a path level
        // nor start a query.
        QCOMPARE(f.lastTarget(), QByteArray("/api/lottery/history/A%2FB%3Fx?limit=10"));
    }

    void readsAndSortsOldestFirst() {
        // The array holds records out of order, a bare 7 that is skipped, and one record with a
        // null open_date but an opendate. Three records must come back oldest first.
        Fixture f(ScriptedHttpServer::json(200, R"({"ok":true,"data":[
            {"issue":"20250307-0003","code":"1,1,1,1,1","open_date":"2025-03-07 00:03:00"},
            7,
            {"issue":"20250307-0001","code":"3,3,3,3,3","opendate":"2025-03-07 00:01:00"},
            {"issue":"20250307-0002","code":"2,2,2,2,2","open_date":null,"opendate":"2025-03-07 00:02:00"}]})"));
        const auto r = f.fetch(3);
        QVERIFY(r && r->ok());
        QCOMPARE(issues(r->value()),
                 (QStringList{u"20250307-0001"_qs, u"20250307-0002"_qs, u"20250307-0003"_qs}));
        QCOMPARE(r->value().first().code, u"3,3,3,3,3"_qs);
        // The oldest record carried only opendate, and it still gets a time.
        QVERIFY(r->value().first().openDateMs.has_value());
    }

    void sortAscending_data() {
        QTest::addColumn<QList<DrawRecord>>("draws");
        QTest::addColumn<QStringList>("expected");
        const qint64 t = 1741305600000;
        QTest::newRow("by time, not issue")
            << QList<DrawRecord>{draw(u"b"_qs, t + 2), draw(u"c"_qs, t), draw(u"a"_qs, t + 1)}
            << QStringList{u"c"_qs, u"a"_qs, u"b"_qs};
        // Equal times fall back to issue order.
        QTest::newRow("same time by issue")
            << QList<DrawRecord>{draw(u"2"_qs, t), draw(u"1"_qs, t)} << QStringList{u"1"_qs, u"2"_qs};
        // With no times the issues compare as text; at equal length 0100 < 0959 < 1000.
        QTest::newRow("no times") << QList<DrawRecord>{draw(u"0959"_qs, {}), draw(u"0100"_qs, {}),
                                                       draw(u"1000"_qs, {})}
                                  << QStringList{u"0100"_qs, u"0959"_qs, u"1000"_qs};
        // Without a time on every draw the times give no consistent order: the issue decides.
        QTest::newRow("some without time")
            << QList<DrawRecord>{draw(u"3"_qs, t), draw(u"2"_qs, {}), draw(u"1"_qs, t + 5)}
            << QStringList{u"1"_qs, u"2"_qs, u"3"_qs};
    }
    void sortAscending() {
        QFETCH(QList<DrawRecord>, draws);
        QFETCH(QStringList, expected);
        VerifyService::sortAscending(draws);
        QCOMPARE(issues(draws), expected);
    }

    void cacheAndForce() {
        Fixture f;
        const auto first = f.fetch(1000);
        QVERIFY(first && first->ok());
        QCOMPARE(f.requests(), 1);

        // The server now answers an empty list, so an unchanged result proves the second call came
        // from the cache.
        f.server.setDefault(ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        const auto cached = f.fetch(1000);
        QVERIFY(cached && cached->ok());
        QCOMPARE(f.requests(), 1);
        QCOMPARE(issues(cached->value()), issues(first->value()));

        // Limit 999 is a separate key, so it makes its own request.
        QVERIFY(f.fetch(999)); // another key
        QCOMPARE(f.requests(), 2);

        // forced() skips the cache lookup but stores its answer, so the next plain fetch returns
        // the empty list without a request.
        const auto forced = f.fetch(1000, FetchHistoryOptions::forced());
        QCOMPARE(f.requests(), 3);
        QVERIFY(forced->value().isEmpty());
        QVERIFY(f.fetch(1000, FetchHistoryOptions::forced()));
        QCOMPARE(f.requests(), 4);
        QVERIFY(f.fetch(1000)->value().isEmpty()); // the forced answer replaced the entry
        QCOMPARE(f.requests(), 4);

        // A failed call leaves the cached list alone.
        f.server.setDefault(ScriptedHttpServer::json(502, "{}"));
        // The forced 502 fails, but the empty list stays cached: the plain fetch succeeds and the
        // count stays at 5.
        QVERIFY(!f.fetch(1000, FetchHistoryOptions::forced())->ok());
        QVERIFY(f.fetch(1000)->ok());
        QCOMPARE(f.requests(), 5);

        // With the cache cleared, the 502 now reaches the caller.
        f.service.clearCache();
        QVERIFY(!f.fetch(1000)->ok());
        QCOMPARE(f.requests(), 6);
    }

    // A new draw joins the cached answers it directly follows, so screens reading the cache show
    // it without a request; an answer it does not follow is fetched again. The cache holds
    // 20250307-0001 and -0002.
    void newDrawJoinsTheCache_data() {
        QTest::addColumn<QString>("issue");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("after"); // empty: fetched again
        QTest::newRow("next, room left") << u"20250307-0003"_qs << 5 << QDate() << QStringList{u"20250307-0001"_qs, u"20250307-0002"_qs, u"20250307-0003"_qs};
        QTest::newRow("next, limit reached") << u"20250307-0003"_qs << 2 << QDate() << QStringList{u"20250307-0002"_qs, u"20250307-0003"_qs};
        QTest::newRow("already there") << u"20250307-0002"_qs << 5 << QDate() << QStringList{u"20250307-0001"_qs, u"20250307-0002"_qs};
        QTest::newRow("after a gap") << u"20250307-0005"_qs << 5 << QDate() << QStringList{};
        QTest::newRow("answer ends before it") << u"20250308-0001"_qs << 5 << QDate(2025, 3, 7) << QStringList{u"20250307-0001"_qs, u"20250307-0002"_qs};
        QTest::newRow("answer ends that day") << u"20250307-0003"_qs << 5 << QDate(2025, 3, 7) << QStringList{u"20250307-0001"_qs, u"20250307-0002"_qs, u"20250307-0003"_qs};
    }
    void newDrawJoinsTheCache() {
        QFETCH(QString, issue);
        QFETCH(int, limit);
        QFETCH(QDate, end);
        QFETCH(QStringList, after);
        Fixture f;
        // The options carry no start date, plus the row's end date when it is valid.
        const FetchHistoryOptions options{std::nullopt, end.isValid() ? std::optional(end) : std::nullopt, false};
        QVERIFY(f.fetch(limit, options)->ok());
        // A second lottery is cached so the test can check that addDraw changes only its own code.
        QVERIFY(f.fetch(limit, {}, u"CQSSC"_qs)->ok());
        // The rows show how addDraw treats the cache. A draw that directly follows the newest
        // cached issue is appended, dropping the oldest at the limit. One already present changes
        // nothing. One after a gap drops the entry, and one past an answer that ends on an earlier
        // day is ignored.
        f.service.addDraw(u"TXFFC"_qs, draw(issue, std::nullopt), 1440);
        const auto cached = f.fetch(limit, options);
        // Two requests are made during setup; a third appears only when the entry was dropped and
        // fetched again.
        QCOMPARE(f.requests(), after.isEmpty() ? 3 : 2);
        if (!after.isEmpty())
            QCOMPARE(issues(cached->value()), after);
        QCOMPARE(issues(f.fetch(limit, {}, u"CQSSC"_qs)->value()).size(), qMin(2, limit)); // another lottery: untouched
        QCOMPARE(f.requests(), after.isEmpty() ? 3 : 2);
    }

    void cachedAnswerIsNotReentrant() {
        Fixture f;
        QVERIFY(f.fetch(10));
        bool called = false;
        QObject context;
        f.service.fetchHistory(u"TXFFC"_qs, 10, &context, [&](const History&) { called = true; });
        // The cached answer is not delivered inside fetchHistory; it arrives only once QTRY_VERIFY
        // runs the event loop.
        QVERIFY(!called);
        QTRY_VERIFY(called);

        // A context gone before completion gets no call.
        called = false;
        auto* gone = new QObject;
        f.service.fetchHistory(u"TXFFC"_qs, 10, gone, [&](const History&) { called = true; });
        delete gone;
        QTest::qWait(20);
        QVERIFY(!called);
    }

    void failures_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message");
        using S = ScriptedHttpServer;
        // With HTTP 200, an envelope whose ok is not true, or whose data is missing or not an
        // array, fails. The message is the error field as text, numbers included, or the generic
        // message when that field is absent or empty. Any other status, an array body, or an
        // object sent as plain text gives the HTTP status message and ignores the body.
        QTest::newRow("ok false, no error") << S::json(200, R"({"ok":false})") << u"后端返回异常"_qs;
        QTest::newRow("ok false with error")
            << S::json(200, R"({"ok":false,"error":"彩种不存在"})") << u"彩种不存在"_qs;
        QTest::newRow("error as a number") << S::json(200, R"({"ok":false,"error":42})") << u"42"_qs;
        QTest::newRow("empty error") << S::json(200, R"({"ok":false,"error":""})") << u"后端返回异常"_qs;
        QTest::newRow("ok as text") << S::json(200, R"({"ok":"true","data":[]})") << u"后端返回异常"_qs;
        QTest::newRow("data an object") << S::json(200, R"({"ok":true,"data":{}})") << u"后端返回异常"_qs;
        QTest::newRow("no data") << S::json(200, R"({"ok":true})") << u"后端返回异常"_qs;
        QTest::newRow("502") << S::json(502, R"({"ok":false})") << u"获取历史数据失败: HTTP 502"_qs;
        QTest::newRow("500 with error")
            << S::json(500, R"({"ok":false,"error":"内部错误"})") << u"获取历史数据失败: HTTP 500"_qs;
        QTest::newRow("201") << S::json(201, R"({"ok":true,"data":[]})") << u"获取历史数据失败: HTTP 201"_qs;
        QTest::newRow("array body") << S::json(200, "[]") << u"获取历史数据失败: HTTP 200"_qs;
        QTest::newRow("object as text")
            << S::text(200, R"({"ok":true,"data":[]})") << u"获取历史数据失败: HTTP 200"_qs;
    }
    void failures() {
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        Fixture f(reply);
        const auto r = f.fetch(100);
        QVERIFY(r && !r->ok());
        // Every row fails with the service's own failure type, unlike the transport error below.
        QCOMPARE(r->failure().type, VerifyService::failureType());
        QCOMPARE(r->failure().message, message);
        // A failed answer is never cached.
        QVERIFY(!f.service.isCached(u"TXFFC|||100"_qs));
    }

    void transportFailureIsNotAServiceFailure() {
        QNetworkAccessManager nam;
        // refusedPort gives a port with no listener, so the request fails at connection time. The
        // failure carries a message, but isServiceFailure is false.
        VerifyService service(&nam, QUrl(u"http://127.0.0.1:%1"_qs.arg(ScriptedHttpServer::refusedPort())),
                              nullptr);
        std::optional<History> got;
        service.fetchHistory(u"TXFFC"_qs, 10, this, [&](const History& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(!got->ok());
        QVERIFY(!got->failure().isServiceFailure());
        QVERIFY(!got->failure().message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVerifyService)
#include "tst_verify_service.moc"
