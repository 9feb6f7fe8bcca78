/*
 * Live checks of VerifyService history fetching against a backend that draws only on request. Each
 * fetch waits for the service callback and returns its result. The results are compared with the
 * server's raw HTTP answer and fed to VerifyEngine in direct and mix modes. The cases share one
 * service and its cache, and cachedUntilForced adds a draw that later cases see. Failure paths
 * check the service's messages for an unknown code and for a backend answer with ok false.
 */
#include "backend_process.h"
#include "pool/verify_engine.h"
#include "pool/verify_service.h"

#include <QJsonArray>
#include <QTest>

using History = Result<QList<DrawRecord>>;

class TestVerifyHistoryLive : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendProcess> _backend;
    // Declared before _service, so the service is destroyed first if cleanupTestCase has not
    // already reset it.
    QNetworkAccessManager _nam;
    std::unique_ptr<VerifyService> _service;

    // Spins the event loop until the callback fills got, for at most 20 s. A timeout becomes a
    // Failure carrying "no answer", so callers see a result either way.
    History fetch(const QString& code, int limit, const FetchHistoryOptions& options = {}) {
        std::optional<History> got;
        _service->fetchHistory(
            code, limit, this, [&](const History& r) { got = r; }, options);
        if (!QTest::qWaitFor([&] { return got.has_value(); }, 20000))
            return Failure{{}, u"no answer"_qs, 0};
        return *got;
    }

    // The server's own answer, newest first.
    QJsonArray rawHistory(int limit) {
        // Reads the server's answer directly through the backend helper, bypassing VerifyService
        // and its cache.
        return _backend->call("GET", u"/api/lottery/history/TXFFC?limit=%1"_qs.arg(limit))
            .body.toObject()
            .value(u"data"_qs)
            .toArray();
    }

private Q_SLOTS:
    void initTestCase() {
        // Draws only on request, so the history stands still between calls.
        _backend = std::make_unique<BackendProcess>(QStringList{u"--no-auto-draw"_qs});
        QVERIFY(_backend->start());
        _service = std::make_unique<VerifyService>(&_nam, _backend->baseUrl(), nullptr);
    }
    void cleanupTestCase() {
        _service.reset();
        _backend.reset();
    }

    // The service returns draws oldest first. Each must match the raw newest-first answer, have
    // strictly increasing open dates and a five-digit code. Two verification runs on positions 3
    // and 4 must match counts taken directly from the draws.
    void fetchesAThousandDrawsOldestFirstAndVerifiesAPool() {
        const History r = fetch(u"TXFFC"_qs, 1000);
        QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.failure().message));
        const QList<DrawRecord>& draws = r.value();
        QCOMPARE(draws.size(), 1000);

        const QJsonArray raw = rawHistory(1000);
        QCOMPARE(raw.size(), 1000);
        int lowTens = 0, distinctPair = 0;
        for (int i = 0; i < 1000; ++i) {
            // raw is newest first, so draws[i] pairs with raw[999 - i]; for example draws[0]
            // matches raw[999].
            const QJsonObject o = raw.at(999 - i).toObject();
            QCOMPARE(draws[i].issue, o.value(u"issue"_qs).toString());
            QCOMPARE(draws[i].code, o.value(u"code"_qs).toString());
            QVERIFY(draws[i].openDateMs.has_value());
            if (i > 0)
                QVERIFY(*draws[i - 1].openDateMs < *draws[i].openDateMs);
            const QStringList d = draws[i].code.split(u',');
            QCOMPARE(d.size(), 5);
            // d[3] and d[4] are the fourth and fifth digits. lowTens and distinctPair are the
            // expected hit counts for the two runs below.
            lowTens += d[3].toInt() < 5 ? 1 : 0;
            distinctPair += d[3] != d[4] ? 1 : 0;
        }

        // 十 and 个 against every number whose 十 digit is below 5.
        QSet<QString> low;
        // 50 entries, from "00" to "49": every pair whose first digit is below 5, so the expected
        // direct hit count is lowTens.
        for (int t = 0; t < 5; ++t)
            for (int o = 0; o < 10; ++o)
                low << QString::number(t) + QString::number(o);
        const VerifyResult direct = VerifyEngine::run(draws, VerifyMode::direct, low, {3, 4});
        QCOMPARE(direct.totalPeriods, 1000);
        QCOMPARE(direct.hitPeriods, lowTens);
        QCOMPARE(direct.periods.first().issue, draws.first().issue);
        QCOMPARE(direct.periods.last().issue, draws.last().issue);
        QVERIFY(direct.maxHitStreak >= 1 && direct.maxMissStreak >= 1);

        // Every ascending pair: in mix mode all draws but the pairs hit.
        QSet<QString> ascending;
        // 55 entries (10 + 9 + … + 1), with a ≤ b, including doubles such as "33".
        for (int a = 0; a < 10; ++a)
            for (int b = a; b < 10; ++b)
                ascending << QString::number(a) + QString::number(b);
        const VerifyResult mix = VerifyEngine::run(draws, VerifyMode::mix, ascending, {3, 4});
        QCOMPARE(mix.hitPeriods, distinctPair);
        QCOMPARE(mix.missPeriods, 1000 - distinctPair);
    }

    // After a new draw, an unforced fetch of the same size must still end at the old last issue. A
    // forced fetch must end at the new one and still return 200 draws.
    void cachedUntilForced() {
        const History before = fetch(u"TXFFC"_qs, 200);
        QVERIFY(before.ok());
        const QJsonObject drawn =
            _backend->call("POST", u"/__test/draw"_qs, {{u"code"_qs, u"TXFFC"_qs}}).body.toObject();
        QVERIFY(drawn.value(u"ok"_qs).toBool());
        const QString newest = rawHistory(1).at(0).toObject().value(u"issue"_qs).toString();
        // Proves the draw really added a newer issue, so the cached comparison below means
        // something.
        QVERIFY(newest != before.value().last().issue);

        const History cached = fetch(u"TXFFC"_qs, 200);
        QCOMPARE(cached.value().last().issue, before.value().last().issue);
        const History forced = fetch(u"TXFFC"_qs, 200, FetchHistoryOptions::forced());
        QCOMPARE(forced.value().size(), 200);
        QCOMPARE(forced.value().last().issue, newest);
    }

    void dateRangeBoundsTheIssueDates() {
        const QString newest = rawHistory(1).at(0).toObject().value(u"issue"_qs).toString();
        // The first eight characters of an issue are read as yyyyMMdd, and the case fails early if
        // they are not a valid date.
        const QDate day = QDate::fromString(newest.left(8), u"yyyyMMdd"_qs);
        QVERIFY(day.isValid());
        // The range is the newest issue's day at both ends, with a limit far above one day's
        // draws. Each returned issue must carry that day's prefix, and the last must be the
        // newest.
        const History r = fetch(u"TXFFC"_qs, 5000, {day, day, true});
        QVERIFY(r.ok());
        QVERIFY(!r.value().isEmpty());
        for (const DrawRecord& d : r.value())
            QVERIFY2(d.issue.startsWith(newest.left(8)), qPrintable(d.issue));
        QCOMPARE(r.value().last().issue, newest);
    }

    void refusalsCarryTheServiceMessages() {
        // An unknown lottery code reaches the server as a 404, which the service turns into its
        // own failure type and message.
        const History unknown = fetch(u"NOPE"_qs, 10);
        QVERIFY(!unknown.ok());
        QCOMPARE(unknown.failure().type, VerifyService::failureType());
        QCOMPARE(unknown.failure().message, u"获取历史数据失败: HTTP 404"_qs);

        // Overrides the next history answer, only once, with a 200 whose body has ok false. The
        // fetch is forced so the cache cannot answer instead.
        _backend->call("POST", u"/__test/route"_qs,
                       {{u"path"_qs, u"/api/lottery/history/TXFFC"_qs},
                        {u"status"_qs, 200},
                        {u"body"_qs, u"{\"ok\":false}"_qs},
                        {u"times"_qs, 1}});
        const History refused = fetch(u"TXFFC"_qs, 10, FetchHistoryOptions::forced());
        QVERIFY(!refused.ok());
        QCOMPARE(refused.failure().message, u"后端返回异常"_qs);
    }
};

QTEST_GUILESS_MAIN(TestVerifyHistoryLive)
#include "tst_verify_history_live.moc"
