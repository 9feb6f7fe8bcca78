#include "app/features.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "main_screen_fixture.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>

// Every menu item a player can click reaches its own screen through the program's one
// registration site; only the two planner items show the planner page.
class TestFeatureRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    void everyMenuItemIsRouted() {
        MainScreenFixture f(u"{\"id\":1,\"username\":\"root\",\"isAdmin\":true}"_qs);
        f.server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        f.server.route("GET /api/lottery/latest", ScriptedHttpServer::json(200, R"({"ok":true,"data":{}})"));
        f.server.route("GET /api/planners", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        f.server.route("GET /api/plans", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        f.start();
        f.show(1280, 900);
        const QSet<QString> plannerPageItems{u"精准计划推荐"_qs, u"我的收藏"_qs};
        QStringList items;
        for (QAbstractButton* b : f.home->findChildren<QAbstractButton*>()) {
            if (b->objectName().startsWith(u"menu:"_qs))
                items << b->objectName().mid(5);
        }
        QVERIFY2(items.size() >= 25, qPrintable(items.join(u',')));
        // Reached from the user bar rather than the menu.
        items << u"AI 设置"_qs;
        for (const QString& item : items) {
            if (plannerPageItems.contains(item))
                continue;
            QVERIFY2(HomePage::hasPage(item) != HomePage::hasDialog(item),
                     qPrintable(item + u" has no screen of its own (or two)"_qs));
        }
        // Each dialog item opens a modal dialog; each page item replaces the planner page.
        for (const QString& item : items) {
            if (plannerPageItems.contains(item))
                continue;
            f.home->_onMenuSelected(QString(), item);
            QCoreApplication::processEvents();
            if (HomePage::hasDialog(item)) {
                QDialog* d = nullptr;
                QTRY_VERIFY2((d = qobject_cast<QDialog*>(QApplication::activeModalWidget())), qPrintable(item));
                d->close();
                QTRY_VERIFY(!QApplication::activeModalWidget());
            } else {
                QVERIFY2(f.home->contentPage()->objectName() != u"plannerPage"_qs, qPrintable(item));
            }
        }
        QVERIFY(HomePage::hasDialog(u"广告管理"_qs));
        QVERIFY(HomePage::hasPlanTextPanel());
    }
};

QTEST_MAIN(TestFeatureRoutes)
#include "tst_feature_routes.moc"
