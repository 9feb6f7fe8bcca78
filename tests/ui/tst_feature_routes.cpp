#include "app/feature_registry.h"
#include "app/features.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "main_screen_fixture.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>

// Every registered screen is in the menu (or behind its button) and opens its own screen
// through the program's one registration site; only 精准计划推荐 shows the planner page.
class TestFeatureRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    void everyMenuItemIsRouted() {
        MainScreenFixture f(u"{\"id\":1,\"username\":\"root\",\"isAdmin\":true}"_qs);
        f.server.routeEmptyBackend();
        f.start();
        f.show(1280, 900);
        // The menu shows exactly the registered screens that have a section.
        QSet<QString> menuItems;
        for (QAbstractButton* b : f.home->findChildren<QAbstractButton*>()) {
            if (b->objectName().startsWith(u"menu:"_qs))
                menuItems << b->objectName().mid(5);
        }
        QSet<QString> registered, ids;
        for (const Feature* feature : FeatureRegistry::all()) {
            QVERIFY2(!ids.contains(feature->id), qPrintable(feature->id));
            ids << feature->id;
            if (!feature->category.isEmpty())
                registered << feature->label;
            // A screen is a page or a dialog, never neither.
            QVERIFY2(feature->kind == Feature::Kind::Page ? bool(feature->page) : bool(feature->open),
                     qPrintable(feature->label));
        }
        QCOMPARE(menuItems, registered);
        QVERIFY2(menuItems.size() >= 26, qPrintable(QStringList(menuItems.values()).join(u',')));

        // Each dialog opens a modal dialog; each page but the planner list replaces the planner page.
        for (const Feature* feature : FeatureRegistry::all()) {
            f.home->openFeature(feature->id);
            QCoreApplication::processEvents();
            if (feature->kind == Feature::Kind::Dialog) {
                QDialog* d = nullptr;
                QTRY_VERIFY2((d = qobject_cast<QDialog*>(QApplication::activeModalWidget())), qPrintable(feature->label));
                d->close();
                QTRY_VERIFY(!QApplication::activeModalWidget());
            } else if (feature->id != u"planners.recommended") {
                QVERIFY2(f.home->contentPage()->objectName() != u"plannerPage"_qs, qPrintable(feature->label));
                QCOMPARE(f.home->selectedItem(), feature->label);
            }
        }
        QVERIFY(FeatureRegistry::byId(u"ads.admin"_qs));
        QVERIFY(HomePage::hasPlanTextPanel());
    }
};

QTEST_MAIN(TestFeatureRoutes)
#include "tst_feature_routes.moc"
