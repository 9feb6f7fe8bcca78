/*
 * Drives a PlannerProvider and its PlannerService against a scripted local HTTP server, with a
 * manual clock and an in-memory secret store, and checks what the provider shows. Each test builds
 * its own Fixture, which routes the planner list to three canned planners; most tests call load
 * first so the provider holds that list before events are fed in. Server behaviour is changed by
 * rerouting a path, and sent requests are read back from the server's log to count list fetches
 * and to inspect query strings and headers. Timing tests rely on QTRY macros and qWait spinning
 * the event loop so that replies and debounce timers can run.
 */
#include "memory_secret_store.h"
#include "net/socket_service.h"
#include "planners/planner_provider.h"
#include "planners/planner_service.h"
#include "platform/clock.h"
#include "scripted_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

namespace {

// Every planner built here starts with 10 emits, 4 hits, a hit streak of 3 and a running emission
// numbered 100 + id in lottery TXFFC, so planner 1 shows emission 101 and planner 2 emission 102;
// the event tests below count from these figures.
QJsonObject plannerJson(int id, const QString& colour = u"gray"_qs, bool subscribed = false, const QString& type = u"algorithm"_qs) {
    return {{u"id"_qs, id},
            {u"name"_qs, u"计划师%1"_qs.arg(id)},
            {u"type"_qs, type},
            {u"playType"_qs, u"二星直选"_qs},
            {u"colorState"_qs, colour},
            {u"isSubscribed"_qs, subscribed},
            {u"stats"_qs, QJsonObject{{u"totalEmit"_qs, 10}, {u"totalHit"_qs, 4}, {u"currentStreak"_qs, 3},
                                      {u"currentStreakIsHit"_qs, true}, {u"hitRate"_qs, 0.4}}},
            {u"latestEmission"_qs, QJsonObject{{u"id"_qs, 100 + id}, {u"lotteryCode"_qs, u"TXFFC"_qs},
                                               {u"startIssue"_qs, u"20260521-0001"_qs}, {u"status"_qs, u"inProgress"_qs}}}};
}

// Wraps planners in the success envelope the list endpoint answers with: ok set to true and the
// array under data.
QByteArray listBody(const QJsonArray& planners) {
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, planners}}).toJson(QJsonDocument::Compact);
}

// Members are built in declaration order, so server and secrets exist before service reads the
// server's base URL and takes the store, and service and clock exist before provider takes their
// addresses; reordering them would hand a constructor an object not yet built.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    ManualClock clock{QDateTime(QDate(2026, 5, 21), QTime(10, 0))};
    PlannerService service{&nam, QUrl(server.baseUrl()), &secrets};
    PlannerProvider provider{&service, nullptr, &clock};

    Fixture() {
        // The default list: planner 1 gray and of type algorithm, planner 2 red and subscribed,
        // planner 3 green and of type ai. Tests that need another answer reroute the same path
        // after this.
        server.route("GET /api/planners", ScriptedHttpServer::json(200, listBody({plannerJson(1), plannerJson(2, u"red"_qs, true),
                                                                                 plannerJson(3, u"green"_qs, false, u"ai"_qs)})));
    }
    // Waits, with the event loop running, until the reply is handled, so callers can read
    // planners() without racing the request.
    void load(const QString& code = u"TXFFC"_qs) {
        provider.setFilter(code, u"二星直选"_qs);
        QTRY_VERIFY(!provider.isLoading());
    }
    // Counts list fetches only, with or without a query string; subscribe and emissions paths
    // continue with a slash and so are left out.
    int listRequests() const {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.target.startsWith("/api/planners?") || r.target == "/api/planners";
        return n;
    }
    // Builds a verified event for one planner; emissionId keeps its default, and
    // verifiedEventsCountOncePerEmission sets it itself.
    PlannerVerifiedEvent verified(int id, const QString& status, bool hit, int period = 1, const QString& code = u"TXFFC"_qs) {
        PlannerVerifiedEvent e;
        e.plannerId = id;
        e.lotteryCode = code;
        e.status = status;
        e.isHit = hit;
        e.currentPeriodIndex = period;
        return e;
    }
};

} // namespace

class TestPlannerProvider : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filterChangesAndModes() {
        Fixture f;
        f.load();
        QCOMPARE(f.provider.planners().size(), 3);
        QVERIFY(f.server.requests().last().target.contains("lotteryCode=TXFFC"));
        f.provider.setFilter(u"TXFFC"_qs, u"二星直选"_qs); // unchanged in filter mode: nothing sent
        // Gives a request, if one were sent, time to reach the server before counting.
        QTest::qWait(50);
        QCOMPARE(f.listRequests(), 1);
        f.provider.enterMyFavorites();
        QTRY_COMPARE(f.listRequests(), 2);
        QVERIFY(f.server.requests().last().target.contains("subscribed=1"));
        // Favourites asks for subscribed planners of every lottery, so the lottery filter leaves
        // the query.
        QVERIFY(!f.server.requests().last().target.contains("lotteryCode"));
        QTRY_VERIFY(!f.provider.isLoading());
        f.provider.setFilter(u"TXFFC"_qs, u"二星直选"_qs); // same filter from favourites: reloads
        QTRY_COMPARE(f.listRequests(), 3);
        QVERIFY(!f.provider.isMyFavorites());
        // The server still answers all three planners here, so the single ai planner left is
        // picked on this side, not by the query.
        f.provider.enterAiMode();
        QTRY_COMPARE(f.listRequests(), 4);
        QTRY_VERIFY(!f.provider.isLoading());
        QCOMPARE(f.provider.planners().size(), 1); // only type "ai"
        QVERIFY(f.provider.planners().first().isAi());
    }

    // A mode change while the previous mode's list is still on its way: the late answer
    // neither replaces the new list nor ends the loading state.
    void lateAnswerOfAnEarlierModeIsDropped() {
        Fixture f;
        auto slow = [](const QJsonArray& list, int ms) {
            auto r = ScriptedHttpServer::json(200, listBody(list));
            r.delayMs = ms;
            return r;
        };
        // The favourites answer comes after 200 ms and the AI answer after 700 ms, so the older
        // request is answered first.
        f.server.route("GET /api/planners", slow({plannerJson(1), plannerJson(2)}, 200));
        f.provider.enterMyFavorites();
        // Rerouting only once the first request is logged keeps the two requests on different
        // answers.
        QTRY_COMPARE(f.listRequests(), 1);
        f.server.route("GET /api/planners", slow({plannerJson(5, u"red"_qs, false, u"ai"_qs)}, 700));
        f.provider.enterAiMode();
        QTRY_COMPARE(f.listRequests(), 2);
        QTest::qWait(400); // the favourites answer has arrived
        QVERIFY(f.provider.isLoading());
        QVERIFY(f.provider.planners().isEmpty());
        QTRY_VERIFY(!f.provider.isLoading());
        QCOMPARE(f.provider.planners().size(), 1);
        QCOMPARE(f.provider.planners().first().id, 5);
    }

    void brokenListKeepsTheOldOne() {
        Fixture f;
        f.load();
        // Planner 9 without an id makes the whole reply invalid: planner 8, though well formed, is
        // not taken either, and the three loaded planners stay.
        QJsonObject noId = plannerJson(9);
        noId.remove(u"id"_qs);
        f.server.route("GET /api/planners", ScriptedHttpServer::json(200, listBody({plannerJson(8), noId})));
        f.provider.refresh();
        QTRY_VERIFY(!f.provider.isLoading());
        QVERIFY(f.provider.error().has_value());
        QVERIFY(f.provider.error()->startsWith(u"加载失败: "_qs));
        QCOMPARE(f.provider.planners().size(), 3);
        // An HTTP 401 gets its own message instead of the generic load-failure prefix.
        f.server.route("GET /api/planners", ScriptedHttpServer::json(401, R"({"ok":false})"));
        f.provider.refresh();
        QTRY_VERIFY(!f.provider.isLoading());
        QCOMPARE(f.provider.error().value_or(QString()), u"未登录或登录已过期"_qs);
    }

    // Each row starts from planner 1's fixture stats: 10 emits, 4 hits, a streak of 3 hits. A win
    // lifts the streak to 4 and hits to 5; the non-hit rows set a streak of 1 that is not a hit
    // and leave hits at 4. An in-progress result colours by period, red at 1 and yellow at 2.
    void verifiedColoursAndStreaks_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hit");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("streak");
        QTest::addColumn<bool>("streakIsHit");
        QTest::addColumn<int>("totalHit");
        QTest::newRow("in progress 1") << u"inProgress"_qs << false << 1 << int(PlannerColorState::red) << 1 << false << 4;
        QTest::newRow("in progress 2") << u"inProgress"_qs << false << 2 << int(PlannerColorState::yellow) << 1 << false << 4;
        QTest::newRow("win after 3 hits") << u"win"_qs << true << 1 << int(PlannerColorState::green) << 4 << true << 5;
        QTest::newRow("lose after 3 hits") << u"lose"_qs << false << 3 << int(PlannerColorState::green) << 1 << false << 4;
    }
    void verifiedColoursAndStreaks() {
        QFETCH(QString, status);
        QFETCH(bool, hit);
        QFETCH(int, period);
        QFETCH(int, colour);
        QFETCH(int, streak);
        QFETCH(bool, streakIsHit);
        QFETCH(int, totalHit);
        Fixture f;
        f.load();
        f.provider.handleVerified(f.verified(1, status, hit, period));
        const Planner p = *f.provider.plannerById(1);
        QCOMPARE(int(p.colorState), colour);
        QCOMPARE(p.stats.currentStreak, streak);
        QCOMPARE(p.stats.currentStreakIsHit, streakIsHit);
        QCOMPARE(p.stats.totalHit, totalHit);
        QCOMPARE(p.latestEmission->status, status);
        QCOMPARE(p.latestEmission->currentPeriodIndex, period);
        // Emits stay at 10, so the rate is hits over 10: 5 / 10 = 0.5 after the win, 4 / 10 = 0.4
        // otherwise.
        QCOMPARE(p.stats.hitRate, totalHit / 10.0);
    }

    void zeroEmitsGiveZeroRate() {
        Fixture f;
        QJsonObject p = plannerJson(5);
        // Replacing stats with an object holding only totalEmit 0 means the win below has zero
        // emits to divide by; the rate must come out as 0.0.
        p.insert(u"stats"_qs, QJsonObject{{u"totalEmit"_qs, 0}});
        f.server.route("GET /api/planners", ScriptedHttpServer::json(200, listBody({p})));
        f.load();
        f.provider.handleVerified(f.verified(5, u"win"_qs, true));
        QCOMPARE(f.provider.plannerById(5)->stats.hitRate, 0.0);
    }

    void eventsFilteredByLotteryExceptInFavourites() {
        Fixture f;
        f.load();
        // Filter mode is TXFFC, so a result for another lottery is ignored and planner 1 keeps the
        // gray it loaded with.
        f.provider.handleVerified(f.verified(1, u"win"_qs, true, 1, u"OTHER"_qs));
        QCOMPARE(int(f.provider.plannerById(1)->colorState), int(PlannerColorState::gray));
        PlannerEmitEvent emit;
        emit.plannerId = 1;
        emit.emission = {{u"id"_qs, 555}, {u"lotteryCode"_qs, u"OTHER"_qs}, {u"startIssue"_qs, u"20260521-0100"_qs}};
        // Likewise an emission for another lottery leaves emission 101 in place.
        f.provider.handleEmit(emit);
        QCOMPARE(f.provider.plannerById(1)->latestEmission->id, 101);
        // The route is unchanged, so favourites loads the same three planners.
        f.provider.enterMyFavorites();
        QTRY_VERIFY(!f.provider.isLoading());
        f.provider.handleEmit(emit); // favourites: every lottery counts
        const Planner p = *f.provider.plannerById(1);
        QCOMPARE(p.latestEmission->id, 555);
        QCOMPARE(int(p.colorState), int(PlannerColorState::red));
        QCOMPARE(p.lastEmitIssue.value_or(QString()), u"20260521-0100"_qs);
        QCOMPARE(p.lastEmitAt.value(), f.clock.now()); // no emittedAt: now
        // An emission with no lottery code is dropped even in favourites, so planner 2 keeps
        // emission 102.
        PlannerEmitEvent noLottery;
        noLottery.plannerId = 2;
        noLottery.emission = {{u"id"_qs, 777}};
        f.provider.handleEmit(noLottery);
        QCOMPARE(f.provider.plannerById(2)->latestEmission->id, 102);
    }

    void burstGivesOneNotification() {
        Fixture f;
        f.load();
        QSignalSpy changed(&f.provider, &PlannerProvider::changed);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10; ++i) {
            // Events rotate over planners 1 to 3 with rising periods; no notification is expected
            // during the 150 ms burst, only one after it.
            f.provider.handleVerified(f.verified(1 + i % 3, u"inProgress"_qs, false, 2 + i));
            QTest::qWait(15); // ten events within 150 ms
        }
        const qint64 lastEvent = t.elapsed();
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        // The signal must come no earlier than the debounce delay after the last event, with 20 ms
        // allowed for timer slack.
        QVERIFY(t.elapsed() - lastEvent >= PlannerProvider::kNotifyDebounceMs - 20);
        // A further 300 ms shows the burst left no second notification pending.
        QTest::qWait(300);
        QCOMPARE(changed.count(), 1);
    }

    void steadyStreamStillNotifies() {
        Fixture f;
        f.load();
        QSignalSpy changed(&f.provider, &PlannerProvider::changed);
        QElapsedTimer t;
        t.start();
        // An event every 100 ms for 2.5 s: the debounce alone would never fire.
        for (int i = 0; t.elapsed() < 2500; ++i) {
            f.provider.handleVerified(f.verified(1, u"inProgress"_qs, false, 2 + i));
            QTest::qWait(100);
        }
        // Two or three notifications in 2.5 s mean the provider still notifies while events keep
        // coming, yet far less often than once per event.
        QVERIFY2(changed.count() >= 2, qPrintable(QString::number(changed.count())));
        QVERIFY(changed.count() <= 3);
    }

    // Events name their emission; a repeated or late one changes nothing. "101:win:3" is
    // emission 101 won at period 3; A and B are two states of planner 1's running emission 101.
    void verifiedEventsCountOncePerEmission_data() {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("totalHit");
        const QString a = u"101:inProgress:2"_qs, b = u"101:win:3"_qs;
        QTest::newRow("A, B, A") << QStringList{a, b, a}.join(u' ') << u"win"_qs << 3
                                 << int(PlannerColorState::green) << 5;
        // Forty events of one emission still add a single hit: 4 becomes 5.
        QTest::newRow("A, B twenty times") << QStringList(20, a + u' ' + b).join(u' ') << u"win"_qs << 3
                                           << int(PlannerColorState::green) << 5;
        // Period 2 arriving after period 3 of the same emission is stale: the period stays at 3,
        // the colour yellow and hits at 4.
        QTest::newRow("an earlier period after a later one")
            << u"101:inProgress:3 101:inProgress:2"_qs << u"inProgress"_qs << 3 << int(PlannerColorState::yellow) << 4;
        // Emission 99 is older than 101; its win counts once into the hits, 4 to 5, but the shown
        // emission stays as loaded, in progress and gray.
        QTest::newRow("an older emission's result leaves the one shown")
            << u"99:win:1 99:win:1"_qs << u"inProgress"_qs << 1 << int(PlannerColorState::gray) << 5;
    }
    void verifiedEventsCountOncePerEmission() {
        QFETCH(QString, events);
        QFETCH(QString, status);
        QFETCH(int, period);
        QFETCH(int, colour);
        QFETCH(int, totalHit);
        Fixture f;
        f.load();
        // Each word is id:status:period, and only a win status counts as a hit.
        for (const QString& text : events.split(u' ')) {
            const QStringList part = text.split(u':');
            PlannerVerifiedEvent e = f.verified(1, part[1], part[1] == u"win"_qs, part[2].toInt());
            e.emissionId = part[0].toInt();
            f.provider.handleVerified(e);
        }
        const Planner p = *f.provider.plannerById(1);
        QCOMPARE(p.latestEmission->status, status);
        QCOMPARE(p.latestEmission->currentPeriodIndex, period);
        QCOMPARE(int(p.colorState), colour);
        QCOMPARE(p.stats.totalHit, totalHit);
        // Hits counted more than once against 10 emits would push the rate above 1.
        QVERIFY(p.stats.hitRate <= 1.0);
    }

    void subscribeUpdatesTheCopy() {
        Fixture f;
        f.load();
        f.server.route("POST /api/planners/1/subscribe", ScriptedHttpServer::json(200, R"({"ok":true})"));
        // Planner 2's unsubscribe is answered with 404, so it fails.
        f.server.route("DELETE /api/planners/2/subscribe", ScriptedHttpServer::json(404, R"({"ok":false})"));
        std::optional<bool> ok;
        f.provider.subscribe(1, [&](bool r, const QString&) { ok = r; });
        QTRY_VERIFY(ok.has_value());
        QVERIFY(*ok);
        QVERIFY(f.provider.plannerById(1)->isSubscribed);
        ok.reset();
        f.provider.unsubscribe(2, [&](bool r, const QString&) { ok = r; });
        QTRY_VERIFY(ok.has_value());
        QVERIFY(!*ok);
        QVERIFY(f.provider.plannerById(2)->isSubscribed); // unchanged
        QCOMPARE(f.provider.error().value_or(QString()), u"计划师不存在"_qs);
        // Planner 1 is now subscribed and planner 2 stayed so, which leaves two of the three after
        // the toggle.
        f.provider.toggleShowOnlySubscribed();
        QCOMPARE(f.provider.filteredPlanners().size(), 2);
    }

    void emissionsSnakeCaseAndLenientColumns() {
        Fixture f;
        // numbers and positions arrive as JSON text in the first row, as arrays in the second.
        const QJsonObject first{{u"id"_qs, 1}, {u"lottery_code"_qs, u"TXFFC"_qs}, {u"start_issue"_qs, u"a-0001"_qs},
                                {u"end_issue"_qs, u"a-0003"_qs}, {u"numbers"_qs, u"[\"12\",34]"_qs},
                                {u"positions"_qs, u"[[3,4],\"x\",[0,\"1\"]]"_qs}, {u"total_periods"_qs, 3},
                                {u"total_bets"_qs, 20}, {u"status"_qs, u"win"_qs}, {u"current_period_index"_qs, 2},
                                {u"win_at_period"_qs, 2}, {u"win_code"_qs, u"1,2,3,4,5"_qs},
                                {u"emitted_at"_qs, u"2026-05-21T10:00:00"_qs}};
        const QJsonObject second{{u"id"_qs, 2}, {u"numbers"_qs, QJsonArray{u"1"_qs}}, {u"positions"_qs, QJsonArray{QJsonArray{0, 1}}}};
        const QJsonObject body{{u"ok"_qs, true}, {u"data"_qs, QJsonArray{first, second}},
                               {u"todayStats"_qs, QJsonObject{{u"todayEmit"_qs, 5}, {u"todayHit"_qs, 2}, {u"hitRate"_qs, 0.4}}}};
        f.server.route("GET /api/planners/4/emissions", ScriptedHttpServer::json(200, QJsonDocument(body).toJson()));
        // The token is stored before the call; the request below must carry it as a Bearer header.
        f.secrets.values.insert(u"auth_token"_qs, u"tok-4"_qs);
        std::optional<Result<EmissionsResult>> got;
        f.service.emissions(4, u"TXFFC"_qs, nullptr, [&](const Result<EmissionsResult>& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->ok());
        const auto& e = got->value().data.first();
        // The number 34 comes out as the text "34"; among the positions the "x" entry is dropped
        // and "1" becomes 1.
        QCOMPARE(e.numbers, (QStringList{u"12"_qs, u"34"_qs}));
        QCOMPARE(e.positions, (QList<QList<int>>{{3, 4}, {0, 1}}));
        QVERIFY(e.isWin());
        QCOMPARE(e.winAtPeriod, 2);
        QVERIFY(e.emittedAt.has_value());
        QCOMPARE(got->value().todayStats->todayHit, 2);
        // limit=50 is sent even though the call names no limit.
        QVERIFY(f.server.requests().last().target.contains("limit=50"));
        // An AI planner's emissions are served to its owner only.
        QCOMPARE(f.server.requests().last().headers.value("authorization"), QByteArray("Bearer tok-4"));
    }

    void hitRateAndShortIssueTexts() {
        PlannerStats s;
        s.hitRate = 0.4567;
        // One decimal place: 0.4567 rounds to 45.7%.
        QCOMPARE(s.hitRatePercent(), u"45.7%"_qs);
        // Out of range from the server is unknown, not a twenty-digit percentage.
        for (double bad : {9.223372036854776e18, 1.059, -0.1, std::nan("")}) {
            s.hitRate = bad;
            QCOMPARE(s.hitRatePercent(), u"—"_qs);
        }
        s.hitRate = 1.0;
        QCOMPARE(s.hitRatePercent(), u"100.0%"_qs);
        // The part after the dash is kept; text without a dash comes back unchanged.
        QCOMPARE(PlannerText::shortIssue(u"20260521-0957"_qs), u"0957"_qs);
        QCOMPARE(PlannerText::shortIssue(u"第五期"_qs), u"第五期"_qs);
        // Entries are position:digit; digits are grouped per position in order, position 0
        // labelled 万 and 4 labelled 个, and entries that do not parse, such as x and a:1, are
        // skipped.
        QCOMPARE(PlannerText::positionDigitLines({u"0:1"_qs, u"0:3"_qs, u"4:7"_qs, u"4:8"_qs, u"x"_qs, u"a:1"_qs}),
                 (QStringList{u"万：1 3"_qs, u"个：7 8"_qs}));
        // Position entries give one line per position; plain numbers are joined by spaces.
        QCOMPARE(PlannerText::copyText({u"0:1"_qs, u"4:7"_qs}), u"万：1\n个：7"_qs);
        QCOMPARE(PlannerText::copyText({u"12"_qs, u"34"_qs}), u"12 34"_qs);
        // A position with no label falls back to its number.
        QCOMPARE(PlannerText::positionName(7), u"7"_qs);
    }
};

QTEST_GUILESS_MAIN(TestPlannerProvider)
#include "tst_planner_provider.moc"
