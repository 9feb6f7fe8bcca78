/*
 * Plays three 定位胆 plans on 腾讯分分彩 against two backend draws, then checks that the plan panel and
 * the record page report the same totals. A logged-in LiveSession opens the plan page, and the
 * plans are submitted for the next issue. Two draws are forced and fetched, and the test waits for
 * two plans to finish before it reads the profit labels and the record figures. The third plan
 * runs for three periods, so it is still open and reported as left out.
 */
#include "app/app_context.h"
#include "home/home_page.h"
#include "live_session.h"
#include "live_test.h"
#include "lottery/issue_calculator.h"
#include "lottery/lottery_provider.h"
#include "plans/plan_provider.h"
#include "lottery/api_service.h"
#include "record/profit_curve.h"
#include "record/record_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

// A 定位胆 plan on 腾讯分分彩 from `start`: one bet of 2 元 at 1980 on 万.
PlanRecord plan(const QString& start, int periods, const QList<int>& digits, int bets) {
    // Counts calls so plans made in the same millisecond still get distinct ids, since the count
    // is added to the current time.
    static int made = 0;
    PlanRecord p;
    p.id = PlanRecord::newId(QDateTime::currentMSecsSinceEpoch() + ++made);
    p.lotteryType = u"腾讯分分彩"_qs;
    p.playType = u"定位胆"_qs;
    p.startIssue = start;
    // The end is periods − 1 issues after the start, so a 2-period plan ends on the issue after
    // its start.
    p.endIssue = IssueCalculator::addPeriod(start, periods - 1, 1440);
    p.totalPeriods = periods;
    p.selectedNumbers = {{0, digits}};
    p.unitCost = 2;
    p.odds = 1980;
    p.totalBets = bets;
    // Multipliers double each period: three periods give 1, 2, 4.
    for (int i = 0; i < periods; ++i)
        p.multipliers << (1 << i);
    return p;
}

QString text(QWidget* root, const QString& name) {
    auto* l = root->findChild<QLabel*>(name);
    return l ? l->text() : u"<none>"_qs;
}

} // namespace

class TestRecordLive : public LiveTest {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend({u"--no-auto-draw"_qs})); }
    void cleanupTestCase() { stopBackend(); }

    // Plans won and lost on the backend's draws show the same totals on 我的战绩 as on the
    // plan text panel's profit bar.
    void playedPlansShowOnTheRecord() {
        LiveSession session(*_backend);
        session.logIn(u"record1"_qs, u"secret123"_qs, u"{\"id\":1,\"username\":\"record1\"}"_qs);
        QVERIFY(session.start());
        QVERIFY(session.show(1280, 900));
        AppContext& ctx = *session.ctx;
        QVERIFY(QTest::qWaitFor([&] { return ctx.api()->catalogue().isLoaded() && ctx.lottery()->currentIssue() != u"----"_qs; }, 10000));
        session.home->onMenuSelected(u"直选号码验证"_qs, u"定位胆"_qs);
        PlanProvider* plans = ctx.plans();
        QTRY_VERIFY_WITH_TIMEOUT(plans->loadedKeys().contains(u"腾讯分分彩|定位胆"_qs), 10000);

        // Every digit on 万 wins the first draw (stake 2, prize 19.80); no digit loses both
        // periods (stake 4 × 2 × (1 + 2) = 24); the third plan is still running after two draws.
        const QString next = IssueCalculator::addPeriod(ctx.lottery()->currentIssue(), 1, 1440);
        // Totals traced: plan one stakes 2 and wins 19.80; plan two stakes 24; staked 26, profit
        // 19.80 − 26 = −6.20, return −6.20 / 26 = −23.85%.
        plans->submitPlan(plan(next, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1));
        plans->submitPlan(plan(next, 2, {}, 4));
        plans->submitPlan(plan(next, 3, {}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(plans->plans().size(), 3, 10000);
        // Two draws finish both two-period plans and leave the three-period one open.
        for (int i = 0; i < 2; ++i)
            _backend->call("POST", u"/__test/draw"_qs, {{u"code"_qs, u"TXFFC"_qs}});
        // One fetch picks up both draws at once.
        ctx.lottery()->fetchLatestData();
        auto finished = [&] {
            int n = 0;
            for (const PlanRecord& p : plans->plans())
                n += p.status != u"inProgress"_qs;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(finished(), 2, 10000);
        QWidget* panel = session.home->findChild<QWidget*>(u"planPanel"_qs);
        QVERIFY(panel);
        // Traced above, from one win of 19.80 against 26 staked.
        QTRY_COMPARE(text(panel, u"planProfitTotal"_qs), u"-6.20 元"_qs);
        QCOMPARE(text(panel, u"planProfitRate"_qs), u"-23.85%"_qs);

        auto* item = session.home->findChild<QAbstractButton*>(u"menu:我的战绩"_qs);
        QVERIFY(item);
        item->click();
        auto* page = qobject_cast<RecordPage*>(session.home->contentPage());
        QVERIFY(page);
        // Waiting for 2 plans also confirms that the running plan is left out of the record.
        QTRY_VERIFY_WITH_TIMEOUT(!page->model()->loading() && page->model()->record().totals().plans == 2, 10000);
        const QList<std::pair<QString, QString>> expected{
            {u"plans"_qs, u"2"_qs},          {u"won"_qs, u"1"_qs},           {u"lost"_qs, u"1"_qs},
            {u"winRate"_qs, u"50.00%"_qs},   {u"staked"_qs, u"26.00"_qs},    {u"prize"_qs, u"19.80"_qs},
            {u"profit"_qs, u"-6.20"_qs},     {u"return"_qs, u"-23.85%"_qs},  {u"losingRun"_qs, u"1 个"_qs}};
        // Each figure label is named recordFigure: followed by its key.
        for (const auto& [key, value] : expected)
            QCOMPARE(text(page, u"recordFigure:"_qs + key), value);
        QCOMPARE(text(page, u"recordRunning"_qs), u"另有 1 个计划进行中，不计入战绩"_qs);
        // The curve holds two points, matching the two finished plans.
        QCOMPARE(page->curve()->points().size(), 2);
    }
};

QTEST_MAIN(TestRecordLive)
#include "tst_record_live.moc"
