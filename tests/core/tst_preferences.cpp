/*
 * Tests Preferences instances made by TestStores. Values must survive into a new instance, and
 * typed reads must give no value for a missing key or for text that does not parse as the asked
 * type. Removal must touch only its own key. Each test has its own TestStores, and values written
 * through one instance are read back through a fresh one.
 */
#include "platform/preferences.h"
#include "test_stores.h"

#include <QTest>

class TestPreferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripAcrossInstances() {
        TestStores stores;
        {
            // The inner scope ends this instance before the next is made, so the reads below
            // cannot come from this object.
            auto p = stores.makePreferences();
            p->setString(QStringLiteral("auth_user_json"), QStringLiteral("{\"nickname\":\"张三\"}"));
            p->setBool(QStringLiteral("remember_account"), true);
            p->setBool(QStringLiteral("remember_password"), false);
            // A negative value checks that getInt keeps the sign.
            p->setInt(QStringLiteral("n"), -42);
        }
        auto p = stores.makePreferences();
        QCOMPARE(p->getString(QStringLiteral("auth_user_json")).value(), QStringLiteral("{\"nickname\":\"张三\"}"));
        QCOMPARE(p->getBool(QStringLiteral("remember_account")), std::optional<bool>(true));
        QCOMPARE(p->getBool(QStringLiteral("remember_password")), std::optional<bool>(false));
        QCOMPARE(p->getInt(QStringLiteral("n")), std::optional<int>(-42));
    }

    void missingAndMistypedValuesAreAbsent() {
        TestStores stores;
        auto p = stores.makePreferences();
        QVERIFY(!p->getString(QStringLiteral("nope")).has_value());
        p->setString(QStringLiteral("flag"), QStringLiteral("maybe"));
        // "12abc" starts with digits but is still not an int: the whole text has to parse.
        p->setString(QStringLiteral("num"), QStringLiteral("12abc"));
        QVERIFY(!p->getBool(QStringLiteral("flag")).has_value());
        QVERIFY(!p->getInt(QStringLiteral("num")).has_value());
        // An empty text is a stored value, not an absent one.
        p->setString(QStringLiteral("empty"), QString());
        QVERIFY(p->getString(QStringLiteral("empty")).has_value());
    }

    void removeDeletesOnlyThatKey() {
        TestStores stores;
        auto p = stores.makePreferences();
        p->setString(QStringLiteral("last_menu_item"), QStringLiteral("三星直选"));
        p->setString(QStringLiteral("last_menu_category"), QStringLiteral("计划"));
        p->remove(QStringLiteral("last_menu_item"));
        // sync() runs before a second instance is opened to read back what was written.
        p->sync();
        auto again = stores.makePreferences();
        QVERIFY(!again->contains(QStringLiteral("last_menu_item")));
        QCOMPARE(again->getString(QStringLiteral("last_menu_category")).value(), QStringLiteral("计划"));
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
