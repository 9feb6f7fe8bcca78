/*
 * Drives LotteryProvider against a scripted HTTP server and a hand-moved clock, so every poll,
 * retry and countdown can be stepped second by second. Fixture builds an ApiService over the
 * server, then start() creates the provider and waits until its first catalogue load and draw
 * fetch have landed. Tests then change the served body with serve(), fetch at once with poll(), or
 * move time with advance(), and count requests per path. Pushed draws enter through applyLiveDraw
 * and are checked against the same newDraw and lotteryDraw signals as polled ones. The last two
 * tests call ApiService directly to pin its failure messages and its empty-map case.
 */
#include "lottery/lottery_provider.h"
#include "memory_secret_store.h"
#include "net/http_client.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "scripted_http_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Reply = ScriptedHttpServer::Reply;

namespace {

// Two catalogue entries listed out of sort order: CQSSC has sort_order 1 yet comes second. TXFFC
// uses a 60 s interval and CQSSC uses 1200 s.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","interval_seconds":60,"sort_order":2},
 {"lottery_code":"CQSSC","name":"重庆时时彩","category":"时时彩","interval_seconds":1200,"sort_order":1}]})";

// Builds a latest-draws body in the two shapes the provider must read: TXFFC as an array of
// records keyed open_date, CQSSC as a single object keyed opendate. The arguments are spliced in
// unescaped, so they must not hold quotes.
QByteArray latest(const QByteArray& txIssue, const QByteArray& txCode, const QByteArray& cqIssue = "20260521-050") {
    return R"({"ok":true,"data":{"TXFFC":[{"issue":")" + txIssue + R"(","code":")" + txCode +
           R"(","open_date":"2026-05-21 10:00:00"}],"CQSSC":{"issue":")" + cqIssue +
           R"(","code":"9,8,7,6,5","opendate":"2026-05-21 09:40:00"}}})";
}

// Declaration order matters: members are destroyed in reverse, so lottery goes before api, and
// both go before the clock, secret store, server and network manager they were given.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    // Fixed at 12 s past the minute, which is 12 s after the served TXFFC open time; the 48-second
    // countdowns in the tests come from this.
    ManualClock clock{QDateTime(QDate(2026, 5, 21), QTime(10, 0, 12))};
    std::unique_ptr<ApiService> api;
    std::unique_ptr<LotteryProvider> lottery;
    // Left null unless a test wants the chosen lottery persisted; start() passes it to the
    // provider as it is.
    Preferences* prefs = nullptr;

    // Routes both endpoints before ApiService exists but does not create the provider, so a test
    // can reroute or set prefs first.
    Fixture(const QByteArray& meta = kMeta) {
        server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, meta));
        server.route("GET /api/lottery/latest", ScriptedHttpServer::json(200, latest("20260521-0600", "1,2,3,4,5")));
        api = std::make_unique<ApiService>(&nam, QUrl(server.baseUrl()), &secrets);
    }
    void start() {
        // Creating the provider starts its fetches; the two waits below cover both the catalogue
        // load and the first latest-draw poll.
        lottery = std::make_unique<LotteryProvider>(api.get(), &clock, prefs);
        QTRY_VERIFY(lottery->initialized());
        // The expected baseline depends on which lottery ended up selected, because a remembered
        // or fallback choice may be CQSSC rather than TXFFC.
        QTRY_COMPARE(lottery->currentIssue(), lottery->currentLotteryType() == u"腾讯分分彩"_qs
                                                  ? u"20260521-0600"_qs : u"20260521-050"_qs);
    }
    // Replaces only the latest route; every later latest request sees this body, and the meta
    // route is untouched.
    void serve(const QByteArray& body) { server.route("GET /api/lottery/latest", ScriptedHttpServer::json(200, body)); }
    // Counts by exact target match, so a request whose target carried a query string would not be
    // counted.
    int requestsTo(const QByteArray& path) const {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.target == path;
        return n;
    }
    int polls() const { return requestsTo("/api/lottery/latest"); }
    // Moves the injected clock, lets one tick see it and waits for what the tick started.
    void advance(int seconds) {
        clock.advanceMs(seconds * 1000LL);
        // One tick per advance: tests that need several deadlines to fire step the clock several
        // times instead of jumping by the sum.
        lottery->tick();
        QTRY_VERIFY(!lottery->busy());
    }
    // Builds a push for any lottery code; the fixed open time, one minute after the baseline draw,
    // is what later countdown checks measure from.
    LotteryDrawEvent pushed(const QString& lottery, const QString& issue, const QString& code = u"3,3,5,1,9"_qs) {
        return LotteryDrawEvent{lottery, issue, code, u"2026-05-21 10:01:00"_qs};
    }
    // Fetches directly rather than through a tick, so it works at any countdown. It waits for at
    // least one changed signal and then checks that a request really went out, so a fetch answered
    // without the network would fail here.
    void poll() {
        const auto before = server.requests().size();
        QSignalSpy changed(lottery.get(), &LotteryProvider::changed);
        lottery->fetchLatestData();
        QTRY_VERIFY(changed.count() >= 1);
        QVERIFY(server.requests().size() > before);
    }
};

} // namespace

class TestLotteryProvider : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows pin calcCountdown at 12 s past the minute. With an open time the result is the interval
    // minus the time since opening modulo the interval: 125 s ago at 60 s gives 60 − 5 = 55, and
    // exactly 60 s ago gives the full 60 rather than 0.
    void countdown_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("expected");
        const QDateTime now(QDate(2026, 5, 21), QTime(10, 0, 12));
        QTest::newRow("125 s ago") << now.addSecs(-125).toString(u"yyyy-MM-dd HH:mm:ss"_qs) << 60 << now << 55;
        // An open time in the future adds its lead, so 10 s ahead at 60 s gives 70. A T separator
        // is read as well as a space.
        QTest::newRow("10 s ahead") << now.addSecs(10).toString(u"yyyy-MM-ddTHH:mm:ss"_qs) << 60 << now << 70;
        QTest::newRow("exactly due") << now.addSecs(-60).toString(Qt::ISODate) << 60 << now << 60;
        // Without an open time the countdown aligns to the clock grid: 12 s into a 60 s slot gives
        // 48, and 12 s into a 300 s slot gives 288.
        QTest::newRow("no open time") << QString() << 60 << now << 48;
        QTest::newRow("no open time, 5 min") << QString() << 300 << now << 288;
        // Text that does not parse gives the whole interval, unlike a missing open time, which
        // aligns to the grid.
        QTest::newRow("unparsable") << u"昨天"_qs << 300 << now << 300;
        // An interval of 0 behaves like 60 and gives the same 48 as the first no-open-time row.
        QTest::newRow("interval below 1") << QString() << 0 << now << 48;
        // Fractions count: 125.5 s ago leaves 54.5 s, reported as 54.
        QTest::newRow("fraction") << now.addMSecs(-125500).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_qs) << 60 << now << 54;
        // A UTC string with a zone designator is read in its own zone, so 30 s before now gives 30
        // whatever the local offset.
        QTest::newRow("zone designator") << now.toUTC().addSecs(-30).toString(Qt::ISODate) << 60 << now << 30;
    }
    void countdown() {
        QFETCH(QString, open);
        QFETCH(int, interval);
        QFETCH(QDateTime, now);
        QFETCH(int, expected);
        QCOMPARE(LotteryProvider::calcCountdown(open, interval, now), expected);
    }

    // Walks newDraw through five cases: start, a newer issue, a repeat, two racing fetches, and a
    // draw with no code.
    void newDrawSignalling() {
        Fixture f;
        f.start();
        QSignalSpy draws(f.lottery.get(), &LotteryProvider::newDraw);
        QCOMPARE(draws.count(), 0); // the first poll after start is silent
        // These numbers come from the code string of the TXFFC baseline, the selected lottery.
        QCOMPARE(f.lottery->latestNumbers(), (QList<int>{1, 2, 3, 4, 5}));

        f.serve(latest("20260521-0601", "3,3,5,1,9"));
        f.poll();
        QCOMPARE(draws.count(), 1);
        QCOMPARE(draws.at(0).at(0).toString(), u"20260521-0601"_qs);
        QCOMPARE(draws.at(0).at(1).toString(), u"3,3,5,1,9"_qs);

        f.poll(); // same issue again
        QCOMPARE(draws.count(), 1);

        // Two overlapping polls bringing the same newer draw signal it once.
        f.serve(latest("20260521-0602", "0,0,0,0,1"));
        QSignalSpy changed(f.lottery.get(), &LotteryProvider::changed);
        // Both fetches are sent before either answer arrives. The second answer must count as
        // already known, even though both requests left while 0601 was current.
        f.lottery->fetchLatestData();
        f.lottery->fetchLatestData();
        // Two changed signals prove both answers were processed, so the single newDraw is not just
        // a lost reply.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(draws.count(), 2);

        // An empty code: issue moves on, numbers stay, nothing is signalled.
        f.serve(latest("20260521-0603", ""));
        f.poll();
        QCOMPARE(f.lottery->currentIssue(), u"20260521-0603"_qs);
        QCOMPARE(f.lottery->latestNumbers(), (QList<int>{0, 0, 0, 0, 1}));
        QCOMPARE(draws.count(), 2);
    }

    // Checks lotteryDraw, which carries name, issue and code for every catalogue lottery, not only
    // the selected one.
    void drawsOfEveryLotteryAreSignalled() {
        Fixture f;
        f.start(); // baseline: 腾讯分分彩 0600, 重庆时时彩 050
        QSignalSpy draws(f.lottery.get(), &LotteryProvider::lotteryDraw);
        auto seen = [&](const QString& lottery) {
            QStringList issues;
            for (const auto& d : draws)
                if (d.at(0).toString() == lottery)
                    issues << d.at(1).toString();
            return issues;
        };
        // One poll spanning two draws of the selected lottery and one of another.
        f.serve(R"({"ok":true,"data":{"TXFFC":[{"issue":"20260521-0602","code":"2,2,2,2,2"},
                   {"issue":"20260521-0601","code":"1,1,1,1,1"},{"issue":"20260521-0600","code":"1,2,3,4,5"}],
                   "CQSSC":{"issue":"20260521-051","code":"5,5,5,5,5"}}})");
        // The TXFFC list arrives newest first and includes the known 0600, which must be skipped.
        f.poll();
        QCOMPARE(seen(u"腾讯分分彩"_qs), (QStringList{u"20260521-0601"_qs, u"20260521-0602"_qs})); // oldest first
        QCOMPARE(seen(u"重庆时时彩"_qs), QStringList{u"20260521-051"_qs});
        // Each lotteryDraw carries three arguments: name, issue and code.
        QCOMPARE(draws.last().size(), 3);
        const auto cq = std::find_if(draws.begin(), draws.end(), [](const auto& d) { return d.at(0).toString() == u"重庆时时彩"_qs; });
        QCOMPARE(cq->at(2).toString(), u"5,5,5,5,5"_qs);

        f.poll(); // nothing new
        QCOMPARE(draws.count(), 3);

        // Another lottery selected: the first one's draws still arrive.
        f.lottery->changeLotteryType(u"重庆时时彩"_qs);
        // CQSSC is served at its already signalled 051, so only TXFFC's 0603 is new and the count
        // rises by one.
        f.serve(latest("20260521-0603", "3,3,3,3,3", "20260521-051"));
        f.poll();
        QCOMPARE(seen(u"腾讯分分彩"_qs).last(), u"20260521-0603"_qs);
        QCOMPARE(draws.count(), 4);
    }

    // A pushed draw takes the poll's road: the header for the selected lottery, the plans for
    // every lottery. Baseline: 腾讯分分彩 20260521-0600 (selected), 重庆时时彩 20260521-050.
    void liveDrawsTakeThePollsRoad_data() {
        // Each row pushes one draw onto the baseline and states where the header ends up, which
        // lotteryDraw signals fire and whether a poll follows.
        QTest::addColumn<QString>("lottery");
        QTest::addColumn<QString>("issue");
        QTest::addColumn<QString>("header");      // the selected lottery's issue afterwards
        QTest::addColumn<QStringList>("signalled"); // "lottery issue" of each lotteryDraw
        QTest::addColumn<bool>("polls");
        QTest::newRow("next of the selected") << u"TXFFC"_qs << u"20260521-0601"_qs << u"20260521-0601"_qs
                                              << QStringList{u"腾讯分分彩 20260521-0601"_qs} << false;
        QTest::newRow("next of another") << u"CQSSC"_qs << u"20260521-051"_qs << u"20260521-0600"_qs
                                         << QStringList{u"重庆时时彩 20260521-051"_qs} << false;
        QTest::newRow("already polled") << u"TXFFC"_qs << u"20260521-0600"_qs << u"20260521-0600"_qs << QStringList{} << false;
        QTest::newRow("older than polled") << u"TXFFC"_qs << u"20260521-0599"_qs << u"20260521-0600"_qs << QStringList{} << false;
        // 0603 skips 0601 and 0602, so the push alone signals nothing and exactly one poll is
        // sent.
        QTest::newRow("after a gap") << u"TXFFC"_qs << u"20260521-0603"_qs << u"20260521-0600"_qs << QStringList{} << true;
        // A code missing from the catalogue is ignored outright, with no signal and no poll.
        QTest::newRow("not in the catalogue") << u"HNFFC"_qs << u"20260521-0601"_qs << u"20260521-0600"_qs << QStringList{} << false;
    }
    void liveDrawsTakeThePollsRoad() {
        QFETCH(QString, lottery);
        QFETCH(QString, issue);
        QFETCH(QString, header);
        QFETCH(QStringList, signalled);
        QFETCH(bool, polls);
        Fixture f;
        f.start();
        QSignalSpy newDraws(f.lottery.get(), &LotteryProvider::newDraw);
        QSignalSpy draws(f.lottery.get(), &LotteryProvider::lotteryDraw);
        const int before = f.polls();
        // pushed() supplies the code 3,3,5,1,9 and a 10:01:00 open time, which the header checks
        // below expect.
        f.lottery->applyLiveDraw(f.pushed(lottery, issue));
        QTRY_VERIFY(!f.lottery->busy());
        // Only the gap row may poll; every other push must be handled without touching the server.
        QCOMPARE(f.polls(), before + (polls ? 1 : 0));
        QCOMPARE(f.lottery->currentIssue(), header);
        QStringList seen;
        for (const auto& d : draws)
            seen << d.at(0).toString() + u' ' + d.at(1).toString();
        QCOMPARE(seen, signalled);
        // newDraw fires only when the selected lottery's header moved, which in these rows is the
        // TXFFC next-issue case alone.
        const bool headerMoved = header != u"20260521-0600"_qs;
        QCOMPARE(newDraws.count(), headerMoved ? 1 : 0);
        if (headerMoved) {
            QCOMPARE(newDraws.first().at(1).toString(), u"3,3,5,1,9"_qs);
            QCOMPARE(f.lottery->latestNumbers(), (QList<int>{3, 3, 5, 1, 9}));
            QCOMPARE(f.lottery->latestOpenDate(), u"2026-05-21 10:01:00"_qs);
        }
    }

    // Whatever order pushes and polls arrive in, each draw is signalled once and the header
    // never steps back.
    void pushedAndPolledDrawsCountOnce() {
        Fixture f;
        f.start();
        QSignalSpy draws(f.lottery.get(), &LotteryProvider::lotteryDraw);
        f.lottery->applyLiveDraw(f.pushed(u"TXFFC"_qs, u"20260521-0601"_qs));
        f.lottery->applyLiveDraw(f.pushed(u"TXFFC"_qs, u"20260521-0601"_qs)); // the same push again
        f.lottery->applyLiveDraw(f.pushed(u"TXFFC"_qs, u"20260521-0602"_qs, u"0,0,0,0,1"_qs));
        QCOMPARE(draws.count(), 2);
        f.poll(); // answered before the draws: still serves 0600
        // The poll answering with 0600 must not pull the header back from the pushed 0602.
        QCOMPARE(f.lottery->currentIssue(), u"20260521-0602"_qs);
        QCOMPARE(f.lottery->latestNumbers(), (QList<int>{0, 0, 0, 0, 1}));
        f.lottery->applyLiveDraw(f.pushed(u"TXFFC"_qs, u"20260521-0603"_qs, u"4,4,4,4,4"_qs)); // still follows
        QCOMPARE(draws.count(), 3);
        f.serve(latest("20260521-0603", "4,4,4,4,4"));
        f.poll();
        // A poll confirming the already pushed 0603 adds nothing.
        QCOMPARE(draws.count(), 3);
        f.serve(latest("20260521-0604", "0,0,0,0,2"));
        f.poll();
        f.lottery->applyLiveDraw(f.pushed(u"TXFFC"_qs, u"20260521-0604"_qs, u"0,0,0,0,2"_qs)); // the push came late
        // 0604 was polled first and pushed later, and it is still counted once.
        QCOMPARE(draws.count(), 4);
        QStringList issues;
        for (const auto& d : draws)
            issues << d.at(1).toString();
        QCOMPARE(issues, (QStringList{u"20260521-0601"_qs, u"20260521-0602"_qs, u"20260521-0603"_qs, u"20260521-0604"_qs}));
        QCOMPARE(f.lottery->currentIssue(), u"20260521-0604"_qs);
    }

    // The countdown ran out and polls chase the draw; the push ends the chase, and only the
    // 30-second rhythm polls afterwards.
    void pushedDrawEndsTheChase() {
        Fixture f;
        f.start(); // 10:00:12, draw opened 10:00:00
        // 48 s on reaches the 10:01:00 countdown end, which starts the chase.
        f.advance(48);
        QVERIFY(f.lottery->chasingDraw());
        const int polls = f.polls();
        f.lottery->applyLiveDraw(f.pushed(u"TXFFC"_qs, u"20260521-0601"_qs));
        QVERIFY(!f.lottery->chasingDraw());
        QCOMPARE(f.lottery->countdown(), 60); // from the pushed open time, 10:01:00
        // Two 3-second steps stay well inside the 30-second rhythm, so any poll here would have to
        // come from a chase still running.
        f.advance(3);
        f.advance(3);
        QCOMPARE(f.polls(), polls);
    }

    // Switching reads draws already held, so the header fields change at once and nothing is
    // fetched or signalled.
    void switchingLotteriesNeverSignals() {
        Fixture f;
        f.start();
        QSignalSpy draws(f.lottery.get(), &LotteryProvider::newDraw);
        f.lottery->changeLotteryType(u"重庆时时彩"_qs);
        QCOMPARE(f.lottery->currentIssue(), u"20260521-050"_qs); // single object read as a list
        QCOMPARE(f.lottery->latestNumbers(), (QList<int>{9, 8, 7, 6, 5}));
        QCOMPARE(f.lottery->latestOpenDate(), u"2026-05-21 09:40:00"_qs);
        // The interval comes from the catalogue entry: 1200 for CQSSC.
        QCOMPARE(f.lottery->currentIntervalSeconds(), 1200);
        f.lottery->changeLotteryType(u"腾讯分分彩"_qs);
        QCOMPARE(f.lottery->currentIssue(), u"20260521-0600"_qs);
        QCOMPARE(draws.count(), 0);
        QCOMPARE(f.server.requests().size(), 2); // switching sends nothing
    }


    // The countdown running out fetches at once, then every few seconds until the next issue
    // shows up or the tries run out; afterwards only the 30-second rhythm polls.
    void countdownEndChasesTheNewDraw_data() {
        QTest::addColumn<int>("arrivesOnTry"); // 0: never
        QTest::newRow("first try") << 1;
        QTest::newRow("third try") << 3;
        QTest::newRow("never") << 0;
    }
    void countdownEndChasesTheNewDraw() {
        QFETCH(int, arrivesOnTry);
        Fixture f;
        f.start(); // 10:00:12, last draw opened 10:00:00, 60-second lottery
        QSignalSpy draws(f.lottery.get(), &LotteryProvider::newDraw);
        const int base = f.polls();
        // This leaves one second on the countdown. No poll is sent yet, because only reaching zero
        // starts the chase.
        f.advance(47);
        QCOMPARE(f.lottery->countdown(), 1);
        QCOMPARE(f.polls(), base);
        // If the draw never arrives the loop uses every allowed try; otherwise it stops on the try
        // that brings 0601.
        const int tries = arrivesOnTry ? arrivesOnTry : LotteryProvider::kChaseTries;
        for (int t = 1; t <= tries; ++t) {
            // The new body is served just before the try that should find it.
            if (t == arrivesOnTry)
                f.serve(latest("20260521-0601", "3,3,5,1,9"));
            if (t > 1) {
                f.advance(LotteryProvider::kChaseMs / 1000 - 1);
                QCOMPARE(f.polls(), base + t - 1);
            }
            f.advance(1);
            QCOMPARE(f.polls(), base + t);
        }
        // Either way the chase is over, whether the draw was found or the tries ran out.
        QVERIFY(!f.lottery->chasingDraw());
        QCOMPARE(draws.count(), arrivesOnTry ? 1 : 0);
        QCOMPARE(f.lottery->currentIssue(), arrivesOnTry ? u"20260521-0601"_qs : u"20260521-0600"_qs);
        // Six quiet seconds show that the chase has ended and that the regular rhythm is not yet
        // due.
        f.advance(3);
        f.advance(3);
        QCOMPARE(f.polls(), base + tries);
    }

    // Built without preferences. A failed catalogue is refetched 2 s after the first failure, then
    // after a pause doubled to 4 s, and never again once it has loaded.
    void catalogueRetriedWithBackOff() {
        Fixture f;
        f.server.route("GET /api/lottery/meta", ScriptedHttpServer::json(500, R"({"ok":false})"));
        f.lottery = std::make_unique<LotteryProvider>(f.api.get(), &f.clock);
        QTRY_VERIFY(f.lottery->initialized());
        QTRY_VERIFY(!f.lottery->busy());
        auto metaCalls = [&] { return f.requestsTo("/api/lottery/meta"); };
        QCOMPARE(f.lottery->catalogueState(), LotteryProvider::CatalogueState::Failed);
        QCOMPARE(metaCalls(), 1);
        f.advance(1);
        QCOMPARE(metaCalls(), 1);
        f.advance(1); // 2 s after the first failure
        QCOMPARE(metaCalls(), 2);
        f.advance(3); // the pause has doubled to 4 s
        QCOMPARE(metaCalls(), 2);
        f.server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        f.advance(1);
        QCOMPARE(metaCalls(), 3);
        QCOMPARE(f.lottery->catalogueState(), LotteryProvider::CatalogueState::Loaded);
        // The draw polled while the catalogue was missing now belongs to the selected lottery.
        QCOMPARE(f.lottery->currentIssue(), u"20260521-0600"_qs);
        QCOMPARE(f.lottery->latestNumbers(), (QList<int>{1, 2, 3, 4, 5}));
        // Ten more seconds bring no meta request, because retries stop once the catalogue is
        // loaded.
        f.advance(10);
        QCOMPARE(metaCalls(), 3);
    }

    void lotteryRememberedAcrossRuns_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("nextRun");
        QTest::newRow("in the catalogue") << u"重庆时时彩"_qs << u"重庆时时彩"_qs;
        // A name absent from the catalogue is not restored, so the next run falls back to TXFFC.
        QTest::newRow("gone from the catalogue") << u"北京时时彩"_qs << u"腾讯分分彩"_qs;
    }
    // The first provider is destroyed at the end of the inner block before the second is built, so
    // the second can only learn the choice from the preferences file.
    void lotteryRememberedAcrossRuns() {
        QFETCH(QString, chosen);
        QFETCH(QString, nextRun);
        // A fresh temporary directory keeps each row's preferences apart.
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(u"prefs.ini"_qs));
        {
            Fixture f;
            f.prefs = &prefs;
            f.start();
            f.lottery->changeLotteryType(chosen);
        }
        Fixture f;
        f.prefs = &prefs;
        f.start();
        QCOMPARE(f.lottery->currentLotteryType(), nextRun);
    }

    // The catalogue has no TXFFC, and the entry with sort_order 5 is selected over the one with 9;
    // start() then expects CQSSC's 050 as the baseline.
    void fallsBackToFirstKind() {
        Fixture f(R"({"ok":true,"data":[{"lottery_code":"CQSSC","name":"重庆时时彩","sort_order":5},
                                        {"lottery_code":"X","name":"新疆时时彩","sort_order":9}]})");
        f.start();
        QCOMPARE(f.lottery->currentLotteryType(), u"重庆时时彩"_qs);
    }

    // The only catalogue entry lacks lottery_code and gives daily_periods as text. The catalogue
    // is asserted not to load, and the provider keeps TXFFC with placeholder header values.
    void catalogueFailureKeepsDefaults() {
        Fixture f(R"({"ok":true,"data":[{"name":"坏","daily_periods":"1440"}]})");
        f.lottery = std::make_unique<LotteryProvider>(f.api.get(), &f.clock);
        QTRY_VERIFY(f.lottery->initialized());
        // There is no state to wait for here, so a short fixed wait lets pending fetches settle
        // before the checks.
        QTest::qWait(100);
        QVERIFY(!f.api->catalogue().isLoaded());
        QCOMPARE(f.lottery->currentLotteryType(), u"腾讯分分彩"_qs);
        QCOMPARE(f.lottery->currentIssue(), u"----"_qs);
        QCOMPARE(f.lottery->latestNumbers(), (QList<int>{0, 0, 0, 0, 0}));
        QCOMPARE(f.lottery->countdown(), 48); // 60-second default at 12 s past the minute
    }

    // The callback has run before loadMeta returns, which shows the answer came from the catalogue
    // already held.
    void catalogueLoadedOnce() {
        Fixture f;
        f.start();
        bool done = false;
        f.api->loadMeta(nullptr, [&](const Result<QList<LotteryMeta>>& r) {
            QVERIFY(r);
            QCOMPARE(r.value().size(), 2);
            done = true;
        });
        QVERIFY(done); // answered from memory, no request
        int metaRequests = 0;
        for (const auto& r : f.server.requests())
            metaRequests += r.target == "/api/lottery/meta";
        QCOMPARE(metaRequests, 1);
    }

    // Negative statuses select transport failures: -1 stalls past the receive timeout, -2 targets
    // a refused port, and -3 closes the connection. A 200 with ok false, or a body that is not an
    // object, reports like an HTTP error with its status.
    void latestFailureMessages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << 500 << QByteArray(R"({"ok":false})") << u"开奖数据接口异常: HTTP 500"_qs;
        QTest::newRow("ok false") << 200 << QByteArray(R"({"ok":false})") << u"开奖数据接口异常: HTTP 200"_qs;
        QTest::newRow("array body") << 200 << QByteArray("[]") << u"开奖数据接口异常: HTTP 200"_qs;
        QTest::newRow("stall") << -1 << QByteArray() << u"服务器响应超时"_qs;
        QTest::newRow("refused") << -2 << QByteArray() << u"网络连接失败，请检查网络"_qs;
        QTest::newRow("closed") << -3 << QByteArray() << u"网络异常 (unknown)"_qs;
    }
    void latestFailureMessages() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        Reply reply = ScriptedHttpServer::json(status, body);
        if (status == -1)
            reply.mode = Reply::Mode::Stall;
        if (status == -3)
            reply.mode = Reply::Mode::Close;
        server.setDefault(reply);
        const QString base = status == -2 ? QStringLiteral("http://127.0.0.1:%1").arg(ScriptedHttpServer::refusedPort())
                                          : server.baseUrl();
        ApiService api(&nam, QUrl(base), nullptr);
        auto settings = api.http()->settings();
        // A 300 ms receive timeout makes the stall row fail well within the 10 s wait below.
        settings.receiveTimeoutMs = 300;
        api.http()->setSettings(settings);
        std::optional<Result<ApiService::DrawMap>> got;
        api.getLotteryData(nullptr, [&](const Result<ApiService::DrawMap>& r) { got = r; });
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 10000);
        QVERIFY(!got->ok());
        QCOMPARE(got->failure().message, message);
        // Every failure carries the same type, whatever its cause.
        QCOMPARE(got->failure().type, ApiService::failureType());
    }

    // A data field holding an array instead of an object still counts as success, just with no
    // draws.
    void dataNotAnObjectGivesEmptyMap() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        server.setDefault(ScriptedHttpServer::json(200, R"({"ok":true,"data":[1,2]})"));
        ApiService api(&nam, QUrl(server.baseUrl()), nullptr);
        std::optional<Result<ApiService::DrawMap>> got;
        api.getLotteryData(nullptr, [&](const Result<ApiService::DrawMap>& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->ok());
        QVERIFY(got->value().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLotteryProvider)
#include "tst_lottery_provider.moc"
