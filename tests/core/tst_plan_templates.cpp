/*
 * Tests TemplateProvider, which keeps plan templates in a Preferences store under plan_templates
 * and the chosen one under current_template_id. The built-in default template comes first, then
 * the stored ones in their saved order. Damaged stored text is copied to plan_templates_unreadable
 * before the next save, and every readable template survives that save. Other cases check add,
 * select, delete and update together with their changed signals, a stale current id, and a store
 * whose file cannot be written, which is reported through saveFailed and saveError.
 */
#include "plans/plan_template.h"
#include "platform/preferences.h"
#include "test_stores.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
// Template ids in the provider's order.
QStringList ids(const TemplateProvider& p) {
    QStringList out;
    for (const auto& t : p.templates())
        out << t->id;
    return out;
}
// Compact JSON array text in the form written under plan_templates.
QString stored(const QList<PlanTemplate>& list) {
    QJsonArray a;
    for (const auto& t : list)
        a.append(t.toJson());
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}
// A minimal custom template whose name and signature let the tests recognise re-read copies.
PlanTemplate custom(const QString& id) {
    PlanTemplate t;
    t.id = id;
    t.name = u"我的"_qs + id;
    t.signature = u"老王"_qs;
    return t;
}
} // namespace

class TestPlanTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshInstallHasTheBuiltIn() {
        TestStores s;
        auto prefs = s.makePreferences();
        TemplateProvider p(prefs.get());
        QCOMPARE(ids(p), QStringList{u"default"_qs});
        const TemplatePtr t = p.currentTemplate();
        QCOMPARE(t->name, u"系统默认"_qs);
        QVERIFY(t->isDefault);
        // The built-in remark is a banner set between two lines of 30 equals signs.
        QCOMPARE(t->remark, QString(30, QLatin1Char('=')) + u"\nOrvane人工计划验证软件!\n"_qs + QString(30, QLatin1Char('=')));
        // The template JSON form has 14 keys.
        QCOMPARE(t->toJson().keys().size(), 14);
    }

    void repairsStoredListAndKeepsOrder() {
        TestStores s;
        auto prefs = s.makePreferences();
        prefs->setString(u"plan_templates"_qs, stored({custom(u"b"_qs), custom(u"a"_qs)}));
        TemplateProvider p(prefs.get());
        // The built-in is put before the stored list, and the stored order b, a is kept rather
        // than sorted.
        QCOMPARE(ids(p), (QStringList{u"default"_qs, u"b"_qs, u"a"_qs}));
        QCOMPARE(p.templates()[1]->signature, u"老王"_qs);
    }

    // What cannot be read is kept aside before the next save; every whole template is used.
    void damagedStoreKeepsTheTemplates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("read");
        const QString list = stored({custom(u"a"_qs), custom(u"b"_qs), custom(u"c"_qs)});
        // Text cut before the last signature key loses only the last template, so a and b are
        // still read.
        QTest::newRow("cut short") << list.left(list.lastIndexOf(u"\"signature\""_qs))
                                   << QStringList{u"a"_qs, u"b"_qs};
        // The list may also be wrapped under a templates key or stored as a single object.
        QTest::newRow("an object") << u"{\"templates\":"_qs + list + u"}"_qs
                                   << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("one template as an object") << QString::fromUtf8(QJsonDocument(custom(u"a"_qs).toJson()).toJson())
                                                   << QStringList{u"a"_qs};
        QTest::newRow("bad json") << u"[{"_qs << QStringList();
        QTest::newRow("empty object") << u"{}"_qs << QStringList();
        QTest::newRow("element not an object") << u"[1]"_qs << QStringList();
        // A field of the wrong type, here showProfit as a string, makes that template unreadable.
        QTest::newRow("wrong type") << u"[{\"id\":\"x\",\"showProfit\":\"yes\"}]"_qs << QStringList();
    }
    void damagedStoreKeepsTheTemplates() {
        QFETCH(QString, text);
        QFETCH(QStringList, read);
        TestStores s;
        auto prefs = s.makePreferences();
        prefs->setString(u"plan_templates"_qs, text);
        const QStringList expected = QStringList{u"default"_qs} + read;
        {
            TemplateProvider p(prefs.get());
            QCOMPARE(ids(p), expected);
            // selectTemplate saves, and that save is when the unreadable text is copied aside.
            p.selectTemplate(u"default"_qs); // a save
        }
        // The copy is the raw stored text, unchanged.
        QCOMPARE(prefs->getString(u"plan_templates_unreadable"_qs).value_or(QString()), text);
        // A second provider on the same store reads the same list, so the save kept every readable
        // template.
        TemplateProvider again(prefs.get());
        QCOMPARE(ids(again), expected);
        if (!read.isEmpty())
            QCOMPARE(again.templates().last()->signature, u"老王"_qs);
    }

    void oneDamagedTemplateCostsOnlyItself() {
        TestStores s;
        auto prefs = s.makePreferences();
        QJsonArray a;
        a.append(custom(u"a"_qs).toJson());
        // Only b is broken, by showProfit holding text.
        QJsonObject broken = custom(u"b"_qs).toJson();
        broken.insert(u"showProfit"_qs, u"yes"_qs);
        a.append(broken);
        a.append(custom(u"c"_qs).toJson());
        a.append(custom(u"d"_qs).toJson());
        prefs->setString(u"plan_templates"_qs, QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)));
        TemplateProvider p(prefs.get());
        QCOMPARE(ids(p), (QStringList{u"default"_qs, u"a"_qs, u"c"_qs, u"d"_qs}));
        // The next save keeps all three readable ones.
        p.selectTemplate(u"c"_qs);
        TemplateProvider again(prefs.get());
        QCOMPARE(ids(again), (QStringList{u"default"_qs, u"a"_qs, u"c"_qs, u"d"_qs}));
    }

    void addSelectDeletePersist() {
        TestStores s;
        {
            auto prefs = s.makePreferences();
            TemplateProvider p(prefs.get());
            // Counts the changed emissions across the steps below.
            QSignalSpy changed(&p, &TemplateProvider::changed);
            p.addTemplate(std::make_shared<PlanTemplate>(custom(u"x"_qs)));
            p.addTemplate(std::make_shared<PlanTemplate>(custom(u"y"_qs)));
            p.selectTemplate(u"x"_qs);
            QCOMPARE(p.currentTemplate()->id, u"x"_qs);
            p.deleteTemplate(u"default"_qs); // refused silently
            QCOMPARE(ids(p).first(), u"default"_qs);
            p.deleteTemplate(u"x"_qs);      // the current one: back to the built-in
            QCOMPARE(p.currentTemplateId(), u"default"_qs);
            auto changedY = std::make_shared<PlanTemplate>(custom(u"y"_qs));
            changedY->textWin = u"红"_qs;
            p.updateTemplate(changedY);
            p.updateTemplate(std::make_shared<PlanTemplate>(custom(u"nope"_qs))); // unknown id: nothing
            // Five emissions: two adds, select x, delete x and update y. The refused delete and
            // the unknown update emit nothing.
            QCOMPARE(changed.count(), 5);
            p.selectTemplate(u"y"_qs);
        }
        // New preferences from the same TestStores read what the first provider saved.
        auto prefs = s.makePreferences();
        TemplateProvider again(prefs.get());
        QCOMPARE(ids(again), (QStringList{u"default"_qs, u"y"_qs}));
        QCOMPARE(again.currentTemplate()->textWin, u"红"_qs);
    }

    void staleCurrentIdGivesFreshBuiltIn() {
        TestStores s;
        auto prefs = s.makePreferences();
        prefs->setString(u"current_template_id"_qs, u"gone"_qs);
        TemplateProvider p(prefs.get());
        QCOMPARE(p.currentTemplate()->id, u"default"_qs);
        // The current template is a new default object, not the first entry of the list.
        QVERIFY(p.currentTemplate() != p.templates().first()); // a fresh object, not the stored one
        // generateId writes the number in lowercase hex.
        QCOMPARE(TemplateProvider::generateId(255), u"ff"_qs);
    }

    void unwritableStoreIsReported() {
        QTemporaryDir dir;
        // A plain file named blocker stops a folder of that name from being created.
        QFile blocker(dir.filePath(u"blocker"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A folder that cannot be created: the settings file can never be written.
        Preferences prefs(dir.filePath(u"blocker/prefs.ini"_qs));
        TemplateProvider p(&prefs);
        QSignalSpy failed(&p, &TemplateProvider::saveFailed);
        // The failure also logs this debug message, which the test declares as expected.
        QTest::ignoreMessage(QtDebugMsg, "保存模板失败: preferences store not writable");
        p.addTemplate(std::make_shared<PlanTemplate>(custom(u"x"_qs)));
        QCOMPARE(failed.count(), 1);
        // saveError holds the user-facing text, which differs from the logged reason.
        QCOMPARE(p.saveError().value_or(QString()), u"保存模板失败: 无法写入本地设置"_qs);

        // Once the folder can be made, the next save goes through with everything kept.
        QVERIFY(QFile::remove(dir.filePath(u"blocker"_qs)));
        // After the blocker is removed, this save succeeds, clears saveError and emits no new
        // saveFailed. It also writes x, which until now was held only in memory.
        p.selectTemplate(u"x"_qs);
        QVERIFY(!p.saveError().has_value());
        QCOMPARE(failed.count(), 1);
        Preferences reread(dir.filePath(u"blocker/prefs.ini"_qs));
        TemplateProvider again(&reread);
        QCOMPARE(ids(again), (QStringList{u"default"_qs, u"x"_qs}));
        // The reread file holds both the template added during the failed save and the current id.
        QCOMPARE(again.currentTemplateId(), u"x"_qs);
    }
};

QTEST_GUILESS_MAIN(TestPlanTemplates)
#include "tst_plan_templates.moc"
