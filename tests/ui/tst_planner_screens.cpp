/*
 * Drives the planner screens end to end against a scripted HTTP server. Each test builds a
 * Fixture, whose PlannerService and PlannerProvider talk to that server, routes JSON replies and
 * loads the list. It then builds a PlannerGrid or PlannerDetailDialog on the provider and checks
 * widgets found by object name. Live pushes are simulated by calling the provider's handleEmit and
 * handleVerified directly, and the server's request log shows whether a screen fetched again.
 * Routes are set before the call that makes the request, and each wait on isLoading lets the reply
 * arrive through the event loop before anything is read.
 */
#include "components/snackbar.h"
#include "memory_secret_store.h"
#include "net/socket_service.h"
#include "planners/planner_detail_dialog.h"
#include "planners/planner_grid.h"
#include "planners/planner_provider.h"
#include "planners/planner_service.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "scripted_http_server.h"
#include "theme/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Builds one planner in the camelCase form the list endpoint sends. The name is derived from the
// id, and the stats are fixed at 20 emitted, 9 hit and rate 0.45. latestEmission is added only for
// a non-empty object, so the default gives a planner with no running emission.
QJsonObject planner(int id, const QString& colour, bool subscribed = false, const QJsonObject& emission = {}) {
    QJsonObject o{{u"id"_qs, id},
                  {u"name"_qs, u"计划师%1号"_qs.arg(id)},
                  {u"playType"_qs, u"三星直选"_qs},
                  {u"totalPeriods"_qs, 5},
                  {u"colorState"_qs, colour},
                  {u"isSubscribed"_qs, subscribed},
                  {u"description"_qs, u"稳健型，追三期"_qs},
                  {u"stats"_qs, QJsonObject{{u"totalEmit"_qs, 20}, {u"totalHit"_qs, 9}, {u"hitRate"_qs, 0.45}}}};
    if (!emission.isEmpty())
        o.insert(u"latestEmission"_qs, emission);
    return o;
}

// Wraps the planners in the success envelope {"ok":true,"data":[...]} used by the list routes
// here.
QByteArray list(const QJsonArray& a) {
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, a}}).toJson(QJsonDocument::Compact);
}

// Members are built in declaration order, and service and provider take the addresses of the ones
// above them. Moving nam, server, secrets or clock below service, or service below provider, would
// hand out pointers to objects not yet constructed.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    ManualClock clock{QDateTime::currentDateTime()};
    PlannerService service{&nam, QUrl(server.baseUrl()), &secrets};
    PlannerProvider provider{&service, nullptr, &clock};

    // Sets the list reply first and only then changes the filter, so the request the filter change
    // starts finds the route. QTRY_VERIFY spins the event loop until isLoading clears, within Qt
    // Test's default time limit.
    void load(const QJsonArray& planners) {
        server.route("GET /api/planners", ScriptedHttpServer::json(200, list(planners)));
        provider.setFilter(u"TXFFC"_qs, u"三星直选"_qs);
        QTRY_VERIFY(!provider.isLoading());
    }
};

// Saves a PNG named name.png into the directory given by the environment variable; with the
// variable unset or empty nothing is grabbed.
void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

// Builds an emission in the camelCase form used inside latestEmission. The id is always 1 and the
// span is fixed at 5 periods, so callers overwrite id where two emissions must differ.
QJsonObject emission(const QString& status, int period, const QJsonArray& numbers = {}) {
    return {{u"id"_qs, 1}, {u"lotteryCode"_qs, u"TXFFC"_qs}, {u"startIssue"_qs, u"20260521-0957"_qs},
            {u"endIssue"_qs, u"20260521-0961"_qs}, {u"status"_qs, status}, {u"currentPeriodIndex"_qs, period},
            {u"totalPeriods"_qs, 5}, {u"totalBets"_qs, 30}, {u"numbers"_qs, numbers}};
}

// Planner 1 running emission 20; its list holds 20 (running) and 10 (lost).
void loadRunningPlanner(Fixture& f) {
    // The live emission gets id 20, the same as the running row of the list below, so
    // latestEmission and the first list row name the same emission.
    QJsonObject live = emission(u"inProgress"_qs, 3);
    live.insert(u"id"_qs, 20);
    f.load({planner(1, u"yellow"_qs, true, live)});
    // List rows use snake_case keys, unlike the latestEmission object, and every row sits at
    // period 3 with numbers 12 and 34.
    auto row = [](int id, const QString& status) {
        return QJsonObject{{u"id"_qs, id}, {u"lottery_code"_qs, u"TXFFC"_qs}, {u"start_issue"_qs, u"20260521-0957"_qs},
                           {u"end_issue"_qs, u"20260521-0961"_qs}, {u"status"_qs, status}, {u"total_periods"_qs, 5},
                           {u"total_bets"_qs, 2}, {u"current_period_index"_qs, 3}, {u"numbers"_qs, QJsonArray{u"12"_qs, u"34"_qs}}};
    };
    // Newest first: 20 still running, then 10 lost.
    const QJsonObject body{{u"ok"_qs, true}, {u"data"_qs, QJsonArray{row(20, u"inProgress"_qs), row(10, u"lose"_qs)}}};
    f.server.route("GET /api/planners/1/emissions", ScriptedHttpServer::json(200, QJsonDocument(body).toJson()));
}

} // namespace

class TestPlannerScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Applied once before every test so the pixel checks can compare against Theme colours.
    void initTestCase() { Theme::apply(*qApp); }

    // Expected column counts per card-area width: 200 gives 2, 600 gives 4, 2000 gives 10.
    void columns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("600") << 600 << 4;
        QTest::newRow("200") << 200 << 2;
        QTest::newRow("2000") << 2000 << 10;
    }
    void columns() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(PlannerCardsView::columnsFor(width), columns);
    }

    // Seven planners: 1 is yellow with a running emission, 2 is green and subscribed with a win, 3
    // to 6 are red and 7 is offline. Only planner 2 is subscribed, which the filter step at the
    // end relies on.
    void gridCardsRowsAndStates() {
        Fixture f;
        QJsonArray planners;
        planners << planner(1, u"yellow"_qs, false, emission(u"inProgress"_qs, 3));
        planners << planner(2, u"green"_qs, true, emission(u"win"_qs, 2));
        for (int i = 3; i <= 7; ++i)
            planners << planner(i, i == 7 ? u"offline"_qs : u"red"_qs);
        f.load(planners);
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        QList<qint64> tapped;
        auto* grid = new PlannerGrid(&f.provider, [&](const Planner& p) { tapped << p.id; }, &window);
        lay->addWidget(grid);
        window.resize(616, 400); // cards area 600 wide: 4 columns
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PlannerCardsView* cards = grid->cards();
        QCOMPARE(cards->columns(), 4);
        QCOMPARE(cards->planners().size(), 7);
        // With 4 columns card 4 opens the second row. QRect::bottom() is top + height - 1, hence
        // the + 1 after the gap.
        QCOMPARE(cards->cardRect(4).top(), cards->cardRect(0).bottom() + PlannerCardsView::kGap + 1); // second row
        // The last card of the short second row keeps the full card width.
        QCOMPARE(cards->cardRect(6).width(), cards->cardRect(0).width());
        const QImage img = cards->grab().toImage();
        // Samples 20 px below the centre of card 0 for the yellow state, and 30,4 inside the
        // top-left corner of cards 1 and 6 for the green and offline states.
        QCOMPARE(img.pixelColor(cards->cardRect(0).center() + QPoint(0, 20)), Theme::amber);
        QCOMPARE(img.pixelColor(cards->cardRect(1).topLeft() + QPoint(30, 4)), Theme::success);
        QCOMPARE(img.pixelColor(cards->cardRect(6).topLeft() + QPoint(30, 4)), Theme::muted); // unknown state: grey
        shot(&window, u"planner-grid"_qs);

        // Card 2 holds planner 3, so the tap callback records id 3.
        QTest::mouseClick(cards, Qt::LeftButton, {}, cards->cardRect(2).center());
        QCOMPARE(tapped, QList<qint64>{3});
        QCheckBox* only = grid->findChild<QCheckBox*>(u"onlySubscribed"_qs);
        // Turning on only-subscribed leaves planner 2 alone.
        only->click();
        QVERIFY(f.provider.showOnlySubscribed());
        QCOMPARE(cards->planners().size(), 1);
    }

    // The press is held 600 ms before release so it counts as a long press. The subscribe route
    // answers ok, then the test waits for the flag and checks that the notice lasts 1000 ms.
    void longPressSubscribesWithNotice() {
        Fixture f;
        f.load({planner(1, u"red"_qs)});
        f.server.route("POST /api/planners/1/subscribe", ScriptedHttpServer::json(200, R"({"ok":true})"));
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        auto* grid = new PlannerGrid(&f.provider, {}, &window);
        lay->addWidget(grid);
        window.resize(616, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PlannerCardsView* cards = grid->cards();
        QTest::mousePress(cards, Qt::LeftButton, {}, cards->cardRect(0).center());
        QTest::qWait(600);
        QTest::mouseRelease(cards, Qt::LeftButton, {}, cards->cardRect(0).center());
        QTRY_VERIFY(f.provider.plannerById(1)->isSubscribed);
        Snackbar* s = Snackbar::current(&window);
        QVERIFY(s);
        QCOMPARE(s->text(), u"已订阅 计划师1号"_qs);
        QCOMPARE(s->durationMs(), 1000);
    }


    // Besides the long press, the context menu and the space key flip the subscription.
    void subscribeWithoutLongPress_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("right-click menu") << true;
        QTest::newRow("keyboard") << false;
    }
    // Only planner 2 has a subscribe route, and it sits at index 1. Planner 1 staying unsubscribed
    // shows that the action hit the chosen card, not the first one.
    void subscribeWithoutLongPress() {
        QFETCH(bool, byMenu);
        Fixture f;
        f.load({planner(1, u"red"_qs), planner(2, u"gray"_qs)});
        f.server.route("POST /api/planners/2/subscribe", ScriptedHttpServer::json(200, R"({"ok":true})"));
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        auto* grid = new PlannerGrid(&f.provider, {}, &window);
        lay->addWidget(grid);
        window.resize(616, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PlannerCardsView* cards = grid->cards();
        if (byMenu) {
            const QPoint at = cards->cardRect(1).center();
            // sendEvent delivers synchronously, so the menu named plannerMenu is looked up as a
            // child of the view right after it returns. Its subscribe action is then triggered
            // directly instead of through a click.
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, cards->mapToGlobal(at));
            QApplication::sendEvent(cards, &menuEvent);
            auto* menu = cards->findChild<QMenu*>(u"plannerMenu"_qs);
            QVERIFY(menu);
            auto* subscribe = menu->findChild<QAction*>(u"plannerMenuSubscribe"_qs);
            QCOMPARE(subscribe->text(), u"订阅"_qs);
            subscribe->trigger();
        } else {
            // Focus starts at index 0; Right moves it to planner 2, and Space toggles that one.
            cards->setFocus();
            QTest::keyClick(cards, Qt::Key_Right);
            QCOMPARE(cards->currentIndex(), 1);
            QTest::keyClick(cards, Qt::Key_Space);
        }
        QTRY_VERIFY(f.provider.plannerById(2)->isSubscribed);
        QVERIFY(!f.provider.plannerById(1)->isSubscribed);
        QCOMPARE(Snackbar::current(&window)->text(), u"已订阅 计划师2号"_qs);
    }

    // A QHelpEvent at the card centre asks for the tooltip. QTRY_COMPARE waits because the tooltip
    // text may be set after the event returns.
    void cardTooltipGivesTheFullName() {
        Fixture f;
        QJsonObject longName = planner(1, u"red"_qs);
        longName.insert(u"name"_qs, u"一位名字特别特别特别长的计划师"_qs);
        f.load({longName});
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        auto* grid = new PlannerGrid(&f.provider, {}, &window);
        lay->addWidget(grid);
        window.resize(616, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PlannerCardsView* cards = grid->cards();
        const QPoint at = cards->cardRect(0).center();
        QHelpEvent help(QEvent::ToolTip, at, cards->mapToGlobal(at));
        QApplication::sendEvent(cards, &help);
        QTRY_COMPARE(QToolTip::text(), u"一位名字特别特别特别长的计划师"_qs);
    }

    // Favourites mode with both planners subscribed. The GET route keeps listing both as
    // subscribed, so the drop to one card after unsubscribing cannot come from a reload; the
    // provider must update its own list.
    void unsubscribedLeavesFavouritesAtOnce() {
        Fixture f;
        f.server.route("GET /api/planners", ScriptedHttpServer::json(200, list({planner(1, u"red"_qs, true), planner(2, u"green"_qs, true)})));
        f.provider.enterMyFavorites();
        QTRY_VERIFY(!f.provider.isLoading());
        f.server.route("POST /api/planners/1/unsubscribe", ScriptedHttpServer::json(200, R"({"ok":true})"));
        // The grid is never shown; only its model state is read.
        PlannerGrid grid(&f.provider, {});
        QCOMPARE(grid.cards()->planners().size(), 2);
        grid.toggleSubscribe(*f.provider.plannerById(1));
        QTRY_COMPARE(grid.cards()->planners().size(), 1);
        QCOMPARE(grid.cards()->planners().first().id, 2);
    }

    // Two emissions and a verification of an older one within one notification burst all reach
    // the open dialog, not only the newest.
    void detailMergesEveryEmissionOfABurst() {
        Fixture f;
        loadRunningPlanner(f);
        QWidget host;
        host.resize(900, 700);
        PlannerDetailDialog dialog(&f.provider, *f.provider.plannerById(1), &host);
        dialog.show();
        QTRY_VERIFY(!dialog.isLoading());

        // Two emits fired back to back, without yielding to the event loop, form one burst.
        for (int id : {40, 50}) {
            QJsonObject e = emission(u"inProgress"_qs, 1, QJsonArray{u"77"_qs});
            e.insert(u"id"_qs, id);
            f.provider.handleEmit(PlannerEmitEvent{1, e});
        }
        // Marks the older running emission 20 as won at period 3.
        PlannerVerifiedEvent verified;
        verified.plannerId = 1;
        verified.emissionId = 20;
        verified.lotteryCode = u"TXFFC"_qs;
        verified.status = u"win"_qs;
        verified.isHit = true;
        verified.winAtPeriod = 3;
        f.provider.handleVerified(verified);

        auto ids = [&] {
            QList<qint64> out;
            for (const PlannerEmission& e : dialog.emissions())
                out << e.id;
            return out;
        };
        // Newest first: the two new emissions, then 20 now won, then 10. Index 1 is emission 40,
        // carrying its own number 77.
        QTRY_COMPARE(ids(), (QList<qint64>{50, 40, 20, 10}));
        QCOMPARE(dialog.emissions().at(2).status, u"win"_qs);
        QCOMPARE(dialog.emissions().at(1).numbers, QStringList{u"77"_qs});
    }

    void detailBodyFollowsLiveEvents() {
        Fixture f;
        loadRunningPlanner(f);
        QWidget host;
        host.resize(900, 700);
        PlannerDetailDialog dialog(&f.provider, *f.provider.plannerById(1), &host);
        dialog.show();
        QTRY_VERIFY(!dialog.isLoading());
        // Emission 20 is current and shown in the chip, so only emission 10 makes a history row.
        QCOMPARE(dialog.findChild<QLabel*>(u"currentChip"_qs)->text(), u"进行中(3)"_qs);
        QCOMPARE(dialog.findChildren<QWidget*>(u"historyRow"_qs).size(), 1);
        dialog.findChild<QPushButton*>(u"copyNumbers"_qs)->click();
        // The notice stays clear of the bottom bar with the subscribe button.
        QWidget* bottom = dialog.findChild<QWidget*>(u"detailBottom"_qs);
        // bottom() is inclusive, so strictly less puts the notice's last pixel row above the bar's
        // top row.
        QVERIFY(Snackbar::current(&dialog)->geometry().bottom() < bottom->geometry().top());

        // Only planner, lottery and outcome are set on this event.
        PlannerVerifiedEvent e;
        e.plannerId = 1;
        e.lotteryCode = u"TXFFC"_qs;
        e.status = u"win"_qs;
        e.isHit = true;
        e.winAtPeriod = 3;
        f.provider.handleVerified(e);
        // The emission that was running has ended: it moves to the history, no reload needed.
        QTRY_VERIFY(!dialog.findChild<QLabel*>(u"currentChip"_qs));
        QCOMPARE(dialog.findChildren<QWidget*>(u"historyRow"_qs).size(), 2);
        // Counts every request to an emissions path. A count of 1 means only the dialog's first
        // load happened, so the move into the history came from the event.
        int loads = 0;
        for (const auto& r : f.server.requests())
            loads += r.target.contains("/emissions");
        QCOMPARE(loads, 1);
    }

    // One grid is kept across three provider states: an empty list, empty favourites, then a 500
    // reply. Each state shows its own label text, and the error label carries the status code.
    void emptyAndErrorStates() {
        Fixture f;
        f.load({});
        PlannerGrid grid(&f.provider, {});
        QCOMPARE(grid.findChild<QLabel*>(u"plannerEmpty"_qs)->text(), u"暂无计划师"_qs);
        f.server.route("GET /api/planners", ScriptedHttpServer::json(200, list({})));
        f.provider.enterMyFavorites();
        QTRY_VERIFY(!f.provider.isLoading());
        QCOMPARE(grid.findChild<QLabel*>(u"plannerEmpty"_qs)->text(), u"还没订阅任何计划师"_qs);
        f.server.route("GET /api/planners", ScriptedHttpServer::json(500, R"({"ok":false})"));
        f.provider.refresh();
        QTRY_VERIFY(!f.provider.isLoading());
        QCOMPARE(grid.findChild<QLabel*>(u"plannerError"_qs)->text(), u"请求失败 (500)"_qs);
    }

    void detailCurrentBoxHistoryAndCopy() {
        Fixture f;
        f.load({planner(1, u"yellow"_qs, true, emission(u"inProgress"_qs, 3))});
        QJsonArray many;
        // Numbers are padded to at least three digits: 000 to 999, then 1000 to 1499, 1500 in all.
        for (int i = 0; i < 1500; ++i)
            many << u"%1"_qs.arg(i, 3, 10, QLatin1Char('0'));
        auto row = [](int id, const QString& status, const QJsonValue& numbers) {
            return QJsonObject{{u"id"_qs, id}, {u"lottery_code"_qs, u"TXFFC"_qs}, {u"start_issue"_qs, u"20260521-09%1"_qs.arg(id)},
                               {u"end_issue"_qs, u"20260521-09%1"_qs.arg(id + 4)}, {u"status"_qs, status},
                               {u"total_periods"_qs, 5}, {u"total_bets"_qs, 1500}, {u"win_at_period"_qs, 2},
                               {u"current_period_index"_qs, 3}, {u"numbers"_qs, numbers},
                               {u"positions"_qs, QJsonArray{QJsonArray{2, 3, 4}}}};
        };
        // Rows are 10 won, 20 running with the 1500 numbers and 30 lost. todayStats feeds the stat
        // labels, with 0.4167 shown as 41.7%.
        const QJsonObject body{{u"ok"_qs, true},
                               {u"data"_qs, QJsonArray{row(10, u"win"_qs, QJsonArray{}), row(20, u"inProgress"_qs, many),
                                                       row(30, u"lose"_qs, QJsonArray{})}},
                               {u"todayStats"_qs, QJsonObject{{u"todayEmit"_qs, 12}, {u"todayHit"_qs, 5}, {u"hitRate"_qs, 0.4167},
                                                              {u"currentStreak"_qs, 2}}}};
        // Reply200 is the private helper below, shorthand for a 200 JSON reply.
        f.server.route("GET /api/planners/1/emissions", Reply200(QJsonDocument(body).toJson()));
        QWidget host;
        host.resize(900, 700);
        PlannerDetailDialog dialog(&f.provider, *f.provider.plannerById(1), &host);
        dialog.show();
        QTRY_VERIFY(!dialog.isLoading());
        auto* notice = dialog.findChild<QLabel*>(u"oversizeNotice"_qs);
        QVERIFY(notice);
        QCOMPARE(notice->text(), u"号码池过大（1500 个），仅显示前 1000 个；点「复制」按钮可复制全部到剪贴板"_qs);
        // Only the first 1000 of 1500 numbers are shown, so the text ends at the 1000th one, 999,
        // then an ellipsis. The copy button below still puts all 1500, space separated, on the
        // clipboard.
        const QString shown = dialog.findChild<QLabel*>(u"currentNumbers"_qs)->text();
        QVERIFY(shown.endsWith(u"999 ..."_qs));
        QCOMPARE(dialog.findChild<QLabel*>(u"currentChip"_qs)->text(), u"进行中(3)"_qs);
        // Positions [2,3,4] render as one label of three position names.
        QCOMPARE(dialog.findChild<QLabel*>(u"currentPositions"_qs)->text(), u"位置：百十个"_qs);
        // Running emission 20 fills the current box, leaving 10 and 30 as the two history rows.
        QCOMPARE(dialog.findChildren<QWidget*>(u"historyRow"_qs).size(), 2);
        QCOMPARE(dialog.findChild<QLabel*>(u"stat:准确率"_qs)->text(), u"41.7%"_qs);
        QCOMPARE(dialog.findChild<QLabel*>(u"stat:当前连挂"_qs)->text(), u"2"_qs);
        dialog.findChild<QPushButton*>(u"copyNumbers"_qs)->click();
        QCOMPARE(Clipboard::text().split(QLatin1Char(' ')).size(), 1500);
        // Planner 1 is subscribed, so the bottom button offers to unsubscribe.
        QCOMPARE(dialog.findChild<QPushButton*>(u"detailSubscribe"_qs)->text(), u"取消订阅"_qs);
        shot(&dialog, u"planner-detail"_qs);

        // Live colour changes show while the dialog is open.
        PlannerVerifiedEvent e;
        e.plannerId = 1;
        e.lotteryCode = u"TXFFC"_qs;
        e.status = u"win"_qs;
        e.isHit = true;
        f.provider.handleVerified(e);
        // Cast to int so QCOMPARE compares and prints plain numbers.
        QTRY_COMPARE(int(dialog.shown().colorState), int(PlannerColorState::green));
    }

    void detailDigitFormAndEmptyStates() {
        // currentOf on an empty list finds no current emission.
        QCOMPARE(PlannerDetailDialog::currentOf({}).has_value(), false);
        Fixture f;
        f.load({planner(1, u"offline"_qs)});
        f.server.route("GET /api/planners/1/emissions", Reply200(R"({"ok":true,"data":[]})"));
        PlannerDetailDialog dialog(&f.provider, *f.provider.plannerById(1));
        QTRY_VERIFY(!dialog.isLoading());
        // An offline planner with no emissions shows the empty-history text and a dash for the
        // daily stat.
        QCOMPARE(dialog.findChild<QLabel*>(u"detailNone"_qs)->text(), u"暂无出号记录\n等下一期开奖后会自动产生"_qs);
        QCOMPARE(dialog.findChild<QLabel*>(u"stat:今日计划期数"_qs)->text(), u"—"_qs);

        // Numbers come in index:digit form. With only a lost emission there is no current one, so
        // the offline planner shows its idle text.
        f.server.route("GET /api/planners/1/emissions",
                       Reply200(R"({"ok":true,"data":[{"status":"lose","numbers":["0:1","0:3","4:7","4:8"]}]})"));
        dialog.loadHistory();
        QTRY_VERIFY(!dialog.isLoading());
        auto* idle = dialog.findChild<QLabel*>(u"idleText"_qs);
        QVERIFY(idle);
        QCOMPARE(idle->text(), u"该计划师暂时离线 / 休息中\n等待下次出号"_qs);

        // The same numbers in a running emission are grouped by index: 0:1 and 0:3 go on the first
        // line and 4:7 and 4:8 on the second, each under its position name.
        f.server.route("GET /api/planners/1/emissions",
                       Reply200(R"({"ok":true,"data":[{"status":"inProgress","numbers":["0:1","0:3","4:7","4:8"]}]})"));
        dialog.loadHistory();
        QTRY_VERIFY(!dialog.isLoading());
        QCOMPARE(dialog.findChild<QLabel*>(u"currentNumbers"_qs)->text(), u"万：1 3\n个：7 8"_qs);

        // A 404 maps to its own error text instead of showing the status code.
        f.server.route("GET /api/planners/1/emissions", ScriptedHttpServer::json(404, R"({"ok":false})"));
        dialog.loadHistory();
        QTRY_VERIFY(!dialog.isLoading());
        QCOMPARE(dialog.findChild<QLabel*>(u"detailError"_qs)->text(), u"计划师不存在"_qs);
    }

    void loadAfterCloseIsDropped() {
        Fixture f;
        f.load({planner(1, u"red"_qs)});
        // The reply is held back 300 ms, and the dialog is deleted as soon as the server has seen
        // the request. The manager then reports exactly one finished reply, cancelled, so the
        // dialog aborts its load when destroyed.
        ScriptedHttpServer::Reply slow = Reply200(R"({"ok":true,"data":[{"status":"lose","numbers":["0:1"]}]})");
        slow.delayMs = 300;
        f.server.route("GET /api/planners/1/emissions", slow);
        QList<QNetworkReply::NetworkError> ended;
        QObject watch;
        // watch is the connection's context, so the lambda is disconnected when it goes out of
        // scope at the end of the test.
        connect(&f.nam, &QNetworkAccessManager::finished, &watch, [&](QNetworkReply* r) { ended << r->error(); });
        auto* dialog = new PlannerDetailDialog(&f.provider, *f.provider.plannerById(1));
        QTRY_VERIFY(f.server.requests().last().target.startsWith("/api/planners/1/emissions")); // on its way
        delete dialog;
        // The load ends with the dialog instead of answering it 300 ms later.
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first(), QNetworkReply::OperationCanceledError);
    }

private:
    // Shorthand for a 200 JSON reply with the given body.
    static ScriptedHttpServer::Reply Reply200(const QByteArray& body) { return ScriptedHttpServer::json(200, body); }
};

// Creates the application object and runs each private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPlannerScreens)
#include "tst_planner_screens.moc"
