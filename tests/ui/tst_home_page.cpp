/*
 * Drives the home screen end to end against a scripted HTTP server. Each slot builds a Fixture,
 * which routes canned backend replies and starts the main screen. The slot then shows the window
 * at a chosen size and checks widgets found by object name, plus the providers reached through the
 * app context. Menus, tabs and lottery switching depend on the lottery catalogue, so most slots
 * wait for it first. Data-driven slots pair a _data table with a test that fetches its columns.
 * initTestCase sets theme, scroll behaviour, features and a stub plan panel once for every slot.
 */
#include "accounts/auth_provider.h"
#include "app/app_context.h"
#include "app/features.h"
#include "app/scroll_behavior.h"
#include "home/bars.h"
#include "home/home_page.h"
#include "home/lottery_header.h"
#include "home/lottery_picker_dialog.h"
#include "components/number_ball.h"
#include "home/side_menu.h"
#include "lottery/lottery_provider.h"
#include "main_screen_fixture.h"
#include "memory_secret_store.h"
#include "planners/planner_provider.h"
#include "plans/plan_provider.h"
#include "scripted_http_server.h"
#include "test_stores.h"
#include "updates/stats_provider.h"
#include "wheel.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Catalogue reply with two lotteries ordered by sort_order. Tests that first make the meta route
// fail later re-route it to this body so the catalogue can load.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","sort_order":1},
 {"lottery_code":"QQFFC","name":"QQ分分彩","category":"分分彩","sort_order":2}]})";

// Every route is set before start(), so the requests made during startup already get these
// replies. Tests that re-route a target afterwards rely on the later route replacing the earlier
// one.
struct Fixture : MainScreenFixture {
    // The default user JSON gives a logged-in user. Tests pass other JSON to vary the role, or
    // "{}" for a session they then log out.
    explicit Fixture(const QString& userJson = u"{\"id\":1,\"username\":\"amy\",\"nickname\":\"艾米\"}"_qs)
        : MainScreenFixture(userJson) {
        server.routeEmptyBackend();
        server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        // The latest draw is given only for the first catalogue code. The header test expects its
        // five digits and its issue id.
        server.route("GET /api/lottery/latest", ScriptedHttpServer::json(200, R"({"ok":true,"data":{"TXFFC":[{"issue":"20260521-0957","code":"1,2,3,4,5"}]}})"));
        // One planner, so the planner list is not empty.
        server.route("GET /api/planners", ScriptedHttpServer::json(200, R"({"ok":true,"data":[{"id":1,"name":"甲","colorState":"red"}]})"));
        start();
    }
    // Height defaults to 800, which is tall enough that the page does not scroll at the widths
    // used here.
    void show(int width, int height = 800) { MainScreenFixture::show(width, height); }
    // Retries until the API catalogue reports loaded, failing after QTRY's default five seconds.
    void catalogue() { QTRY_VERIFY(ctx->api()->catalogue().isLoaded()); }
    // Looks the row up as "menu:" plus its label and fails with the label as the message if it is
    // absent. Events are processed after the click so that the page switch or tool dialog has
    // happened before the caller checks.
    void menu(const QString& item) {
        auto* row = home->findChild<QAbstractButton*>(u"menu:"_qs + item);
        QVERIFY2(row, qPrintable(item));
        row->click();
        QCoreApplication::processEvents();
    }
};

// Plain label named planPanel, so the layout tests measure a panel of fixed content instead of the
// real one.
class PanelStub : public QLabel {
public:
    PanelStub() : QLabel(u"计划文本"_qs) { setObjectName(u"planPanel"_qs); }
};

// Saves a PNG named name into the directory given by the environment variable, and only when that
// variable is set; otherwise it does nothing.
void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}


} // namespace

class TestHomePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all slots; the theme, scroll behaviour and feature registry stay in place
    // for every Fixture built later.
    void initTestCase() {
        Theme::apply(*qApp);
        AppScrollBehavior::install(qApp);
        registerFeatures();
        // The layout tests want a panel of known size beside the plan pages.
        HomePage::registerPlanTextPanel([](HomePage*) { return new PanelStub; });
    }

    // The bands keep their heights and the work area takes the rest of the window; a window
    // shorter than that needs scrolls the page as a whole.
    void workAreaFillsTheWindow_data() {
        // pageScrolls is true only when the window is shorter than the bands plus the work area's
        // minimum.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("pageScrolls");
        QTest::newRow("1280x800") << 1280 << 800 << false;
        QTest::newRow("1024x700") << 1024 << 700 << false;
        QTest::newRow("800x700") << 800 << 700 << false;
        QTest::newRow("1280x1400") << 1280 << 1400 << false;
        // The only row short enough that the whole page must scroll.
        QTest::newRow("1280x500") << 1280 << 500 << true;
    }
    // For rows that fit, the status bar's bottom edge must land exactly on the window's bottom and
    // the page scroll bar must have no range. For the short row, the test only asks for scroll
    // range while the work area keeps its minimum.
    void workAreaFillsTheWindow() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, pageScrolls);
        Fixture f;
        f.show(width, height);
        f.catalogue();
        QScrollBar* pageBar = f.home->findChild<QScrollArea*>(u"pageScroll"_qs)->verticalScrollBar();
        auto* status = f.home->findChild<QWidget*>(u"statusBar"_qs);
        // The minimum depends on the window class, which follows from the width.
        const int minimum = HomePage::minimumWorkAreaHeight(f.home->windowClass());
        if (pageScrolls) {
            QTRY_VERIFY(pageBar->maximum() > 0);
            QVERIFY(f.home->workAreaHeight() >= minimum);
            return;
        }
        // Mapping the point (0, status height) gives the status bar's bottom edge in window
        // coordinates. For 1280x800 this must be 800.
        QTRY_COMPARE(status->mapTo(&f.window, QPoint(0, status->height())).y(), height);
        QCOMPARE(pageBar->maximum(), 0);
        QVERIFY(f.home->workAreaHeight() >= minimum);
    }

    // Rows sit on both sides of each breakpoint: 599 puts the menu in the drawer, 600 to 1023 show
    // a 160 wide menu with the panel below the content, and 1024 shows a 180 wide menu with the
    // panel beside it.
    void layoutsAtBreakpoints_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("menuWidth"); // 0: in the drawer
        QTest::addColumn<bool>("panelBeside");
        QTest::newRow("599") << 599 << 0 << false;
        QTest::newRow("600") << 600 << 160 << false;
        QTest::newRow("1023") << 1023 << 160 << false;
        QTest::newRow("1024") << 1024 << 180 << true;
    }
    void layoutsAtBreakpoints() {
        QFETCH(int, width);
        QFETCH(int, menuWidth);
        QFETCH(bool, panelBeside);
        Fixture f;
        f.show(width, 1000);
        f.catalogue();
        // Picking a plan item brings up the plan panel.
        f.menu(u"三星直选"_qs);
        // In the drawer layout the pick is repeated through the opened drawer.
        if (menuWidth == 0) {
            f.home->openDrawer();
            f.menu(u"三星直选"_qs);
        }
        // Gives the layout time to settle before geometry is read.
        QTest::qWait(50);
        QWidget* panel = f.home->findChild<QWidget*>(u"planPanel"_qs);
        QVERIFY(panel && panel->isVisible());
        if (menuWidth == 0) {
            // The menu lives in the drawer, which closed again after the pick.
            QVERIFY(f.home->findChild<QWidget*>(u"drawerPanel"_qs)->isAncestorOf(f.home->menu()));
            QVERIFY(!f.home->drawerOpen());
            QVERIFY(!f.home->menu()->isVisible());
            // In the drawer layout the panel's host has a fixed height of 400.
            QCOMPARE(panel->parentWidget()->height(), 400);
            return;
        }
        QCOMPARE(f.home->menu()->width(), menuWidth);
        QWidget* content = f.home->findChild<QWidget*>(u"contentScroll"_qs);
        // Both corners are mapped into home coordinates so the panel and the content can be
        // compared.
        const QPoint p = panel->mapTo(f.home, QPoint(0, 0));
        const QPoint c = content->mapTo(f.home, QPoint(0, 0));
        if (panelBeside) {
            // Beside means the panel starts right of the content's right edge, with a 5 pixel
            // tolerance.
            QVERIFY(p.x() > c.x() + content->width() - 5);
        } else {
            // Below means the panel starts at or under the content's bottom, and its host keeps at
            // least 200 pixels.
            QVERIFY(p.y() >= c.y() + content->height());
            QVERIFY(panel->parentWidget()->height() >= 200);
        }
        // Both the page and the panel fit the window.
        QWidget* host = panel->parentWidget();
        // On failure the message reports the host's position and size in the window and the bounds
        // of its visible region.
        QVERIFY2(fullyInView(host), qPrintable(u"panel at %1,%2 %3×%4, shown %5×%6"_qs
                                                   .arg(host->mapTo(&f.window, QPoint()).x()).arg(host->mapTo(&f.window, QPoint()).y())
                                                   .arg(host->width()).arg(host->height())
                                                   .arg(host->visibleRegion().boundingRect().width()).arg(host->visibleRegion().boundingRect().height())));
        // One screenshot per width, taken only when the screenshot variable is set.
        shot(&f.window, u"home-plan-%1"_qs.arg(width));
    }


    // At 1280x500 both the page and the menu have scroll range. A wheel notch over the menu first
    // moves the menu; once the menu is at its end, the next notch moves the page; going up, the
    // menu takes the notch again while the page stays put.
    void wheelAtTheMenuEndMovesThePage() {
        Fixture f;
        f.show(1280, 500); // shorter than the work area's minimum: the page scrolls
        QScrollBar* pageBar = f.home->findChild<QScrollArea*>(u"pageScroll"_qs)->verticalScrollBar();
        QScrollBar* menuBar = f.home->menu()->verticalScrollBar();
        // More than 40 pixels of page range ensures a single notch can visibly move the page.
        QTRY_VERIFY(pageBar->maximum() > 40 && menuBar->maximum() > 0);
        // -120 is one notch downwards.
        wheelOver(f.home->menu()->viewport(), -120); // the menu scrolls itself first
        QVERIFY(menuBar->value() > 0);
        QCOMPARE(pageBar->value(), 0);
        menuBar->setValue(menuBar->maximum());
        wheelOver(f.home->menu()->viewport(), -120);
        QVERIFY(pageBar->value() > 0);
        // Up again: the menu, which can move up, takes it before the page.
        const int page = pageBar->value();
        wheelOver(f.home->menu()->viewport(), 120);
        QVERIFY(menuBar->value() < menuBar->maximum());
        QCOMPARE(pageBar->value(), page);
    }

    // The catalogue first fails with a 500, so the header shows five "-" balls. After the meta
    // route is switched to succeed, the app must reload on its own. The balls then read 1 to 5
    // from the latest draw, the period tooltip ends with that draw's issue, and the planners get
    // the first catalogue code.
    void headerFillsInOnceTheCatalogueLoads() {
        Fixture f;
        f.server.route("GET /api/lottery/meta", ScriptedHttpServer::json(500, R"({"ok":false})"));
        f.show(1280);
        QTRY_COMPARE(f.ctx->lottery()->catalogueState(), LotteryProvider::CatalogueState::Failed);
        auto* header = f.home->findChild<LotteryHeader*>();
        auto ballTexts = [header] {
            QStringList out;
            for (auto* b : header->findChildren<NumberBall*>())
                out << b->text();
            return out;
        };
        // Five placeholder strings, one per ball.
        QCOMPARE(ballTexts(), QStringList(5, u"-"_qs)); // no draw known: placeholders, not zeros
        f.server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        // Waits up to 8 seconds, longer than the QTRY default, because the refill depends on the
        // app reloading without any prompt from the test.
        QTRY_COMPARE_WITH_TIMEOUT(ballTexts(), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}), 8000);
        QVERIFY(header->findChild<QLabel*>(u"periodLabel"_qs)->toolTip().endsWith(u"20260521-0957"_qs));
        QTRY_COMPARE(f.ctx->planners()->lotteryCode().value_or(QString()), u"TXFFC"_qs);
    }

    // Clicking the lottery button opens a modal picker, and the click does not return while the
    // dialog runs. The zero timer is queued before the click, so it fires inside the dialog's
    // event loop. There it records the failure status, switches the route to success, presses
    // retry, waits for the second lottery's button and picks it.
    void pickerRetriesAFailedCatalogue() {
        Fixture f;
        f.server.route("GET /api/lottery/meta", ScriptedHttpServer::json(500, R"({"ok":false})"));
        f.show(1280);
        QTRY_COMPARE(f.ctx->lottery()->catalogueState(), LotteryProvider::CatalogueState::Failed);
        QString status;
        bool filled = false;
        QTimer::singleShot(0, &f.window, [&] {
            auto* picker = qobject_cast<LotteryPickerDialog*>(QApplication::activeModalWidget());
            // With no modal picker the lambda does nothing, and the later status compare fails.
            if (!picker)
                return;
            status = picker->findChild<QLabel*>(u"pickerStatus"_qs)->text();
            f.server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
            picker->findChild<QPushButton*>(u"pickerRetry"_qs)->click();
            // filled records whether the retry produced the lottery buttons within qWaitFor's
            // timeout.
            filled = QTest::qWaitFor([picker] { return picker->findChild<QPushButton*>(u"kind:QQ分分彩"_qs); });
            if (auto* kind = picker->findChild<QPushButton*>(u"kind:QQ分分彩"_qs))
                kind->click();
            else
                picker->reject();
        });
        f.home->findChild<QPushButton*>(u"lotteryButton"_qs)->click();
        QCOMPARE(status, u"加载失败"_qs);
        QVERIFY(filled);
        QCOMPARE(f.ctx->lottery()->currentLotteryType(), u"QQ分分彩"_qs);
    }

    // Close mode makes the server drop the connection, so the planner request fails at the
    // transport level. The error label must be visible and non-empty, and it must contain no Latin
    // letters, which excludes a raw English network message.
    void transportFailureReadsInChinese() {
        Fixture f;
        // The body is irrelevant because the connection is closed.
        auto closed = ScriptedHttpServer::json(200, "");
        closed.mode = ScriptedHttpServer::Reply::Mode::Close;
        f.server.route("GET /api/planners", closed);
        f.show(1280);
        auto* error = f.home->findChild<QLabel*>(u"plannerError"_qs);
        QTRY_VERIFY(error && error->isVisible() && !error->text().isEmpty());
        QVERIFY2(!error->text().contains(QRegularExpression(u"[A-Za-z]"_qs)), qPrintable(error->text()));
    }

    void userBarButtonsByRole_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("buttons");
        // 提醒设置, 提醒记录 and 修改密码 for everybody; 广告管理 for administrators.
        QTest::newRow("player") << u"{\"id\":1,\"username\":\"amy\"}"_qs << 5;
        QTest::newRow("admin") << u"{\"id\":1,\"username\":\"root\",\"isAdmin\":true}"_qs << 6;
    }
    // Besides the button count, this checks the status bar before any stats are known: both counts
    // read "--". countText maps 0 to "--" and 12 to "12".
    void userBarButtonsByRole() {
        QFETCH(QString, user);
        QFETCH(int, buttons);
        Fixture f(user);
        f.show(1280);
        auto* bar = f.home->findChild<UserBar*>();
        // Rows expect 5 buttons for a player and 6 for an administrator.
        QCOMPARE(bar->buttonTexts().size(), buttons);
        QVERIFY(bar->buttonTexts().contains(u"修改密码"_qs));
        QVERIFY(bar->buttonTexts().contains(u"提醒设置"_qs));
        QVERIFY(bar->buttonTexts().contains(u"提醒记录"_qs));
        auto* status = f.home->findChild<StatusBar*>(u"statusBar"_qs);
        QCOMPARE(status->findChild<QLabel*>(u"statusTotal"_qs)->text(), u"总注册: -- 人"_qs);
        QCOMPARE(status->findChild<QLabel*>(u"statusOnline"_qs)->text(), u"当前在线: -- 人"_qs);
        QCOMPARE(StatusBar::countText(0), u"--"_qs);
        QCOMPARE(StatusBar::countText(12), u"12"_qs);
    }

    // The counts fetched before a login would stand for five minutes; each login asks again.
    void loginFetchesTheCountsAgain() {
        // Built directly from MainScreenFixture with "{}" and without the stored token, so startup
        // does not restore a session and begins logged out.
        MainScreenFixture f(u"{}"_qs);
        f.secrets->values.remove(u"auth_token"_qs);
        f.server.route("POST /api/auth/login",
                       ScriptedHttpServer::json(200, R"({"ok":true,"token":"t1","user":{"id":1,"username":"amy"}})"));
        f.server.route("GET /api/stats/users",
                       ScriptedHttpServer::json(200, R"({"ok":true,"data":{"totalUsers":9,"onlineUsers":4}})"));
        f.start();
        // Counts every request sent so far whose target starts with the stats path.
        auto counted = [&] {
            int n = 0;
            for (const auto& r : f.server.requests())
                n += r.target.startsWith("/api/stats/users");
            return n;
        };
        // One fetch happens at startup before any login.
        QTRY_COMPARE(counted(), 1);
        QVERIFY(!f.ctx->auth()->isLoggedIn());
        // Each round logs in, expects exactly one more stats fetch (round 2 gives 2, round 3 gives
        // 3) and the fetched online count of 4, then logs out. Two rounds show the refetch repeats
        // on every login.
        for (int round = 2; round <= 3; ++round) {
            bool ok = false;
            f.ctx->auth()->login(u"amy"_qs, u"secret1"_qs, [&](bool r) { ok = r; });
            QTRY_VERIFY(ok);
            QTRY_COMPARE(counted(), round);
            QCOMPARE(f.ctx->stats()->onlineUsers(), 4);
            bool out = false;
            f.ctx->auth()->logout([&] { out = true; });
            QTRY_VERIFY(out);
            // Gives a logout-triggered request time to arrive before the count is checked.
            QTest::qWait(20);
            QCOMPARE(counted(), round); // logging out asks nothing
        }
    }

    // Chooses the second lottery, then builds a second AppContext over the same server. It gets a
    // fresh secret store and clock. Once that context's catalogue has loaded and the lottery
    // provider has initialized, the choice must still be current.
    void chosenLotterySurvivesARestart() {
        Fixture f;
        f.show(1280);
        f.catalogue();
        f.home->changeLotteryType(u"QQ分分彩"_qs);
        QCOMPARE(f.ctx->lottery()->currentLotteryType(), u"QQ分分彩"_qs);
        // A fresh program over the same preferences file and the same server.
        AppSettings s = AppSettings::fromBuild();
        s.apiBaseUrl = QUrl(f.server.baseUrl());
        s.siteUrl = QUrl(f.server.baseUrl());
        // makePreferences from the same test directory gives the new context the stored choice.
        AppContext again(s, AppContext::Stores{f.dir.makePreferences(), std::make_unique<MemorySecretStore>(),
                                                std::make_unique<SystemClock>()});
        LotteryProvider* lottery = again.lottery();
        QTRY_VERIFY(again.api()->catalogue().isLoaded());
        QTRY_VERIFY(lottery->initialized());
        QCOMPARE(lottery->currentLotteryType(), u"QQ分分彩"_qs);
    }

    // On a first start the planners default to play type "二星直选" and the first catalogue code. The
    // planner page shows with no menu item selected. The matching tab has the On tone, the others
    // None, and the "more" tab is disabled.
    void firstStartShowsPlannerPage() {
        Fixture f;
        f.show(1280);
        f.catalogue();
        QTRY_COMPARE(f.ctx->planners()->playType().value_or(QString()), u"二星直选"_qs);
        QCOMPARE(f.ctx->planners()->lotteryCode().value_or(QString()), u"TXFFC"_qs);
        QCOMPARE(f.home->contentPage()->objectName(), u"plannerPage"_qs);
        QVERIFY(f.home->selectedItem().isEmpty());
        auto* tab = f.home->findChild<QPushButton*>(u"tab:二星直选"_qs);
        QCOMPARE(Theme::tone(tab), Theme::Tone::On);
        QCOMPARE(Theme::tone(f.home->findChild<QPushButton*>(u"tab:三星直选"_qs)), Theme::Tone::None);
        QVERIFY(!f.home->findChild<QPushButton*>(u"tab:more"_qs)->isEnabled());
        shot(&f.window, u"home-first"_qs);
    }

    // A tool item opens a modal dialog titled with its label. After the dialog closes, the menu
    // keeps that item selected, but the content stays on the planner page and no menu id is
    // stored. Plan items do store their id and set the play type in both the plan store and the
    // planners.
    void menuNavigationAndPersistence() {
        Fixture f;
        f.show(1280);
        f.catalogue();
        f.menu(u"追号计算器"_qs);
        QDialog* tool = nullptr;
        // The assignment sits inside the retry condition, so tool holds the modal once one
        // appears; the extra parentheses mark it as intended.
        QTRY_VERIFY((tool = qobject_cast<QDialog*>(QApplication::activeModalWidget())));
        QCOMPARE(tool->windowTitle(), u"追号计算器"_qs);
        tool->close();
        QCOMPARE(f.home->menu()->selected(), u"追号计算器"_qs);
        QVERIFY(!f.prefs->contains(u"last_menu_id"_qs)); // tools are never stored
        QCOMPARE(f.home->contentPage()->objectName(), u"plannerPage"_qs);

        f.menu(u"三星直选"_qs);
        QCOMPARE(f.ctx->plans()->currentPlayType(), u"三星直选"_qs);
        QTRY_COMPARE(f.ctx->planners()->playType().value_or(QString()), u"三星直选"_qs);
        QCOMPARE(f.prefs->getString(u"last_menu_id"_qs).value_or(QString()), u"plans.three_star"_qs);

        f.menu(u"计划模板设置"_qs);
        QCOMPARE(f.prefs->getString(u"last_menu_id"_qs).value_or(QString()), u"plans.templates"_qs);

        // A tab changes the planner list, not the menu or the plan store.
        f.menu(u"精准计划推荐"_qs);
        f.home->findChild<QPushButton*>(u"tab:三星混选"_qs)->click();
        QTRY_COMPARE(f.ctx->planners()->playType().value_or(QString()), u"三星混选"_qs);
        QCOMPARE(f.home->menu()->selected(), u"精准计划推荐"_qs);
        QCOMPARE(f.ctx->plans()->currentPlayType(), u"三星直选"_qs);
    }

    // The favourites item may be stored as the current id key or as the label key of an earlier
    // build.
    void restoredFavourites_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("id") << u"last_menu_id"_qs << u"planners.favorites"_qs;
        QTest::newRow("label of an earlier build") << u"last_menu_item"_qs << u"我的收藏"_qs;
    }
    // Either form restores the favourites page and selection. The label is then rewritten as the
    // id and its old key removed.
    void restoredFavourites() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Fixture f;
        f.prefs->setString(key, value);
        f.prefs->setString(u"last_menu_category"_qs, u"人工计划平台"_qs);
        f.show(1280);
        QTRY_VERIFY(f.ctx->planners()->isMyFavorites());
        QCOMPARE(f.home->contentPage()->objectName(), u"favoritesPage"_qs);
        QCOMPARE(f.home->menu()->selected(), u"我的收藏"_qs);
        // The label is read once and kept as the id.
        QCOMPARE(f.prefs->getString(u"last_menu_id"_qs).value_or(QString()), u"planners.favorites"_qs);
        QVERIFY(!f.prefs->contains(u"last_menu_item"_qs));
    }

    // Switching lottery passes the name to the lottery and plan providers, and the code reaches
    // the planners asynchronously. The play type, the selected item and the very same page object
    // stay unchanged.
    void lotteryChangeKeepsThePage() {
        Fixture f;
        f.show(1280);
        f.catalogue();
        f.menu(u"二星混选"_qs);
        QWidget* page = f.home->contentPage();
        f.home->changeLotteryType(u"QQ分分彩"_qs);
        QCOMPARE(f.ctx->lottery()->currentLotteryType(), u"QQ分分彩"_qs);
        QCOMPARE(f.ctx->plans()->currentLotteryType(), u"QQ分分彩"_qs);
        QTRY_COMPARE(f.ctx->planners()->lotteryCode().value_or(QString()), u"QQFFC"_qs);
        QCOMPARE(f.ctx->planners()->playType().value_or(QString()), u"二星混选"_qs);
        // Pointer comparison: the page is kept, not rebuilt.
        QCOMPARE(f.home->contentPage(), page);
        QCOMPARE(f.home->selectedItem(), u"二星混选"_qs);
    }

    // Logs out first so the drawer header shows the signed-out label. At 480 wide the menu is in
    // the drawer, and picking an item closes the drawer and shows its page.
    void drawerOnNarrowWindows() {
        Fixture f(u"{}"_qs);
        f.ctx->auth()->logout();
        QTRY_VERIFY(!f.ctx->auth()->isLoggedIn());
        f.show(480);
        f.home->openDrawer();
        QVERIFY(f.home->drawerOpen());
        QCOMPARE(f.home->findChild<QLabel*>(u"drawerName"_qs)->text(), u"未登录"_qs);
        shot(&f.window, u"home-drawer"_qs);
        f.menu(u"我的收藏"_qs);
        QVERIFY(!f.home->drawerOpen());
        QCOMPARE(f.home->contentPage()->objectName(), u"favoritesPage"_qs);
    }

    void newDrawReachesThePlanStore() {
        Fixture f;
        f.show(1280);
        f.catalogue();
        // Waits until a real issue replaces the "----" placeholder, so the plan below is placed
        // after a known draw.
        QTRY_VERIFY(f.ctx->lottery()->currentIssue() != u"----"_qs);
        PlanRecord p;
        p.id = u"x"_qs;
        p.lotteryType = u"腾讯分分彩"_qs;
        p.playType = u"定位胆"_qs;
        p.startIssue = u"20260521-0958"_qs;
        p.endIssue = u"20260521-0959"_qs;
        p.totalPeriods = 2;
        // Picks 9 for the first position, which matches the first digit of the draw served later.
        p.selectedNumbers = {{0, {9}}};
        f.server.route("POST /api/plans", ScriptedHttpServer::json(200, R"({"ok":true})"));
        f.ctx->plans()->submitPlan(p);
        // The next issue arrives with a first digit of 9. fetchLatestData pulls it at once and the
        // plan store must settle the plan as a win.
        f.server.route("GET /api/lottery/latest", ScriptedHttpServer::json(200, R"({"ok":true,"data":{"TXFFC":[{"issue":"20260521-0958","code":"9,2,3,4,5"}]}})"));
        f.ctx->lottery()->fetchLatestData();
        QTRY_COMPARE(f.ctx->plans()->plans().first().status, u"win"_qs);
    }
};

// QTEST_MAIN supplies main with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
