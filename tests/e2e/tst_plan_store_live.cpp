#include "app/app_context.h"
#include "app/features.h"
#include "backend_process.h"
#include "home/home_page.h"
#include "live_session.h"
#include "live_test.h"
#include "lottery/issue_calculator.h"
#include "lottery/lottery_provider.h"
#include "net/socket_service.h"
#include "components/text_line_view.h"
#include "plans/plan_text_panel.h"
#include "plans/plan_provider.h"
#include "theme/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

namespace {

struct Draw {
    QString issue;
    QString code;
};

// Draws one issue of each lottery now and returns what was drawn.
QHash<QString, Draw> drawNow(BackendProcess& b, const QStringList& codes) {
    QHash<QString, Draw> out;
    for (const QString& c : codes) {
        const auto r = b.call("POST", u"/__test/draw"_qs, {{u"code"_qs, c}});
        const QJsonObject d = r.body.toObject().value(u"data"_qs).toArray().first().toObject();
        out.insert(c, Draw{d.value(u"issue"_qs).toString(), d.value(u"code"_qs).toString()});
    }
    return out;
}

PlanRecord runningPlan(const QString& lottery, const QString& startIssue) {
    PlanRecord p;
    p.id = PlanRecord::newId(QDateTime::currentMSecsSinceEpoch());
    p.lotteryType = lottery;
    p.playType = u"定位胆"_qs;
    p.startIssue = startIssue;
    p.endIssue = IssueCalculator::addPeriod(startIssue, 2, 1440);
    p.totalPeriods = 3;
    p.selectedNumbers = {{0, {0, 1, 2, 3, 4}}};
    p.unitCost = 2;
    p.odds = 1980;
    p.totalBets = 5;
    p.multipliers = {1, 2, 4};
    return p;
}

// A player's main screen on the 定位胆 plan page of 腾讯分分彩 once the draws are known; false
// when a step did not happen.
bool openPlanPage(LiveSession& session, int id, const QString& user) {
    session.logIn(user, u"secret123"_qs, u"{\"id\":%1,\"username\":\"%2\"}"_qs.arg(id).arg(user));
    if (!session.start() || !session.show(1280, 860))
        return false;
    AppContext& ctx = *session.ctx;
    if (!QTest::qWaitFor([&] { return ctx.api()->catalogue().isLoaded() && ctx.lottery()->currentIssue() != u"----"_qs; },
                         10000))
        return false;
    session.home->onMenuSelected(u"直选号码验证"_qs, u"定位胆"_qs);
    return QTest::qWaitFor([&] { return ctx.plans()->loadedKeys().contains(u"腾讯分分彩|定位胆"_qs); }, 10000);
}

} // namespace

class TestPlanStoreLive : public LiveTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(startBackend({u"--no-auto-draw"_qs}));
    }
    void cleanupTestCase() { stopBackend(); }

    void eachPlanFollowsItsOwnLottery() {
        LiveSession session(*_backend);
        QVERIFY(openPlanPage(session, 1, u"planner1"_qs));
        AppContext& ctx = *session.ctx;
        HomePage* home = session.home;
        PlanProvider* plans = ctx.plans();

        // Both lotteries run on the same issue numbers: the next issue is the same for both.
        const QString next = IssueCalculator::addPeriod(ctx.lottery()->currentIssue(), 1, 1440);
        const PlanRecord tx = runningPlan(u"腾讯分分彩"_qs, next);
        plans->submitPlan(tx);
        QTRY_VERIFY(plans->plans().size() == 1 && plans->plans().first().id != tx.id); // stored by the server

        // The header moves to the other lottery; draws of both arrive in one poll.
        home->changeLotteryType(u"QQ分分彩"_qs);
        const auto drawn = drawNow(*_backend, {u"QQFFC"_qs, u"TXFFC"_qs});
        QCOMPARE(drawn[u"QQFFC"_qs].issue, next);
        QCOMPARE(drawn[u"TXFFC"_qs].issue, next);
        ctx.lottery()->fetchLatestData();
        auto txPlan = [&] {
            for (const PlanRecord& p : plans->plans())
                if (p.lotteryType == u"腾讯分分彩"_qs)
                    return p;
            return PlanRecord{};
        };
        QTRY_COMPARE(txPlan().periodResults.size(), 1);
        QCOMPARE(txPlan().periodResults.first().issue, next);
        QCOMPARE(txPlan().periodResults.first().code, drawn[u"TXFFC"_qs].code);
        const bool hit = drawn[u"TXFFC"_qs].code.left(1).toInt() < 5;
        QCOMPARE(txPlan().status, hit ? u"win"_qs : u"inProgress"_qs);

        // Back on the plan's lottery, the panel shows the verified text.
        home->changeLotteryType(u"腾讯分分彩"_qs);
        auto* text = home->findChild<PlanTextPanel*>()->findChild<TextLineView*>(u"planText"_qs);
        QTRY_VERIFY(text->text().contains(hit ? u"中(1)"_qs : u"进行中(2)"_qs));
    }
    // With the polls held back for seconds, a draw still reaches the header and the running
    // plan within a second: it came on the live channel.
    void pushedDrawArrivesWithoutAPoll() {
        LiveSession session(*_backend);
        QVERIFY(openPlanPage(session, 2, u"planner2"_qs));
        AppContext& ctx = *session.ctx;
        HomePage* home = session.home;
        QTRY_VERIFY_WITH_TIMEOUT(ctx.socket()->isConnected(), 10000);
        PlanProvider* plans = ctx.plans();
        const QString next = IssueCalculator::addPeriod(ctx.lottery()->currentIssue(), 1, 1440);
        plans->submitPlan(runningPlan(u"腾讯分分彩"_qs, next));
        QTRY_COMPARE(plans->plans().size(), 1);
        QTRY_VERIFY(!ctx.lottery()->busy());

        _backend->call("POST", u"/__test/route"_qs, {{u"path"_qs, u"/api/lottery/latest*"_qs}, {u"delayMs"_qs, 5000}});
        QElapsedTimer clock;
        clock.start();
        const Draw drawn = drawNow(*_backend, {u"TXFFC"_qs}).value(u"TXFFC"_qs);
        QCOMPARE(drawn.issue, next);
        auto* period = home->findChild<QLabel*>(u"periodLabel"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(period->toolTip().endsWith(next), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!plans->plans().first().periodResults.isEmpty(), 1000);
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(plans->plans().first().periodResults.first().code, drawn.code);
        QCOMPARE(ctx.lottery()->latestNumbers(), parseDrawnNumbers(drawn.code));
        _backend->call("DELETE", u"/__test/route"_qs);
    }
};

QTEST_MAIN(TestPlanStoreLive)
#include "tst_plan_store_live.moc"
