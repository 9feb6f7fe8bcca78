/*
 * Builds the main screen at widths from 600 to 1280, showing the planner page, a plan page,
 * favourites or a non-admin user, and fails if any control is clipped horizontally or squeezed
 * below its minimum. cutOffControls walks each control up through its ancestors and returns
 * readable descriptions of every problem. The test also requires icon-only buttons in the user bar
 * to keep a tooltip and an accessible name equal to their text. Screenshots are saved when the
 * shots directory is set.
 */
#include "app/features.h"
#include "app/scroll_behavior.h"
#include "home/bars.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "main_screen_fixture.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace {

const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","sort_order":1}]})";

// Controls that lie partly outside one of their ancestors, horizontally: cut off by the
// window or by a band. Text buttons squeezed below their minimum count too. The vertical
// position is the page's scroll and is not checked.
QStringList cutOffControls(QWidget* root) {
    QStringList bad;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             w->objectName() == u"countdownBadge"_qs || w->objectName() == u"periodLabel"_qs;
        // Hidden widgets and widgets in other top-level windows, such as popups, are skipped.
        if (!control || !w->isVisibleTo(root) || w->window() != root->window())
            continue;
        QRect r(QPoint(0, 0), w->size());
        // r is carried into each ancestor's coordinates in turn, and the first ancestor it
        // overflows is reported before the walk stops. Example: a button at x 590 that is 20 wide,
        // in a parent 600 wide, has right() 609, which is at least 600, so it is cut off.
        for (QWidget* a = w; a != root->window(); a = a->parentWidget()) {
            r.translate(a->pos());
            const QWidget* p = a->parentWidget();
            if (r.left() < 0 || r.right() >= p->width()) {
                bad << u"%1 (%2) at %3..%4 in %5 %6 wide"_qs.arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                           .arg(r.left())
                           .arg(r.right())
                           .arg(p->objectName())
                           .arg(p->width());
                break;
            }
        }
        // Buttons without text are not checked for squeezing.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && b->width() < b->minimumSizeHint().width())
            bad << u"%1 squeezed to %2 of %3"_qs.arg(b->text()).arg(b->width()).arg(b->minimumSizeHint().width());
    }
    return bad;
}

void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

// The main screen as the program builds it, at every width of the tablet and desktop classes.
class TestMainScreenWidths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        AppScrollBehavior::install(qApp);
        registerFeatures();
    }

    void nothingCutOff_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("admin");
        for (int w : {600, 700, 800, 935, 1023, 1024, 1280})
            QTest::addRow("%d planner page", w) << w << QString() << true;
        for (int w : {600, 800, 1023, 1280})
            QTest::addRow("%d plan page", w) << w << u"三星直选"_qs << true;
        QTest::newRow("600 favourites") << 600 << u"我的收藏"_qs << true;
        QTest::newRow("600 player") << 600 << QString() << false;
    }
    void nothingCutOff() {
        QFETCH(int, width);
        QFETCH(QString, item);
        QFETCH(bool, admin);
        // The admin has a long username and nickname to put strain on the user bar; the player is
        // not an admin.
        MainScreenFixture f(admin ? u"{\"id\":1,\"username\":\"administrator\",\"nickname\":\"长长的昵称\",\"isAdmin\":true}"_qs
                                  : u"{\"id\":1,\"username\":\"amy\",\"nickname\":\"艾米\"}"_qs);
        f.server.routeEmptyBackend();
        f.server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        f.server.route("GET /api/lottery/latest",
                       ScriptedHttpServer::json(200, R"({"ok":true,"data":{"TXFFC":[{"issue":"20260521-0957","code":"1,2,3,4,5"}]}})"));
        f.server.route("GET /api/planners",
                       ScriptedHttpServer::json(200, R"({"ok":true,"data":[{"id":1,"name":"甲","colorState":"red","isSubscribed":true}]})"));
        f.start();
        f.show(width, 800);
        QTRY_VERIFY(f.ctx->api()->catalogue().isLoaded());
        if (!item.isEmpty())
            f.home->onMenuSelected(QString(), item);
        // Item pages pass at once, while the planner page waits until its cards exist.
        QTRY_VERIFY(f.home->findChild<QWidget*>(u"plannerCards"_qs) || !item.isEmpty());
        QTest::qWait(100);
        QCOMPARE(f.window.width(), width); // no minimum width holds the window wider
        const QStringList bad = cutOffControls(f.home);
        const QString tag = u"%1-%2"_qs.arg(width).arg(item.isEmpty() ? u"planners"_qs : item);
        shot(&f.window, u"widths-window-"_qs + tag);
        shot(f.home->findChild<QScrollArea*>(u"pageScroll"_qs)->widget(), u"widths-page-"_qs + tag);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u"\n"_qs)));
        // Icon-only user bar buttons still say what they do.
        for (auto* b : f.home->findChild<UserBar*>()->findChildren<QToolButton*>())
            if (b->isVisibleTo(f.home) && b->toolButtonStyle() == Qt::ToolButtonIconOnly)
                QVERIFY(b->toolTip() == b->text() && b->accessibleName() == b->text());
    }
};

QTEST_MAIN(TestMainScreenWidths)
#include "tst_main_screen_widths.moc"
