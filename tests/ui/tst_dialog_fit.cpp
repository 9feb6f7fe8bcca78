/*
 * Opens each dialog that can be reached from the main screen and checks that its settled frame
 * lies inside the window frame, at every window size in the data table. initTestCase applies the
 * theme and registers the features before any row runs. Registered dialog features with a category
 * open through onMenuSelected, and five more dialogs open by clicking header or drawer buttons
 * found by object name. settledModalFrame runs the opener and returns a rectangle; an empty one is
 * reported as no dialog.
 */
#include "app/feature_registry.h"
#include "app/features.h"
#include "home/home_page.h"
#include "main_screen_fixture.h"
#include "modal_probe.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Every dialog a player can open, opened as the player opens it (through the program's one
// registration site), lies inside the window at every size the program supports.
class TestDialogFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    void everyDialogLiesInsideTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // 599 and 600 sit on either side of the narrow layout, and 1023 tests the upper edge of
        // the middle widths.
        QTest::newRow("599x800 narrow") << 599 << 800;
        QTest::newRow("600x700") << 600 << 700;
        QTest::newRow("700x700") << 700 << 700;
        QTest::newRow("1023x700") << 1023 << 700;
        QTest::newRow("1280x800") << 1280 << 800;
    }
    void everyDialogLiesInsideTheWindow() {
        QFETCH(int, width);
        QFETCH(int, height);
        // Logs in with an admin account; the adminAds button is among those clicked below.
        MainScreenFixture f(u"{\"id\":1,\"username\":\"root\",\"nickname\":\"管理员\",\"isAdmin\":true}"_qs);
        f.server.routeEmptyBackend();
        // Scripted replies for the lottery meta and admin ads endpoints; the empty backend answers
        // the rest.
        f.server.route("GET /api/lottery/meta",
                       ScriptedHttpServer::json(200, R"({"ok":true,"data":[{"lottery_code":"TXFFC","name":"腾讯分分彩",)"
                                                     R"("category":"分分彩","sort_order":1}]})"));
        f.server.route("GET /api/admin/ads", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        f.start();
        f.show(width, height);
        // Taken once before any dialog opens; every dialog frame, decorations included, must fit
        // inside this window frame.
        const QRect window = f.window.frameGeometry();

        auto check = [&](const QString& what, const std::function<void()>& open) {
            const QRect r = settledModalFrame(open);
            QVERIFY2(!r.isEmpty(), qPrintable(what + u": no dialog"_qs));
            QVERIFY2(window.contains(r), qPrintable(u"%1: %2,%3 %4×%5 in a %6×%7 window at %8,%9"_qs.arg(what)
                                                       .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                                       .arg(window.width()).arg(window.height())
                                                       .arg(window.x()).arg(window.y())));
        };
        // Only dialog features that have a menu section are opened here; pages and features with
        // no category are skipped.
        for (const Feature* tool : FeatureRegistry::all()) {
            if (tool->kind == Feature::Kind::Dialog && !tool->category.isEmpty())
                check(tool->label, [&] { f.home->onMenuSelected(tool->category, tool->label); });
        }
        const auto click = [&](const QString& name) {
            // `name` is captured by value because the returned lambda runs after `click` has
            // returned; `f` outlives every call, so a reference is enough.
            return [&f, name] {
                // On narrow windows the account actions are in the drawer.
                if (f.home->windowClass() == Responsive::WindowClass::Mobile && name != u"lotteryButton")
                    f.home->openDrawer();
                QAbstractButton* b = nullptr;
                // When several buttons share the name, the last visible one is used, so hidden
                // copies are skipped.
                for (QAbstractButton* candidate : f.home->findChildren<QAbstractButton*>(name))
                    if (candidate->isVisible())
                        b = candidate;
                QVERIFY2(b, qPrintable(name));
                b->click();
            };
        };
        check(u"选择彩种"_qs, click(u"lotteryButton"_qs));
        check(u"广告管理"_qs, click(u"adminAds"_qs));
        check(u"修改密码"_qs, click(u"changePassword"_qs));
        check(u"提醒设置"_qs, click(u"alertSettings"_qs));
        check(u"提醒记录"_qs, click(u"alertRecord"_qs));
    }
};

QTEST_MAIN(TestDialogFit)
#include "tst_dialog_fit.moc"
