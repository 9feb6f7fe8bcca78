#include "alerts/alert_center.h"
#include "fake_notifier.h"
#include "app/app_context.h"
#include "backend_process.h"
#include "home/home_page.h"
#include "live_session.h"
#include "live_test.h"
#include "lottery/api_service.h"
#include "lottery/issue_calculator.h"
#include "lottery/lottery_provider.h"
#include "net/socket_service.h"
#include "plans/plan_provider.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Draws the next issue of 腾讯分分彩 now; its issue.
QString drawNow(BackendProcess& b) {
    const auto r = b.call("POST", u"/__test/draw"_s, {{u"code"_s, u"TXFFC"_s}});
    return r.body.toObject().value(u"data"_s).toArray().first().toObject().value(u"issue"_s).toString();
}

// A 定位胆 plan on every digit of 万 from `startIssue`: the first draw wins it.
PlanRecord sureWin(const QString& startIssue) {
    PlanRecord p;
    p.id = PlanRecord::newId(QDateTime::currentMSecsSinceEpoch());
    p.lotteryType = u"腾讯分分彩"_s;
    p.playType = u"定位胆"_s;
    p.startIssue = startIssue;
    p.endIssue = IssueCalculator::addPeriod(startIssue, 2, 1440);
    p.totalPeriods = 3;
    p.selectedNumbers = {{0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    p.unitCost = 2;
    p.odds = 1980;
    p.totalBets = 10;
    p.multipliers = {1, 2, 4};
    return p;
}

} // namespace

class TestAlertsLive : public LiveTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend({u"--no-auto-draw"_s})); }
    void cleanupTestCase() { stopBackend(); }

    // A draw made on the server wins a running plan: one 计划中奖 on the desktop and in the
    // record, though the draw comes both pushed and polled; a subscribed planner's next
    // numbers are told, those of planners not subscribed are not.
    void drawThatWinsAPlanRaisesOneAlert() {
        LiveSession session(*_backend);
        const QString token = session.logIn(u"alerts1"_s, u"secret123"_s, u"{\"id\":1,\"username\":\"alerts1\"}"_s);
        QVERIFY(!token.isEmpty());
        // Every 定位胆 planner of the lottery is subscribed: some of them publish after a draw.
        const auto list = _backend->call("GET", u"/api/planners?lotteryCode=TXFFC&playType=%E5%AE%9A%E4%BD%8D%E8%83%86"_s, {}, token);
        QSet<qint64> subscribed;
        for (const QJsonValue& v : list.body.toObject().value(u"data"_s).toArray()) {
            const qint64 id = v.toObject().value(u"id"_s).toInteger();
            QCOMPARE(_backend->call("POST", u"/api/planners/%1/subscribe"_s.arg(id), {}, token).status, 200);
            subscribed << id;
        }
        QVERIFY(!subscribed.isEmpty());

        QVERIFY(session.start());
        FakeNotifier notifier;
        AppContext& ctx = *session.ctx;
        ctx.setAlertNotifier(&notifier);
        QVERIFY(session.show(1280, 860));
        QTRY_VERIFY_WITH_TIMEOUT(ctx.api()->catalogue().isLoaded() && ctx.lottery()->currentIssue() != u"----"_s, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(ctx.socket()->isConnected(), 10000);
        AlertCenter* alerts = ctx.alerts();
        QTRY_VERIFY_WITH_TIMEOUT(alerts->isSubscribed(*subscribed.begin()), 10000);
        session.home->onMenuSelected(u"直选号码验证"_s, u"定位胆"_s);
        PlanProvider* plans = ctx.plans();
        QTRY_VERIFY_WITH_TIMEOUT(plans->loadedKeys().contains(u"腾讯分分彩|定位胆"_s), 10000);

        const QString next = IssueCalculator::addPeriod(ctx.lottery()->currentIssue(), 1, 1440);
        plans->submitPlan(sureWin(next));
        QTRY_VERIFY(plans->plans().size() == 1 && plans->plans().first().startIssue == next);

        QCOMPARE(drawNow(*_backend), next);
        ctx.lottery()->fetchLatestData();
        QTRY_COMPARE_WITH_TIMEOUT(plans->plans().first().status, u"win"_s, 10000);
        QTRY_COMPARE(notifier.count(AlertKind::planWon), 1);
        // Both roads of the draw and a reload of the plans have had their turn.
        ctx.lottery()->fetchLatestData();
        plans->refresh(u"腾讯分分彩"_s, u"定位胆"_s);
        QTest::qWait(1000);
        QCOMPARE(notifier.count(AlertKind::planWon), 1);
        const Alert won = *std::find_if(notifier.shown.cbegin(), notifier.shown.cend(),
                                        [](const Alert& a) { return a.kind == AlertKind::planWon; });
        QCOMPARE(won.title, u"计划中奖"_s);
        QVERIFY2(won.body.startsWith(u"腾讯分分彩 · 定位胆 · 第"_s + next.section(u'-', -1) + u"期中奖，盈利 "_s),
                 qPrintable(won.body));
        int recorded = 0;
        for (const Alert& a : alerts->log().entries())
            recorded += a.kind == AlertKind::planWon;
        QCOMPARE(recorded, 1);

        // Draws until a subscribed planner publishes again.
        for (int i = 0; i < 12 && notifier.count(AlertKind::plannerPublished) == 0; ++i) {
            drawNow(*_backend);
            QTest::qWait(300);
        }
        QTRY_VERIFY_WITH_TIMEOUT(notifier.count(AlertKind::plannerPublished) > 0, 5000);
        for (const Alert& a : notifier.shown) {
            if (a.kind != AlertKind::plannerPublished)
                continue;
            QVERIFY2(subscribed.contains(a.plannerId), qPrintable(a.title));
            QVERIFY2(a.title.endsWith(u" 发布新号码"_s), qPrintable(a.title));
            QCOMPARE(a.lottery, u"腾讯分分彩"_s);
        }
    }
};

QTEST_MAIN(TestAlertsLive)
#include "tst_alerts_live.moc"
