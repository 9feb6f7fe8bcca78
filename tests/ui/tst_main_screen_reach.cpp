/*
 * Drives the whole main screen through MainScreenFixture to check that every working area can be
 * reached at several window sizes. The local Fixture adds a one-lottery catalogue and a 300-draw
 * history so the chart has rows to scroll, and its show() waits for the lottery provider before
 * any case touches the pages. Cases switch pages with onMenuSelected, then either wheel at a fixed
 * pointer spot through wheelUntilInView or assert with fullyInView that controls already fit. The
 * last case works through the drawer of the narrow layout and its account actions.
 */
#include "app/feature_registry.h"
#include "accounts/auth_provider.h"
#include "app/features.h"
#include "app/scroll_behavior.h"
#include "charts/chart_page.h"
#include "charts/lottery_chart_grid.h"
#include "home/home_page.h"
#include "home/side_menu.h"
#include "lottery/lottery_provider.h"
#include "main_screen_fixture.h"
#include "modal_probe.h"
#include "theme/theme.h"
#include "wheel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Builds n draws with a fixed date prefix and serials zero-padded to four digits. The digits come
// from modular formulas so that rows differ: for s = 12 they are 84%10, 36%10, 12%10, 1 and
// 144%10, giving 4,6,2,1,4.
QByteArray history(int n) {
    QJsonArray data;
    for (int s = 1; s <= n; ++s) {
        QJsonObject draw;
        draw.insert(u"issue"_qs, u"20260521-%1"_qs.arg(s, 4, 10, QLatin1Char('0')));
        draw.insert(u"code"_qs, u"%1,%2,%3,%4,%5"_qs.arg(s * 7 % 10).arg(s * 3 % 10).arg(s % 10).arg(s / 10 % 10).arg(s * s % 10));
        data.append(draw);
    }
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, data}}).toJson(QJsonDocument::Compact);
}

struct Fixture : MainScreenFixture {
    // Logs in as an admin whose nickname the drawer case expects to find.
    Fixture() : MainScreenFixture(u"{\"id\":1,\"username\":\"root\",\"nickname\":\"老王\",\"isAdmin\":true}"_qs) {
        server.routeEmptyBackend();
        // The lottery routes are added after routeEmptyBackend and before start().
        server.route("GET /api/lottery/meta",
                     ScriptedHttpServer::json(200, R"({"ok":true,"data":[{"lottery_code":"TXFFC","name":"腾讯分分彩",)"
                                                   R"("category":"分分彩","sort_order":1}]})"));
        // The 300 draws match the pageSize:300 button that wheelReachesEverything presses.
        server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(200, history(300)));
        start();
    }
    void show(int width, int height) {
        MainScreenFixture::show(width, height);
        // The provider must be initialised before any page that reads lottery data is opened.
        QTRY_VERIFY(ctx->lottery()->initialized());
    }
    // The plan page's 提交计划.
    QPushButton* submitButton() const {
        // Matches on the button text, so the first button labelled 提交计划 is returned, or null if
        // the page has none.
        for (QPushButton* b : home->contentPage()->findChildren<QPushButton*>())
            if (b->text() == u"提交计划"_qs)
                return b;
        return nullptr;
    }
    template <typename T = QWidget>
    T* visible(const QString& name) const {
        // Several widgets can share a name across pages or layouts, so the first visible one is
        // returned, or null if none is visible.
        for (T* w : home->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
};

// Wheel steps at one spot until `target` is wholly in view, at most `steps` of them.
bool wheelUntilInView(QWidget* window, const QPoint& global, QWidget* target, int steps) {
    // Each step sends one notch downward (-120) at the same global point and lets events run, so
    // the area under the pointer scrolls; the loop stops early once the target is fully in view.
    for (int i = 0; i < steps && !fullyInView(target); ++i) {
        wheelAt(window, global, -120);
        QCoreApplication::processEvents();
    }
    return fullyInView(target);
}

} // namespace

class TestMainScreenReach : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // These settings apply to the whole application; features are registered here because
        // workFitsWithoutScrollingThePage iterates FeatureRegistry::all().
        Theme::apply(*qApp);
        AppScrollBehavior::install(qApp);
        registerFeatures();
    }

    void sizes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1280x800") << 1280 << 800;
        QTest::newRow("1024x700") << 1024 << 700;
        QTest::newRow("700x700") << 700 << 700;
        QTest::newRow("1280x500") << 1280 << 500;
    }

    // From wherever the pointer is, the wheel alone brings the end of the menu, the chart's
    // pager and the plan page's submit button into view.
    void wheelReachesEverything_data() { sizes_data(); }
    void wheelReachesEverything() {
        QFETCH(int, width);
        QFETCH(int, height);
        Fixture f;
        f.show(width, height);

        QList<QAbstractButton*> items;
        // Only visible buttons whose names start with menu: count, and the last one is the lowest
        // in window coordinates.
        for (QAbstractButton* b : f.home->menu()->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith(u"menu:"_qs) && b->isVisible())
                items << b;
        QVERIFY(!items.isEmpty());
        QAbstractButton* last = *std::max_element(items.begin(), items.end(), [](auto* a, auto* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        // The pointer is fixed at (40, 20) in the menu's viewport so the wheel lands on the menu.
        const QPoint overMenu = f.home->menu()->viewport()->mapToGlobal(QPoint(40, 20));
        QVERIFY2(wheelUntilInView(&f.window, overMenu, last, 80), qPrintable(last->objectName()));

        f.home->onMenuSelected(u"走势图分析"_qs, u"五星走势图"_qs);
        auto* chart = qobject_cast<ChartPage*>(f.home->contentPage());
        QVERIFY(chart);
        QTRY_VERIFY(chart->grid() && chart->grid()->isVisible());
        // Showing 300 rows makes the grid far taller than the view, so its pager starts out of
        // sight.
        f.visible<QPushButton>(u"pageSize:300"_qs)->click();
        QTRY_COMPARE(chart->grid()->rowCount(), 300);
        QCoreApplication::processEvents();
        QWidget* body = chart->grid()->bodyArea()->viewport();
        // y is at most 40 and at most half the body height, which keeps the pointer inside the
        // grid body on short windows.
        const QPoint overChart = body->mapToGlobal(QPoint(60, qMin(40, body->height() / 2)));
        // Passing through 300 rows takes many notches, hence the limit of 400 steps instead of 80.
        QVERIFY(wheelUntilInView(&f.window, overChart, chart->findChild<QWidget*>(u"chartPager"_qs), 400));

        f.home->onMenuSelected(u"人工计划平台"_qs, u"定位胆"_qs);
        QCoreApplication::processEvents();
        QPushButton* submit = f.submitButton();
        QVERIFY(submit);
        QWidget* content = f.home->contentPage();
        // The pointer sits 30 px below the top of the content page and is centred horizontally.
        const QPoint overPlan = content->mapToGlobal(QPoint(content->width() / 2, 30));
        QVERIFY(wheelUntilInView(&f.window, overPlan, submit, 80));
    }

    // At laptop sizes the plan page, its submit button and the text panel with its actions
    // are all in view without scrolling the page; the chart's pager too.
    void workFitsWithoutScrollingThePage_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1280x800") << 1280 << 800;
        QTest::newRow("1024x700") << 1024 << 700;
    }
    void workFitsWithoutScrollingThePage() {
        QFETCH(int, width);
        QFETCH(int, height);
        Fixture f;
        f.show(width, height);
        // Only features with a playType open a plan page with a submit button.
        for (const Feature* feature : FeatureRegistry::all()) {
            if (!feature->playType)
                continue;
            const QString item = feature->label;
            f.home->onMenuSelected(u"人工计划平台"_qs, item);
            QCoreApplication::processEvents();
            QPushButton* submit = f.submitButton();
            QVERIFY(submit);
            // QTRY waits for the layout to settle; the failure message gives the button's position
            // in the window and the window height.
            QTRY_VERIFY2(fullyInView(submit), qPrintable(item + u" submit at %1,%2 in a %3 px window"_qs
                                                                   .arg(submit->mapTo(&f.window, QPoint()).x())
                                                                   .arg(submit->mapTo(&f.window, QPoint()).y()).arg(height)));
            QWidget* panel = f.visible(u"planPanelHost"_qs);
            QVERIFY2(panel && fullyInView(panel),
                     qPrintable(item + u" panel at %1,%2 %3×%4"_qs.arg(panel->mapTo(&f.window, QPoint()).x())
                                           .arg(panel->mapTo(&f.window, QPoint()).y()).arg(panel->width()).arg(panel->height())));
        }
        // Checked after every plan page has been shown: the page's scroll area must have no
        // vertical range at all.
        QCOMPARE(f.home->findChild<QScrollArea*>(u"pageScroll"_qs)->verticalScrollBar()->maximum(), 0);
        f.home->onMenuSelected(u"走势图分析"_qs, u"五星走势图"_qs);
        auto* chart = qobject_cast<ChartPage*>(f.home->contentPage());
        QTRY_VERIFY(chart->grid() && chart->grid()->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(fullyInView(chart->findChild<QWidget*>(u"chartPager"_qs)));
    }

    // The ten digits of each position on 定位胆 share one row at every width from 700 up.
    void digitRowsStayWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("700x800") << 700 << 800;
        // 1023 and 1024 test both sides of 1024.
        QTest::newRow("1023x700") << 1023 << 700;
        QTest::newRow("1024x700") << 1024 << 700;
        QTest::newRow("1280x800") << 1280 << 800;
    }
    void digitRowsStayWhole() {
        QFETCH(int, width);
        QFETCH(int, height);
        Fixture f;
        f.show(width, height);
        f.home->onMenuSelected(u"人工计划平台"_qs, u"定位胆"_qs);
        // A short wait lets the page finish its layout before positions are read.
        QTest::qWait(50);
        for (int pos = 0; pos < 5; ++pos) {
            QSet<int> rows;
            for (int d = 0; d <= 9; ++d) {
                // Digit buttons are named digit:<position>:<digit>, for five positions of ten
                // digits each.
                auto* b = f.home->contentPage()->findChild<QPushButton*>(u"digit:%1:%2"_qs.arg(pos).arg(d));
                QVERIFY(b && b->isVisible());
                // Not cut off at the right by the content area either.
                QWidget* viewport = f.home->contentPage()->parentWidget()->parentWidget();
                QVERIFY2(b->mapTo(viewport, QPoint(b->width(), 0)).x() <= viewport->width(), qPrintable(b->objectName()));
                // The y values go into a set, so a single value means all ten buttons share one
                // row.
                rows << b->mapTo(&f.window, QPoint()).y();
            }
            QVERIFY2(rows.size() == 1, qPrintable(u"position %1 spans %2 rows"_qs.arg(pos).arg(rows.size())));
        }
    }

    // Below 600 px there is no user bar: the drawer holds the user and the account actions.
    void drawerHoldsTheAccountActions() {
        Fixture f;
        // 599 is one pixel below the 600 px width from which the user bar appears.
        f.show(599, 800);
        f.home->openDrawer();
        QTRY_VERIFY(f.home->drawerOpen());
        QCOMPARE(f.visible<QLabel>(u"drawerName"_qs)->text(), u"老王"_qs);
        for (const QString& name : {u"adminAds"_qs, u"systemSettings"_qs, u"changePassword"_qs, u"logout"_qs})
            QVERIFY2(f.visible<QToolButton>(name), qPrintable(name));

        // 修改密码 closes the drawer and opens its dialog.
        bool drawerClosed = false;
        // settledModalFrame runs the action that opens the dialog and returns a frame; the test
        // takes a non-empty frame as proof that the dialog opened.
        const QRect dialog = settledModalFrame([&] {
            // Reads the drawer state on an event-loop pass after the click, while the password
            // dialog is open.
            QTimer::singleShot(0, f.home, [&] { drawerClosed = !f.home->drawerOpen(); });
            QTest::mouseClick(f.visible<QToolButton>(u"changePassword"_qs), Qt::LeftButton);
        });
        QVERIFY(!dialog.isEmpty());
        QVERIFY(drawerClosed);

        f.home->openDrawer();
        QTest::mouseClick(f.visible<QToolButton>(u"systemSettings"_qs), Qt::LeftButton);
        // The systemSettings button must select the AI 设置 item and close the drawer.
        QCOMPARE(f.home->selectedItem(), u"AI 设置"_qs);
        QVERIFY(!f.home->drawerOpen());

        f.home->openDrawer();
        QTest::mouseClick(f.visible<QToolButton>(u"logout"_qs), Qt::LeftButton);
        // QTRY gives the sign-out time to finish before the user is expected to be gone.
        QTRY_VERIFY(!f.ctx->auth()->user());
    }
};

QTEST_MAIN(TestMainScreenReach)
#include "tst_main_screen_reach.moc"
