/*
 * Tests the alert rules and the alert center that turns them into desktop notices and a stored
 * record. AlertRules are plain functions that compare plan lists before and after a change, scan
 * draw history for long misses, and build draw and planner notices, each filtered by
 * AlertSettings. AlertCenter holds settings, a clock and a notifier, and feeds plan changes, draws
 * and planner emissions through those rules. It remembers alert keys in an AlertLog kept in
 * preferences so an event is told only once, even after a restart. It records but does not show
 * alerts in quiet hours and folds more than six new alerts into one summary.
 */
#include "alerts/alert_center.h"
#include "fake_notifier.h"
#include "alerts/alert_rules.h"
#include "lottery/issue_calculator.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "test_stores.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kTx = u"腾讯分分彩"_s;

// A 定位胆 plan on 万 = 3 over `periods` issues, with one result per hit flag given.
PlanRecord plan(const QString& id, const QList<bool>& hits, int periods = 5) {
    PlanRecord p;
    p.id = id;
    p.lotteryType = kTx;
    p.playType = u"定位胆"_s;
    p.startIssue = u"20260521-0001"_s;
    // The last issue lies periods - 1 steps after the start, so a 3-period plan from 0001 ends at
    // 0003, the issue its loss notice names.
    p.endIssue = IssueCalculator::addPeriod(p.startIssue, periods - 1, 1440);
    p.totalPeriods = periods;
    p.selectedNumbers = {{0, {3}}};
    p.unitCost = 2;
    p.odds = 19.8;
    p.totalBets = 1;
    // Each period costs unitCost times its multiplier for the single bet, so losing three periods
    // costs 2 × (1 + 2 + 4) = 14, the loss the notice reports.
    p.multipliers = {1, 2, 4, 8, 16};
    for (int i = 0; i < hits.size(); ++i) {
        const QString issue = IssueCalculator::addPeriod(p.startIssue, i, 1440);
        // A hit draws 3 on the first position, matching the selection; a miss draws 1 there.
        p.periodResults << PeriodResult{issue, hits[i] ? u"3,0,0,0,0"_s : u"1,0,0,0,0"_s, hits[i], p.multipliers[i]};
    }
    // A running plan points at the period after its last result; a win stops at the hit period and
    // a full run of misses at the last period.
    p.currentPeriodIndex = int(hits.size()) + 1;
    // Only the last flag decides: a hit marks a win, a full set of misses a loss, anything else
    // stays running.
    if (!hits.isEmpty() && hits.last()) {
        p.status = u"win"_s;
        p.winAtPeriod = int(hits.size());
        p.winCode = p.periodResults.last().code;
        p.currentPeriodIndex = int(hits.size());
    } else if (hits.size() == periods) {
        p.status = u"lose"_s;
        p.currentPeriodIndex = periods;
    }
    return p;
}

// Draws of one digit on every position: `lead` draws of 7, then 7 stays away for `longest`
// draws, comes once, and stays away for `run` draws again (the other digits take turns).
QList<DrawRecord> sevenHistory(int lead, int longest, int run) {
    // sevenHistory(70, 30, 30) gives 70 + 30 + 1 + 30 = 131 draws whose longest gap of 7 is 30,
    // the figures the omission notice quotes.
    QList<int> digits(lead, 7);
    const QList<int> others{0, 1, 2, 3, 4, 5, 6, 8, 9};
    // Cycling through the nine other digits keeps 7 absent while the filler changes from draw to
    // draw.
    for (int i = 0; i < longest; ++i)
        digits << others[i % others.size()];
    digits << 7;
    for (int i = 0; i < run; ++i)
        digits << others[i % others.size()];
    QList<DrawRecord> out;
    for (int i = 0; i < digits.size(); ++i) {
        const QString d = QString::number(digits[i]);
        // The same digit on all five positions, so every position shows the same omission pattern.
        out << DrawRecord{IssueCalculator::addPeriod(u"20260521-0001"_s, i, 1440),
                          QStringList(5, d).join(u','), std::nullopt};
    }
    return out;
}

AlertSettings following(const QString& lottery = kTx) {
    AlertSettings s;
    s.followedLotteries = {lottery};
    return s;
}

QStringList titles(const QList<Alert>& alerts) {
    QStringList out;
    for (const Alert& a : alerts)
        out << a.title;
    return out;
}

// A center over fresh preferences, a clock at noon and a fake notifier.
struct Center {
    TestStores dir;
    std::unique_ptr<Preferences> prefs = dir.makePreferences();
    ManualClock clock{QDateTime(QDate(2026, 5, 21), QTime(12, 0))};
    FakeNotifier notifier;
    // Declared last so make() runs after prefs, clock and notifier exist; make() also builds a
    // second center over the same preferences, as after a restart.
    std::unique_ptr<AlertCenter> center = make();

    std::unique_ptr<AlertCenter> make() {
        auto c = std::make_unique<AlertCenter>(prefs.get(), &clock);
        c->setNotifier(&notifier);
        return c;
    }
};

// Numbers are position:digit pairs; the planner notice groups them by position, 0:1 and 0:3 under
// the first position and 2:5 under the third.
PlannerEmission emission(qint64 id) {
    PlannerEmission e;
    e.id = id;
    e.lotteryCode = u"TXFFC"_s;
    e.startIssue = u"20260521-0958"_s;
    e.endIssue = u"20260521-0960"_s;
    e.numbers = {u"0:1"_s, u"0:3"_s, u"2:5"_s};
    return e;
}

} // namespace

class TestAlerts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void planRules_data() {
        QTest::addColumn<QList<PlanRecord>>("before");
        QTest::addColumn<QList<PlanRecord>>("after");
        QTest::addColumn<int>("missStreak"); // 0: the rule off
        QTest::addColumn<bool>("results");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        QTest::newRow("won") << QList{plan(u"a"_s, {false})} << QList{plan(u"a"_s, {false, true})} << 3 << true
                             << QStringList{u"计划中奖"_s};
        QTest::newRow("lost") << QList{plan(u"a"_s, {false, false}, 3)} << QList{plan(u"a"_s, {false, false, false}, 3)}
                              << 0 << true << QStringList{u"计划未中"_s};
        QTest::newRow("lost on the Nth miss reports the loss only")
            << QList{plan(u"a"_s, {false, false}, 3)} << QList{plan(u"a"_s, {false, false, false}, 3)} << 3 << true
            << QStringList{u"计划未中"_s};
        // A plan seen for the first time, or already won before the change, raises nothing; only a
        // change between the two lists counts.
        QTest::newRow("loaded already won") << QList<PlanRecord>{} << QList{plan(u"a"_s, {true})} << 3 << true << none;
        QTest::newRow("won before") << QList{plan(u"a"_s, {true})} << QList{plan(u"a"_s, {true})} << 3 << true << none;
        QTest::newRow("results off") << QList{plan(u"a"_s, {})} << QList{plan(u"a"_s, {true})} << 3 << false << none;
        // The streak alert fires only on the draw that brings misses to exactly N: reaching 3
        // alerts, going from 3 to 4 does not, and a miss that ends the plan reports the loss
        // instead.
        QTest::newRow("misses reach N") << QList{plan(u"a"_s, {false, false})}
                                        << QList{plan(u"a"_s, {false, false, false})} << 3 << true
                                        << QStringList{u"计划连续未中"_s};
        QTest::newRow("misses past N") << QList{plan(u"a"_s, {false, false, false})}
                                       << QList{plan(u"a"_s, {false, false, false, false})} << 3 << true << none;
        QTest::newRow("misses below N") << QList{plan(u"a"_s, {false})} << QList{plan(u"a"_s, {false, false})} << 3
                                        << true << none;
        QTest::newRow("player's N") << QList{plan(u"a"_s, {false})} << QList{plan(u"a"_s, {false, false})} << 2 << true
                                    << QStringList{u"计划连续未中"_s};
        QTest::newRow("miss rule off") << QList{plan(u"a"_s, {false, false})}
                                       << QList{plan(u"a"_s, {false, false, false})} << 0 << true << none;
        QTest::newRow("each plan for itself")
            << QList{plan(u"a"_s, {false}), plan(u"b"_s, {false, false}, 3), plan(u"c"_s, {})}
            << QList{plan(u"a"_s, {false, true}), plan(u"b"_s, {false, false, false}, 3), plan(u"c"_s, {false})} << 3
            << true << QStringList{u"计划中奖"_s, u"计划未中"_s};
        // Plans are matched by id, alerts follow the order of the new list, and plan c, absent
        // before, is ignored.
        QTest::newRow("paired by id when the store's order changed")
            << QList{plan(u"a"_s, {false}), plan(u"b"_s, {false, false}, 3)}
            << QList{plan(u"c"_s, {false}), plan(u"b"_s, {false, false, false}, 3), plan(u"a"_s, {false, true})} << 3
            << true << QStringList{u"计划未中"_s, u"计划中奖"_s};
    }
    void planRules() {
        QFETCH(QList<PlanRecord>, before);
        QFETCH(QList<PlanRecord>, after);
        QFETCH(int, missStreak);
        QFETCH(bool, results);
        QFETCH(QStringList, expected);
        AlertSettings s;
        // A count of 0 switches the rule off; the count itself is still raised to at least
        // kMinMissStreak so the settings stay in range.
        s.missStreak = missStreak > 0;
        s.missStreakCount = qMax(missStreak, AlertSettings::kMinMissStreak);
        s.planResult = results;
        QCOMPARE(titles(AlertRules::planAlerts(before, after, s)), expected);
    }

    void planAlertNamesLotteryPlayTypeIssueAndProfit() {
        // Won at period 2 with multiplier 2, after 2 + 4 staked.
        const auto won = AlertRules::planAlerts({plan(u"a"_s, {false})}, {plan(u"a"_s, {false, true})}, AlertSettings{});
        QCOMPARE(won.size(), 1);
        QCOMPARE(won[0].body, u"腾讯分分彩 · 定位胆 · 第0002期中奖，盈利 5.60 元"_s);
        QCOMPARE(won[0].kind, AlertKind::planWon);
        QCOMPARE(won[0].lottery, kTx);
        QCOMPARE(won[0].playType, u"定位胆"_s);
        const auto lost = AlertRules::planAlerts({plan(u"a"_s, {false, false}, 3)},
                                                 {plan(u"a"_s, {false, false, false}, 3)}, AlertSettings{});
        QCOMPARE(lost.size(), 1);
        // Three periods at multipliers 1, 2, 4 and unit cost 2 lose 14.00.
        QCOMPARE(lost[0].body, u"腾讯分分彩 · 定位胆 · 第0003期结束未中，亏损 14.00 元"_s);
    }

    void omissionRules_data() {
        QTest::addColumn<QList<DrawRecord>>("history");
        QTest::addColumn<bool>("record");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<QStringList>("expected"); // reasons for 万位 7
        const QStringList none;
        // A run of 29 is short of the longest gap of 30, a run equal to or beyond it gives the
        // record reason, and a run of 0 means 7 was just drawn. With a lead of 20 the history has
        // 81 draws and the same 30-run raises no record, though the threshold reason still fires;
        // an unfollowed lottery raises nothing.
        QTest::newRow("short of the longest") << sevenHistory(70, 30, 29) << true << 0 << true << none;
        QTest::newRow("reaches the longest") << sevenHistory(70, 30, 30) << true << 0 << true
                                             << QStringList{u"record"_s};
        QTest::newRow("beyond the longest") << sevenHistory(70, 30, 33) << true << 0 << true
                                            << QStringList{u"record"_s};
        QTest::newRow("drawn now") << sevenHistory(70, 30, 0) << true << 0 << true << none;
        QTest::newRow("too short a history") << sevenHistory(20, 30, 30) << true << 0 << true << none;
        QTest::newRow("record rule off") << sevenHistory(70, 30, 30) << false << 0 << true << none;
        QTest::newRow("threshold reached") << sevenHistory(70, 30, 12) << false << 12 << true
                                           << QStringList{u"threshold"_s};
        QTest::newRow("threshold on a short history") << sevenHistory(20, 30, 15) << true << 12 << true
                                                      << QStringList{u"threshold"_s};
        QTest::newRow("both") << sevenHistory(70, 30, 30) << true << 12 << true
                              << QStringList{u"record"_s, u"threshold"_s};
        QTest::newRow("not followed") << sevenHistory(70, 30, 30) << true << 12 << false << none;
    }
    void omissionRules() {
        QFETCH(QList<DrawRecord>, history);
        QFETCH(bool, record);
        QFETCH(int, threshold);
        QFETCH(bool, followed);
        QFETCH(QStringList, expected);
        AlertSettings s = following(followed ? kTx : u"QQ分分彩"_s);
        s.omission = record;
        s.omissionThreshold = threshold;
        const QList<Alert> alerts = AlertRules::omissionAlerts(kTx, history, s);
        // Every position carries the same digits: each event once per position.
        QCOMPARE(alerts.size(), expected.size() * 5);
        QStringList reasons;
        for (const Alert& a : alerts) {
            if (!a.body.startsWith(u"万位 7 "_s))
                continue;
            // Keys have the form omission-<reason>|…; the reason is the first section with its
            // prefix cut off.
            reasons << a.key.section(u'|', 0, 0).mid(QStringLiteral("omission-").size());
            QCOMPARE(a.lottery, kTx);
            QCOMPARE(a.kind, AlertKind::omission);
        }
        QCOMPARE(reasons, expected);
    }

    void omissionRunKeepsItsKey() {
        // A run that grows from 30 to 31 keeps the same key, so the center will not tell it again.
        const auto first = AlertRules::omissionAlerts(kTx, sevenHistory(70, 30, 30), following());
        const auto later = AlertRules::omissionAlerts(kTx, sevenHistory(70, 30, 31), following());
        QVERIFY(!first.isEmpty());
        QCOMPARE(first.first().key, later.first().key);
        // The notice quotes the run, 30, and the loaded count, 131.
        QCOMPARE(first.first().body, u"万位 7 已 30 期未出，达到已载入 131 期中的最长遗漏"_s);
    }

    void drawAndPlannerRules_data() {
        QTest::addColumn<bool>("everyDraw");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<bool>("planners");
        QTest::addColumn<bool>("drawAlert");
        QTest::addColumn<bool>("plannerAlert");
        QTest::newRow("all on") << true << true << true << true << true;
        QTest::newRow("draws off") << false << true << true << false << true;
        QTest::newRow("lottery not followed") << true << false << true << false << true;
        QTest::newRow("planners off") << true << true << false << true << false;
    }
    void drawAndPlannerRules() {
        QFETCH(bool, everyDraw);
        QFETCH(bool, followed);
        QFETCH(bool, planners);
        QFETCH(bool, drawAlert);
        QFETCH(bool, plannerAlert);
        // Draw notices need both everyDraw and a followed lottery, while planner notices depend
        // only on plannerPublished.
        AlertSettings s = followed ? following() : AlertSettings{};
        s.everyDraw = everyDraw;
        s.plannerPublished = planners;
        const auto draw = AlertRules::drawAlert(kTx, u"20260521-0958"_s, u"1,2,3,4,5"_s, s);
        QCOMPARE(draw.has_value(), drawAlert);
        // The draw notice keeps only the part of the issue after the dash.
        if (draw)
            QCOMPARE(draw->body, u"第0958期：1,2,3,4,5"_s);
        const auto emitted = AlertRules::plannerAlert(9, u"稳赢"_s, kTx, emission(41), s);
        QCOMPARE(emitted.has_value(), plannerAlert);
        if (emitted) {
            QCOMPARE(emitted->title, u"稳赢 发布新号码"_s);
            QCOMPARE(emitted->body, u"腾讯分分彩 第0958-0960期：万：1 3 百：5"_s);
            QCOMPARE(emitted->plannerId, 9);
        }
    }

    void quietHours_data() {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<bool>("quiet");
        // The quiet window includes its start and excludes its end; when from is later than to it
        // wraps past midnight, and equal ends make it empty.
        QTest::newRow("over midnight, late") << QTime(23, 0) << QTime(8, 0) << QTime(23, 30) << true;
        QTest::newRow("over midnight, early") << QTime(23, 0) << QTime(8, 0) << QTime(7, 59) << true;
        QTest::newRow("over midnight, end") << QTime(23, 0) << QTime(8, 0) << QTime(8, 0) << false;
        QTest::newRow("over midnight, day") << QTime(23, 0) << QTime(8, 0) << QTime(12, 0) << false;
        QTest::newRow("same day, inside") << QTime(13, 0) << QTime(14, 0) << QTime(13, 0) << true;
        QTest::newRow("same day, after") << QTime(13, 0) << QTime(14, 0) << QTime(14, 0) << false;
        QTest::newRow("equal ends") << QTime(8, 0) << QTime(8, 0) << QTime(8, 0) << false;
    }
    void quietHours() {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QTime, at);
        QFETCH(bool, quiet);
        AlertSettings s;
        s.quietFrom = from;
        s.quietTo = to;
        QVERIFY(!s.isQuiet(at)); // off until switched on
        s.quietHours = true;
        QCOMPARE(s.isQuiet(at), quiet);
    }

    void settingsKeptInPreferences() {
        TestStores dir;
        auto prefs = dir.makePreferences();
        // With nothing saved yet, loading gives the defaults.
        QCOMPARE(AlertSettings::load(*prefs), AlertSettings{});
        AlertSettings s = following();
        s.missStreakCount = 5;
        s.omissionThreshold = 40;
        s.quietHours = true;
        s.quietFrom = QTime(22, 30);
        s.closeToTray = false;
        s.save(*prefs);
        // A fresh Preferences over the same directory reads what save wrote.
        QCOMPARE(AlertSettings::load(*dir.makePreferences()), s);
        // Out-of-range and mistyped values from an older or edited store.
        prefs->setString(u"alert_settings"_s, uR"({"missStreakCount":1,"omissionThreshold":5000,"quietFrom":"25:00","everyDraw":"yes"})"_s);
        const AlertSettings read = AlertSettings::load(*prefs);
        // 1 is raised to the minimum, 5000 is capped at the maximum, the impossible 25:00 falls
        // back to the 23:00 start, and the string "yes" does not count as true.
        QCOMPARE(read.missStreakCount, AlertSettings::kMinMissStreak);
        QCOMPARE(read.omissionThreshold, AlertSettings::kMaxOmissionThreshold);
        QCOMPARE(read.quietFrom, QTime(23, 0));
        QCOMPARE(read.everyDraw, false);
        prefs->setString(u"alert_settings"_s, u"not json"_s);
        // Text that is not JSON yields defaults rather than an error.
        QCOMPARE(AlertSettings::load(*prefs), AlertSettings{});
    }

    void recordKeepsTheNewest200() {
        TestStores dir;
        auto prefs = dir.makePreferences();
        AlertLog log(prefs.get());
        // 205 alerts, k0 to k204, each a millisecond later than the last.
        for (int i = 0; i < AlertLog::kCapacity + 5; ++i) {
            Alert a;
            a.key = u"k%1"_s.arg(i);
            a.title = u"计划中奖"_s;
            a.at = QDateTime::fromMSecsSinceEpoch(1'779'000'000'000 + i);
            log.add(a);
        }
        // A second log over a fresh Preferences reads what the first stored: newest first, so k204
        // leads, k5 ends, and k0 to k4 were dropped.
        AlertLog again(dir.makePreferences().get());
        QCOMPARE(again.entries().size(), AlertLog::kCapacity);
        QCOMPARE(again.entries().first().key, u"k204"_s);
        QCOMPARE(again.entries().last().key, u"k5"_s);
        QCOMPARE(again.entries().first(), log.entries().first());
        QVERIFY(!again.contains(u"k4"_s));
        // Entries that cannot be read are left out, the rest kept.
        prefs->setString(u"alert_log"_s, uR"([{"kind":"planWon","key":"a"},{"kind":"nope","key":"b"},7,{"kind":"draw"}])"_s);
        // Of the four entries only the first survives: an unknown kind, a non-object and an entry
        // without a key are dropped.
        AlertLog mixed(prefs.get());
        QCOMPARE(mixed.entries().size(), 1);
        QCOMPARE(mixed.entries().first().key, u"a"_s);
    }

    // A draw that decides hundreds of plans: one notice on the desktop, the newest in the record
    // with their texts, and no hold on the store's list (its next change would copy every plan).
    void manyDecidedPlansMakeOneNotice() {
        Center c;
        // 250 plans; every fourth (i % 4 == 0, 63 of them) misses again and loses over its 2
        // periods, and the other 187 win.
        const int n = AlertLog::kCapacity + 50;
        QList<PlanRecord> before, after;
        for (int i = 0; i < n; ++i) {
            before << plan(QString::number(i), {false}, 2);
            after << plan(QString::number(i), {false, i % 4 == 0 ? false : true}, 2);
        }
        c.center->plansChanged(before);
        c.center->plansChanged(after);
        // The center must not keep a reference to the caller's list, or the list would still be
        // shared here.
        QVERIFY(after.isDetached());
        QCOMPARE(c.notifier.shown.size(), 1);
        const Alert& notice = c.notifier.shown.first();
        QCOMPARE(notice.kind, AlertKind::summary);
        // One summary for 250 alerts instead of 250 notices.
        QCOMPARE(notice.title, u"250 条新提醒"_s);
        QCOMPARE(notice.body, u"计划中奖 187 条，计划未中 63 条"_s);
        QCOMPARE(notice.playType, u"定位胆"_s); // shared: the click opens their page
        QCOMPARE(notice.lottery, kTx);
        const QList<Alert>& record = c.center->log().entries();
        QCOMPARE(record.size(), AlertLog::kCapacity);
        // The record keeps the newest 200 of the 250 in list order, newest first: plan 249 first
        // and plan 50 last, both winners.
        QCOMPARE(record.first().key, u"plan-win|249"_s);
        QCOMPARE(record.first().body, u"腾讯分分彩 · 定位胆 · 第0002期中奖，盈利 5.60 元"_s);
        QCOMPARE(record.first().at, c.clock.now());
        QCOMPARE(record.last().key, u"plan-win|50"_s);
        // Told once, even when the store reloads them running and decides them again.
        c.center->plansChanged(before);
        c.center->plansChanged(after);
        QCOMPARE(c.notifier.shown.size(), 1);
        QCOMPARE(c.center->log().entries().first().key, u"plan-win|249"_s);
    }

    // One by one up to what a draw raises by itself (the draw and five omissions), one summary
    // past that.
    void summaryPastSixAlerts_data() {
        QTest::addColumn<int>("decided");
        QTest::addColumn<QStringList>("told");
        // Six alerts are shown one by one; a seventh turns the batch into a single summary titled
        // with the count, yet every alert is still recorded.
        QTest::newRow("six") << 6 << QStringList(6, u"计划中奖"_s);
        QTest::newRow("seven") << 7 << QStringList{u"7 条新提醒"_s};
    }
    void summaryPastSixAlerts() {
        QFETCH(int, decided);
        QFETCH(QStringList, told);
        Center c;
        QList<PlanRecord> before, after;
        for (int i = 0; i < decided; ++i) {
            before << plan(QString::number(i), {false}, 2);
            after << plan(QString::number(i), {false, true}, 2);
        }
        c.center->plansChanged(before);
        c.center->plansChanged(after);
        QCOMPARE(titles(c.notifier.shown), told);
        QCOMPARE(c.center->log().entries().size(), decided);
    }

    void wonPlanNotifiesOnce() {
        Center c;
        c.center->plansChanged({plan(u"a"_s, {false})});
        c.center->plansChanged({plan(u"a"_s, {false, true})});
        // An unchanged list raises nothing.
        c.center->plansChanged({plan(u"a"_s, {false, true})});
        // The store reloads it as running and verifies it again.
        c.center->plansChanged({plan(u"a"_s, {false})});
        c.center->plansChanged({plan(u"a"_s, {false, true})});
        QCOMPARE(titles(c.notifier.shown), QStringList{u"计划中奖"_s});
        QCOMPARE(c.center->log().entries().size(), 1);
        // The record is stamped with the center's clock, not the system time.
        QCOMPARE(c.center->log().entries().first().at, c.clock.now());
        QVERIFY(!c.center->log().entries().first().silenced);
    }

    void quietHoursRecordWithoutNotifying() {
        Center c;
        AlertSettings s;
        s.quietHours = true;
        // The manual clock stands at noon, inside 11:00–13:00, so the win is recorded as silenced
        // and not shown.
        s.quietFrom = QTime(11, 0);
        s.quietTo = QTime(13, 0);
        c.center->setSettings(s);
        c.center->plansChanged({plan(u"a"_s, {false})});
        c.center->plansChanged({plan(u"a"_s, {false, true})});
        QVERIFY(c.notifier.shown.isEmpty());
        QCOMPARE(c.center->log().entries().size(), 1);
        QVERIFY(c.center->log().entries().first().silenced);
        // After the quiet hours the next event shows again.
        c.clock.set(QDateTime(QDate(2026, 5, 21), QTime(13, 0)));
        // 13:00 is the window's end and so outside it. Plan a is unchanged and only b's win is
        // new, giving one notice and a second record entry.
        c.center->plansChanged({plan(u"a"_s, {false, true}), plan(u"b"_s, {})});
        c.center->plansChanged({plan(u"a"_s, {false, true}), plan(u"b"_s, {true})});
        QCOMPARE(c.notifier.shown.size(), 1);
        QCOMPARE(c.center->log().entries().size(), 2);
    }

    void recordedEventsStaySilentAfterARestart() {
        Center c;
        Planner p;
        p.id = 9;
        p.name = u"稳赢"_s;
        // Without a subscription the emission is neither shown nor recorded, as the later count of
        // two entries shows.
        c.center->plannerEmitted(9, emission(41), kTx); // not subscribed
        QVERIFY(c.notifier.shown.isEmpty());
        c.center->setSubscribed(p, true);
        c.center->plannerEmitted(9, emission(41), kTx);
        c.center->plannerEmitted(9, emission(41), kTx); // the channel repeats it
        QCOMPARE(c.notifier.shown.size(), 1);
        // A second center over the same preferences and notifier, built as after a restart, reads
        // the log, stays silent on emission 41 and shows 42.
        auto restarted = c.make();
        restarted->setSubscribed(p, true);
        restarted->plannerEmitted(9, emission(41), kTx);
        QCOMPARE(c.notifier.shown.size(), 1);
        restarted->plannerEmitted(9, emission(42), kTx);
        QCOMPARE(c.notifier.shown.size(), 2);
        QCOMPARE(restarted->log().entries().size(), 2);
    }

    void drawsFeedTheOmissionHistoryOnce() {
        Center c;
        AlertSettings s = following();
        s.everyDraw = true;
        c.center->setSettings(s);
        // A run of 29 raises no omission alert yet; all but the last draw become the history, so
        // the last one arrives as a new draw.
        QList<DrawRecord> history = sevenHistory(70, 30, 29);
        c.center->setHistory(kTx, history.mid(0, history.size() - 1));
        const DrawRecord last = history.last();
        c.center->drawArrived(kTx, last.issue, last.code);
        // Only the draw notice, since no run has reached the longest gap.
        QCOMPARE(titles(c.notifier.shown), QStringList{u"腾讯分分彩 开奖"_s});
        // The run reaches 30 with the next draw; a poll and a push bring it twice, and the run
        // goes on: each position's record is told once.
        const DrawRecord next = sevenHistory(70, 30, 30).last();
        // The repeated arrival of the same issue adds neither a draw nor an omission notice. The
        // draw at run 31 is shown, but its omission keys match those of run 30, so no omission is
        // told again.
        c.center->drawArrived(kTx, next.issue, next.code);
        c.center->drawArrived(kTx, next.issue, next.code);
        const DrawRecord after = sevenHistory(70, 30, 31).last();
        c.center->drawArrived(kTx, after.issue, after.code);
        int omissions = 0, draws = 0;
        for (const Alert& a : c.notifier.shown) {
            omissions += a.kind == AlertKind::omission;
            draws += a.kind == AlertKind::draw;
        }
        // Five record alerts, one per position, and three draws: the first, the one at run 30 and
        // the one at run 31.
        QCOMPARE(omissions, 5);
        QCOMPARE(draws, 3);
        // A lottery no longer followed drops its history.
        c.center->setSettings(AlertSettings{});
        QVERIFY(!c.center->hasHistory(kTx));
    }
};

QTEST_GUILESS_MAIN(TestAlerts)
#include "tst_alerts.moc"
