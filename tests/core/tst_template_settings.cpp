/*
 * Tests TemplateSettingsModel: the sample text buildPreview makes from a PlanTemplate and the
 * fields typed in the editor, the ids given to added templates, and a save to a store that cannot
 * be written. The expected previews are built from the fixed pieces below. Each row switches parts
 * on or off, with typed fields replacing the stored texts and empty typed fields falling back to
 * them.
 */
#include "plans/template_settings_model.h"
#include "platform/preferences.h"
#include "test_stores.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Thirty "=" characters, the rule above and below the default remark.
const QString kRule(30, QLatin1Char('='));
const QString kRemark = kRule + u"\nOrvane人工计划验证软件!\n"_qs + kRule;
// kHead through kProfit are fixed sections of the sample preview.
const QString kHead = u" 20260521-0957~20260521-0958 [直选] 定位胆 2期 7注 "_qs;
const QString kNumbers = u"\n\n【个位】3,4,5,6,7,8,9\n\n"_qs;
const QString kMultiplier = u"(共2期/第1期)  倍投方案: 1,5  当前倍数: 1 倍\n"_qs;
const QString kRate = u"共 2 个计划  中 1 个  成功率 50%\n"_qs;
const QString kProfit = u"盈亏: +5.00 元\n"_qs;

} // namespace

// Lets these types be used as QTest data columns.
Q_DECLARE_METATYPE(PlanTemplate)
Q_DECLARE_METATYPE(TemplateFields)

class TestTemplateSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preview_data() {
        QTest::addColumn<PlanTemplate>("shown");
        QTest::addColumn<TemplateFields>("typed");
        QTest::addColumn<QString>("expected");
        const PlanTemplate builtIn = PlanTemplate::defaultTemplate();
        const TemplateFields asStored = TemplateFields::of(builtIn);
        QTest::newRow("built-in") << builtIn << asStored
                                  << u"Orvane"_qs + kHead + u"进行中"_qs + kNumbers + kMultiplier + kRate + kProfit + u"\n"_qs + kRemark;
        PlanTemplate noMultiplier = builtIn;
        noMultiplier.showMultiplier = false;
        QTest::newRow("no multiplier") << noMultiplier << asStored
                                       << u"Orvane"_qs + kHead + u"进行中"_qs + kNumbers + kRate + kProfit + u"\n"_qs + kRemark;
        // The win words and the win switches are not part of the sample.
        PlanTemplate winOff = builtIn;
        winOff.showWinPeriod = winOff.showWinPosition = winOff.showPlanOnTop = false;
        winOff.textWin = u"红"_qs;
        QTest::newRow("win switches") << winOff << asStored
                                      << u"Orvane"_qs + kHead + u"进行中"_qs + kNumbers + kMultiplier + kRate + kProfit + u"\n"_qs + kRemark;
        PlanTemplate noMoney = builtIn;
        noMoney.showProfit = noMoney.showSuccessRate = false;
        TemplateFields typed = asStored;
        typed.signature = u"老王"_qs;
        typed.textInProgress = u"跟"_qs;
        typed.remark = u"加油"_qs;
        // The typed signature, status word and remark replace the stored ones. With rate and
        // profit off, the remark follows the multiplier line after one newline.
        QTest::newRow("typed texts") << noMoney << typed << u"老王"_qs + kHead + u"跟"_qs + kNumbers + kMultiplier + u"\n加油"_qs;
        PlanTemplate bare = builtIn;
        bare.showMultiplier = bare.showSuccessRate = bare.showProfit = false;
        // Default TemplateFields are empty, so the stored texts are shown.
        TemplateFields cleared;
        QTest::newRow("empty fields show the stored texts")
            << bare << cleared << u"Orvane"_qs + kHead + u"进行中"_qs + kNumbers + u"\n"_qs + kRemark;
        PlanTemplate noRemark = builtIn;
        noRemark.remark.clear();
        QTest::newRow("no remark at all") << noRemark << cleared
                                          << u"Orvane"_qs + kHead + u"进行中"_qs + kNumbers + kMultiplier + kRate + kProfit;
    }
    void preview() {
        QFETCH(PlanTemplate, shown);
        QFETCH(TemplateFields, typed);
        QFETCH(QString, expected);
        QCOMPARE(TemplateSettingsModel::buildPreview(shown, typed), expected);
    }

    void addsWithinOneMillisecondGetTheirOwnIds() {
        TestStores stores;
        auto prefs = stores.makePreferences();
        TemplateProvider store(prefs.get());
        TemplateSettingsModel m(&store);
        m.addTemplate(255);
        // Both calls pass 255. The first gets id "ff" (255 in hex); the second finds that id taken
        // and gets "100" (256 in hex). Index 0 is the built-in template.
        m.addTemplate(255);
        QCOMPARE(store.templates().size(), 3);
        QCOMPARE(store.templates()[1]->id, u"ff"_qs);
        QCOMPARE(store.templates()[2]->id, u"100"_qs);
        // The newest template becomes the one being edited and carries the default new-template
        // name.
        QCOMPARE(m.editingTemplate(), store.templates()[2]);
        QCOMPARE(m.fields().name, u"新模板"_qs);
    }

    void failedSaveIsNotReportedAsSaved() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(u"blocker"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // "blocker" is a plain file, so the store cannot create "blocker/prefs.ini" and is not
        // writable.
        Preferences prefs(dir.filePath(u"blocker/prefs.ini"_qs));
        TemplateProvider store(&prefs);
        TemplateSettingsModel m(&store);
        m.selectForEdit(store.templates().first());
        m.fields().name = u"改名"_qs;
        // The failure is logged at debug level with the store's own reason, while the notice shows
        // the user-facing text.
        QTest::ignoreMessage(QtDebugMsg, "保存模板失败: preferences store not writable");
        const auto outcome = m.saveTemplate();
        QVERIFY(!outcome.saved);
        QCOMPARE(outcome.notice, u"保存模板失败: 无法写入本地设置"_qs);
    }
};

QTEST_GUILESS_MAIN(TestTemplateSettings)
#include "tst_template_settings.moc"
