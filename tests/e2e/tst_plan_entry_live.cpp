#include "app/app_context.h"
#include "app/features.h"
#include "backend_process.h"
#include "home/home_page.h"
#include "live_session.h"
#include "live_test.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "plans/plan_entry_page.h"
#include "plans/plan_provider.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QTest>

// A plan entered on the page reaches the backend and is verified by the client on the next draw.
class TestPlanEntryLive : public LiveTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(startBackend({u"--no-auto-draw"_qs}));
    }
    void cleanupTestCase() { stopBackend(); }

    void submittedPlanIsVerifiedOnTheNextDraw() {
        LiveSession session(*_backend);
        const QString token = session.logIn(
            u"planlive"_qs, u"secret123"_qs, u"{\"id\":1,\"username\":\"planlive\",\"nickname\":\"planlive\"}"_qs);
        QVERIFY(!token.isEmpty());
        QVERIFY(session.start());
        AppContext& ctx = *session.ctx;
        QVERIFY(session.show(1280, 900));
        HomePage* home = session.home;
        QTRY_VERIFY(ctx.api()->catalogue().isLoaded());
        QTRY_VERIFY(ctx.lottery()->currentIssue() != u"----"_qs);
        const QString latest = ctx.lottery()->currentIssue();

        home->findChild<QAbstractButton*>(u"menu:定位胆"_qs)->click();
        QCoreApplication::processEvents();
        auto* page = qobject_cast<DingweidanPage*>(home->contentPage());
        QVERIFY(page);
        // Every digit on 万: whatever the next draw is, the plan wins in its first period.
        QTest::mouseClick(page->findChild<QAbstractButton*>(u"quick:0:all"_qs), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QAbstractButton*>(u"submitPlan"_qs), Qt::LeftButton);
        QCOMPARE(ctx.plans()->plans().size(), 1);
        const QString localId = ctx.plans()->plans().first().id;

        // The backend stored it under its own id, and the store took that id over.
        QTRY_VERIFY(ctx.plans()->plans().first().id != localId);
        const auto listed = _backend->call("GET", u"/api/plans?lotteryType=腾讯分分彩&playType=定位胆"_qs, {}, token);
        QCOMPARE(listed.body.toObject().value(u"data"_qs).toArray().size(), 1);
        const PlanRecord before = ctx.plans()->plans().first();
        QCOMPARE(before.status, u"inProgress"_qs);

        const auto drawn = _backend->call("POST", u"/__test/draw"_qs, {{u"code"_qs, u"TXFFC"_qs}});
        QCOMPARE(drawn.status, 200);
        ctx.lottery()->fetchLatestData(); // instead of waiting for the 30-second poll
        QTRY_COMPARE(ctx.lottery()->currentIssue(), before.startIssue);
        QTRY_COMPARE(ctx.plans()->plans().first().status, u"win"_qs);
        const PlanRecord after = ctx.plans()->plans().first();
        QCOMPARE(after.winAtPeriod, 1);
        QCOMPARE(after.periodResults.size(), 1);
        QCOMPARE(after.periodResults.first().issue, before.startIssue);
        QVERIFY(after.periodResults.first().isHit);
        QVERIFY(latest != after.startIssue);
    }
};

QTEST_MAIN(TestPlanEntryLive)
#include "tst_plan_entry_live.moc"
