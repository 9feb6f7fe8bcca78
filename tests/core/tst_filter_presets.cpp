/*
 * Checks FilterPresets, which keeps named FilterCriteria per pick size in Preferences under
 * storageKey(size). The tests save, load, rename and remove presets, and show that a second
 * Preferences opened on the same ini file reads them back. Presets in an older layout load
 * whatever still fits and name the rest as dropped. A store in another shape or version is copied
 * aside on the next save. Each test builds its store on a file in its own temporary directory, so
 * no test sees another's presets.
 */
#include "filters/filter_presets.h"
#include "platform/preferences.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Touches every kind of stored value: type flags, 胆码, each kill set, a position row, every code field.
FilterCriteria edited(int size) {
    FilterCriteria c(size);
    using S = FilterOptionSet;
    c.setChecked(S::Types, 0, false);
    c.setChecked(S::Danma, 0, false);
    for (S set : {S::KillSums, S::KillTails, S::KillSpans, S::Kill012, S::KillBms, S::KillJo, S::KillZh}) {
        // The first and last index of every kill set are ticked, so both ends of each label list
        // go through storage.
        c.setChecked(set, 0, true);
        c.setChecked(set, int(FilterCatalog::optionLabels(size, set).size()) - 1, true);
    }
    // Option 9 in the last kill-position row, whose index is size - 1.
    c.setChecked(killPositionSet(size - 1), 9, true);
    for (const FilterCodeFieldInfo& f : FilterCatalog::codeFields(size))
        c.setCodeText(f.field, u"12，34 "_s + QString(f.digits, u'5'));
    return c;
}

} // namespace

class TestFilterPresets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The round trip runs for sizes two to five.
    void roundTripSurvivesReload_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
        QTest::newRow("four") << 4;
        QTest::newRow("five") << 5;
    }
    void roundTripSurvivesReload() {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"prefs.ini"_s);
        const FilterCriteria saved = edited(size);
        {
            Preferences prefs(path);
            FilterPresets presets(prefs, size);
            // save returns an empty string on success and trims the name, as names() shows below.
            QVERIFY(presets.save(u"  我的方案 "_s, saved).isEmpty());
            QVERIFY(presets.save(u"空白"_s, FilterCriteria(size)).isEmpty());
        }
        Preferences prefs(path);
        FilterPresets presets(prefs, size);
        // Names come back in the order they were saved.
        QCOMPARE(presets.names(), (QStringList{u"我的方案"_s, u"空白"_s}));
        const auto loaded = presets.load(u"我的方案"_s);
        QVERIFY(loaded);
        QVERIFY(loaded->dropped.isEmpty());
        QVERIFY(loaded->criteria == saved);
        QVERIFY(presets.load(u"空白"_s)->criteria == FilterCriteria(size));
        // Each size keeps its own list.
        QVERIFY(FilterPresets(prefs, size == 2 ? 3 : 2).names().isEmpty());
    }

    void renameRemoveAndNames() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(u"prefs.ini"_s));
        FilterPresets presets(prefs, 3);
        FilterCriteria a(3);
        a.setLabelChecked(FilterOptionSet::KillSums, u"7"_s, true);
        QVERIFY(presets.save(u"甲"_s, a).isEmpty());
        QVERIFY(presets.save(u"乙"_s, FilterCriteria(3)).isEmpty());

        // Each refusal comes back as a message; 21 characters is one over the 20-character limit.
        QCOMPARE(presets.save(u"   "_s, a), u"请输入方案名称"_s);
        QCOMPARE(presets.save(QString(21, u'名'), a), u"方案名称不能超过 20 个字"_s);
        QCOMPARE(presets.rename(u"甲"_s, u"乙"_s), u"已有同名方案"_s);
        QCOMPARE(presets.rename(u"丙"_s, u"丁"_s), u"方案不存在"_s);
        // Renaming keeps the preset's place in the list and its criteria, as the next two checks
        // show.
        QVERIFY(presets.rename(u"甲"_s, u"丙"_s).isEmpty());
        QCOMPARE(presets.names(), (QStringList{u"丙"_s, u"乙"_s}));
        QCOMPARE(presets.load(u"丙"_s)->criteria.checkedLabels(FilterOptionSet::KillSums),
                 QStringList{u"7"_s});

        // Saving under a taken name replaces that preset in its place.
        QVERIFY(presets.save(u"乙"_s, a).isEmpty());
        QCOMPARE(presets.names(), (QStringList{u"丙"_s, u"乙"_s}));
        QVERIFY(presets.load(u"乙"_s)->criteria == a);

        // remove reports whether a preset was found, so the second call gets false.
        QVERIFY(presets.remove(u"丙"_s));
        QVERIFY(!presets.remove(u"丙"_s));
        // A fresh FilterPresets on the same Preferences sees the removal, so it reached storage.
        QCOMPARE(FilterPresets(prefs, 3).names(), QStringList{u"乙"_s});
    }

    void olderPresetLoadsWhatItCan() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(u"prefs.ini"_s));
        // A hand-written version 1 store for size 3 mixes values that fit with a fourth position
        // row, unusable labels and codes, and unknown keys.
        prefs.setString(FilterPresets::storageKey(3), uR"({"version":1,"presets":[{"name":"旧","criteria":{
            "danma":["1","2",3],
            "killSums":["5","99"],
            "killBms":["大大"],
            "killPositions":[["1"],[],["3"],["4"]],
            "codes":{"killTwo":"12","killFour":"1234","colorKill":"x"},
            "hotCold":["1"]}}]})"_s);
        FilterPresets presets(prefs, 3);
        const auto loaded = presets.load(u"旧"_s);
        QVERIFY(loaded);
        const FilterCriteria& c = loaded->criteria;
        // The number 3 is accepted alongside the strings.
        QCOMPARE(c.checkedLabels(FilterOptionSet::Danma), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(c.checkedLabels(FilterOptionSet::KillSums), QStringList{u"5"_s});
        QVERIFY(c.checkedLabels(FilterOptionSet::KillBms).isEmpty());
        QCOMPARE(c.checkedLabels(killPositionSet(0)), QStringList{u"1"_s});
        QCOMPARE(c.checkedLabels(killPositionSet(2)), QStringList{u"3"_s});
        QCOMPARE(c.codeText(FilterCodeField::KillTwo), u"12"_s);
        QVERIFY(c.codeText(FilterCodeField::KillFour).isEmpty());
        // Sets the preset does not mention keep their initial state.
        QCOMPARE(c.checkedLabels(FilterOptionSet::Types).size(), 5);

        // Each rejected value is listed once; unknown keys are listed with their raw names.
        QCOMPARE(loaded->dropped, (QStringList{u"和值 99"_s, u"大中小 大大"_s, u"定位排除第 4 行"_s,
                                               u"未知选项 colorKill"_s, u"杀四码"_s, u"未知选项 hotCold"_s}));
        // The notice names the first five dropped items and gives the total of six.
        QCOMPARE(
            FilterPresets::loadNotice(u"旧"_s, loaded->dropped),
            u"已载入方案「旧」，已忽略：和值 99、大中小 大大、定位排除第 4 行、未知选项 colorKill、杀四码 等 6 项"_s);
        QCOMPARE(FilterPresets::loadNotice(u"新"_s, {}), u"已载入方案「新」"_s);
    }

    // Whatever this version cannot write back as it was is kept aside before the next save.
    void storeOfAnotherShapeIsKeptAside_data() {
        // Rows without a readable presets array list nothing; a higher version number in the same
        // layout still lists its presets.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("not json") << u"{not json"_s << QStringList();
        QTest::newRow("another shape") << u"{\"version\":2,\"sets\":[{\"name\":\"旧\",\"criteria\":{}}]}"_s
                                       << QStringList();
        QTest::newRow("presets not an array") << u"{\"version\":1,\"presets\":{\"旧\":{}}}"_s << QStringList();
        QTest::newRow("newer version") << u"{\"version\":2,\"presets\":[{\"name\":\"旧\",\"criteria\":{}}]}"_s
                                       << QStringList{u"旧"_s};
    }
    void storeOfAnotherShapeIsKeptAside() {
        QFETCH(QString, text);
        QFETCH(QStringList, loaded);
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(u"prefs.ini"_s));
        prefs.setString(FilterPresets::storageKey(4), text);
        FilterPresets presets(prefs, 4);
        QCOMPARE(presets.names(), loaded);
        QVERIFY(presets.save(u"新"_s, FilterCriteria(4)).isEmpty());
        // After the save, the original text, readable or not, sits under the storage key with the
        // _unreadable suffix.
        QCOMPARE(prefs.getString(FilterPresets::storageKey(4) + u"_unreadable"_s), text);
        // Presets that were readable are kept, and the new one is appended after them.
        QCOMPARE(FilterPresets(prefs, 4).names(), loaded + QStringList{u"新"_s});
    }
};

QTEST_GUILESS_MAIN(TestFilterPresets)
#include "tst_filter_presets.moc"
