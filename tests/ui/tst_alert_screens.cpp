/*
 * Drives the alert screens end to end on the real main window. Each test builds a Fixture whose
 * scripted server answers an empty backend plus a two-lottery catalogue. It then opens the alert
 * settings, the alert record or the tray's dialogs through the same buttons, menu actions and
 * notification clicks a user would. Alerts enter either through AlertCenter::plansChanged, which
 * must see a plan first running and then won, or straight through AlertTray::notify. Modal dialogs
 * are found through QApplication::activeModalWidget, and tests wait until none is left.
 * Screenshots are written only when ORVANE_SHOTS is set.
 */
#include "alerts/alert_center.h"
#include "alerts/alert_dialogs.h"
#include "alerts/alert_tray.h"
#include "app/features.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "main_screen_fixture.h"
#include "planners/planner_detail_dialog.h"
#include "platform/preferences.h"
#include "theme/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The catalogue holds QQ分分彩, the lottery every alert in these tests names, so selecting an alert's
// page can make it the current lottery.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","sort_order":1},
 {"lottery_code":"QQFFC","name":"QQ分分彩","category":"分分彩","sort_order":2}]})";

struct Fixture : MainScreenFixture {
    Fixture() : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\"}"_s) {
        server.routeEmptyBackend();
        server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        start();
        show(1280, 900);
        // Waiting for the catalogue keeps the tests from clicking before the lottery names used by
        // dialogs and pages have arrived.
        QTRY_VERIFY(ctx->api()->catalogue().isLoaded());
    }

    template <typename Dialog> Dialog* openedBy(const std::function<void()>& click) {
        click();
        Dialog* d = nullptr;
        // QTRY_VERIFY returns from its enclosing function on failure, so it runs inside a lambda
        // returning void; if no dialog of that type turns modal within the timeout, the test is
        // marked failed and nullptr comes back.
        [&] { QTRY_VERIFY((d = qobject_cast<Dialog*>(QApplication::activeModalWidget()))); }();
        return d;
    }
    void closeModal() {
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
        // Confirms the dialog really went away, so a later openedBy cannot pick up a stale one.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

// Writes a PNG named after the shot into the folder given by ORVANE_SHOTS; with the variable unset
// or empty nothing is saved, so normal runs write no files.
void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_s + name + u".png"_s);
}

// A plan that the center sees running and then winning.
void raiseWonPlan(AlertCenter* center, const QString& playType) {
    PlanRecord p;
    p.id = u"p1"_s;
    p.lotteryType = u"QQ分分彩"_s;
    p.playType = playType;
    p.totalPeriods = 3;
    // The first report shows the plan with no status set; only the second, with status win and one
    // winning period, gives the center a change to react to.
    center->plansChanged({p});
    p.status = u"win"_s;
    // The issue's tail 0958 is what the record row later shows as 第0958期中奖.
    p.periodResults << PeriodResult{u"20260521-0958"_s, u"3,0,0,0,0"_s, true, 1};
    p.winAtPeriod = 1;
    center->plansChanged({p});
}

Alert alertOf(AlertKind kind) {
    Alert a;
    a.kind = kind;
    a.key = u"k"_s;
    a.title = Alert::kindLabel(kind);
    a.lottery = u"QQ分分彩"_s;
    a.playType = u"三星直选"_s;
    // Planner id 7 matches the emissions route and the expected detail id in
    // plannerNotificationOpensItsDetail.
    a.plannerId = 7;
    return a;
}

} // namespace

class TestAlertScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        // Done once for the whole run, before any Fixture builds a window, so every test sees the
        // same theme and registered features.
        registerFeatures();
    }

    // Through the program's registration: the user bar's 提醒设置 saves into the center and
    // the preferences.
    void userBarOpensTheSettings() {
        Fixture f;
        shot(&f.window, u"alert_user_bar"_s);
        auto* d = f.openedBy<AlertSettingsDialog>([&] { f.home->findChild<QToolButton*>(u"alertSettings"_s)->click(); });
        // Lets the dialog finish its layout before the screenshot.
        QTest::qWait(100);
        shot(d, u"alert_settings"_s);
        d->findChild<QSpinBox*>(u"alertMissCount"_s)->setValue(5);
        d->findChild<QCheckBox*>(u"alertFollow:QQ分分彩"_s)->setChecked(true);
        d->findChild<QCheckBox*>(u"alertQuiet"_s)->setChecked(true);
        d->findChild<QPushButton*>(u"alertSettingsSave"_s)->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        const AlertSettings saved = AlertSettings::load(f.ctx->preferences());
        QCOMPARE(saved.missStreakCount, 5);
        QCOMPARE(saved.followedLotteries, QStringList{u"QQ分分彩"_s});
        QVERIFY(saved.quietHours);
        // The running center holds the same settings the preferences now store, so one save
        // updates both.
        QCOMPARE(f.ctx->alerts()->settings(), saved);

        // Opened again, it shows what was saved; 取消 keeps it.
        d = f.openedBy<AlertSettingsDialog>([&] { f.home->findChild<QToolButton*>(u"alertSettings"_s)->click(); });
        QCOMPARE(d->findChild<QSpinBox*>(u"alertMissCount"_s)->value(), 5);
        d->findChild<QSpinBox*>(u"alertMissCount"_s)->setValue(9);
        d->findChild<QPushButton*>(u"alertSettingsCancel"_s)->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // 9 was entered but cancelled, so the center still has 5.
        QCOMPARE(f.ctx->alerts()->settings().missStreakCount, 5);
    }

    // The record lists what was raised, follows new alerts while open, and a double click
    // opens the alert's page.
    void userBarOpensTheRecord() {
        Fixture f;
        auto* d = f.openedBy<AlertRecordDialog>([&] { f.home->findChild<QToolButton*>(u"alertRecord"_s)->click(); });
        // With no alerts yet, the empty label shows in place of the table.
        QVERIFY(d->findChild<QLabel*>(u"alertRecordEmpty"_s)->isVisible());
        raiseWonPlan(f.ctx->alerts(), u"二星直选"_s);
        QTableWidget* table = d->table();
        // The dialog stays open while the alert is raised, so this proves it follows new alerts
        // and swaps the empty label for the table.
        QTRY_VERIFY(table->isVisible());
        QCOMPARE(table->rowCount(), 1);
        QTest::qWait(100);
        shot(d, u"alert_record"_s);
        QCOMPARE(table->item(0, 1)->text(), u"计划中奖"_s);
        QVERIFY(table->item(0, 2)->text().startsWith(u"QQ分分彩 · 二星直选 · 第0958期中奖"_s));
        // Emitting the signal stands for a real double click on the text column; the dialog must
        // close and the home page switch to the alert's play type and lottery.
        Q_EMIT table->cellDoubleClicked(0, 2);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(f.home->selectedItem(), u"二星直选"_s);
        QCOMPARE(f.ctx->lottery()->currentLotteryType(), u"QQ分分彩"_s);
    }

    void trayMenuOpensTheDialogs() {
        Fixture f;
        AlertTray tray(f.ctx.get(), &f.window, false);
        QStringList texts;
        for (QAction* a : tray.menu()->actions())
            if (!a->isSeparator())
                texts << a->text();
        // Separators are skipped, so only the four labelled actions are compared, in order.
        QCOMPARE(texts, (QStringList{u"显示主窗口"_s, u"提醒设置"_s, u"提醒记录"_s, u"退出"_s}));
        f.openedBy<AlertSettingsDialog>([&] { tray.menu()->actions().at(1)->trigger(); });
        f.closeModal();
        f.openedBy<AlertRecordDialog>([&] { tray.menu()->actions().at(2)->trigger(); });
        f.closeModal();
    }

    // A click on a notification opens the page of the alert shown last.
    void notificationClickOpensItsPage_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("item");
        QTest::newRow("plan won") << int(AlertKind::planWon) << u"三星直选"_s;
        QTest::newRow("plan missed") << int(AlertKind::planMissStreak) << u"三星直选"_s;
        // Omission and draw alerts open the 五星走势图 page, while plan alerts and a summary of one
        // play type open the page of that play type, 三星直选.
        QTest::newRow("omission") << int(AlertKind::omission) << u"五星走势图"_s;
        QTest::newRow("draw") << int(AlertKind::draw) << u"五星走势图"_s;
        QTest::newRow("summary of one play type") << int(AlertKind::summary) << u"三星直选"_s;
    }
    void notificationClickOpensItsPage() {
        QFETCH(int, kind);
        QFETCH(QString, item);
        Fixture f;
        AlertTray tray(f.ctx.get(), &f.window, false);
        f.ctx->alerts(); // the notifier reaches the center
        // The tray built above must be the center's notifier, or the notification would not be the
        // one the click opens.
        QCOMPARE(f.ctx->alerts()->notifier(), &tray);
        tray.notify(alertOf(AlertKind(kind)));
        // Hiding first means the visibility check proves the click brought the window back.
        f.window.hide();
        Q_EMIT tray.icon()->messageClicked();
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.home->selectedItem(), item);
        QCOMPARE(f.ctx->lottery()->currentLotteryType(), u"QQ分分彩"_s);
    }

    // A summary of alerts of several kinds opens the record that lists them.
    void mixedSummaryOpensTheRecord() {
        Fixture f;
        AlertTray tray(f.ctx.get(), &f.window, false);
        Alert summary = alertOf(AlertKind::summary);
        // With no play type the summary fits no single page, so the click opens the record
        // instead.
        summary.playType.clear();
        tray.notify(summary);
        f.openedBy<AlertRecordDialog>([&] { Q_EMIT tray.icon()->messageClicked(); });
        f.closeModal();
    }

    void plannerNotificationOpensItsDetail() {
        Fixture f;
        // The detail dialog fetches emissions for planner 7; this route answers with an empty
        // list.
        f.server.route("GET /api/planners/7/emissions", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        AlertTray tray(f.ctx.get(), &f.window, false);
        tray.notify(alertOf(AlertKind::plannerPublished));
        // The detail runs its own loop: it is read and closed from inside it.
        qint64 shown = 0;
        QTimer probe;
        probe.setInterval(25);
        connect(&probe, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<PlannerDetailDialog*>(QApplication::activeModalWidget())) {
                shown = d->shown().id;
                d->close();
            }
        });
        // The timer must be running before the click, because the emit does not return until the
        // dialog's loop ends; polling every 25 ms from within that loop records the shown planner
        // id and closes the dialog.
        probe.start();
        Q_EMIT tray.icon()->messageClicked();
        QTRY_COMPARE(shown, 7);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // With a tray, closing hides the window and says so once; switched off, closing closes.
    void closingGoesToTheTray() {
        Fixture f;
        AlertTray tray(f.ctx.get(), &f.window, true);
        // close() returns false because the window only hid instead of closing.
        QVERIFY(!f.window.close());
        QVERIFY(!f.window.isVisible());
        // The preference flag is what keeps the notice to a single showing.
        QVERIFY(f.ctx->preferences().getBool(u"tray_notice_shown"_s).value_or(false));
        QVERIFY(!tray.lastShown()); // the notice is no alert to open
        // Action 0, 显示主窗口, brings the hidden window back.
        tray.menu()->actions().at(0)->trigger();
        QVERIFY(f.window.isVisible());

        AlertSettings s = f.ctx->alerts()->settings();
        s.closeToTray = false;
        // Switching closeToTray off through the center takes effect on the same window at once.
        f.ctx->alerts()->setSettings(s);
        QVERIFY(f.window.close());

        // A fresh Fixture, with its tray built with false, checks the switched-off case on a
        // window of its own.
        Fixture noTray;
        AlertTray without(noTray.ctx.get(), &noTray.window, false);
        QVERIFY(noTray.window.close());
    }
};

QTEST_MAIN(TestAlertScreens)
#include "tst_alert_screens.moc"
