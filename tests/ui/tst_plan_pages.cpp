/*
 * Drives the plan entry pages of the main screen end to end against a scripted HTTP server, one
 * slot per behaviour, several of them data driven. Each test builds a Fixture, which routes the
 * lottery metadata, the latest draw and plan submission before starting, then shows the window and
 * waits for the catalogue to load. Pages are reached through the home page's menu and widgets are
 * looked up by object name. Results are checked on the page, on the plan store held by the app
 * context and in the server's request log. The clipboard reader that some tests inject is cleared
 * after every test by cleanup.
 */
#include "app/feature_registry.h"
#include "app/app_context.h"
#include "app/features.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "main_screen_fixture.h"
#include "plans/paste_helper.h"
#include "plans/plan_entry_page.h"
#include "plans/plan_provider.h"
#include "scripted_http_server.h"
#include "components/snackbar.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using Ints = QList<int>;

namespace {

// Metadata for a single lottery with 1440 daily periods; the submit test expects this lottery name
// on the stored plan.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","sort_order":1,"daily_periods":1440}]})";

// Main screen signed in as one user, with its backend routes set before start() so the first
// requests already get these answers. The latest-draw body can be swapped, as the unknown-issue
// test does with an empty data object.
struct Fixture : MainScreenFixture {
    explicit Fixture(const QByteArray& latest = R"({"ok":true,"data":{"TXFFC":[{"issue":"20260521-0957","code":"1,2,3,4,5"}]}})")
        : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\",\"nickname\":\"艾米\"}"_qs) {
        server.routeEmptyBackend();
        server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        server.route("GET /api/lottery/latest", ScriptedHttpServer::json(200, latest));
        server.route("POST /api/plans", ScriptedHttpServer::json(200, R"({"ok":true,"data":{}})"));
        start();
    }
    // Returns only once the catalogue has loaded, so no test opens a page against an empty
    // catalogue.
    void show(int width) {
        MainScreenFixture::show(width, 900);
        QTRY_VERIFY(ctx->api()->catalogue().isLoaded());
    }
    // Selects a play type under the 直选号码验证 group as the menu would, lets the switch run, and
    // returns the new content page, or null when it is not a plan entry page.
    PlanEntryPage* open(const QString& item) {
        home->onMenuSelected(u"直选号码验证"_qs, item);
        QCoreApplication::processEvents();
        return qobject_cast<PlanEntryPage*>(home->contentPage());
    }
    // Searches the current content page by object name; a miss is logged so a failing test names
    // the widget it could not find.
    template <class T> T* find(const QString& name) {
        T* w = home->contentPage()->findChild<T*>(name);
        if (!w)
            qWarning() << "missing" << name;
        return w;
    }
    // Clicks with a real mouse press; a missing button fails through QVERIFY, which returns from
    // this helper only.
    void click(const QString& name) {
        auto* b = find<QAbstractButton>(name);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

// Text of the snackbar currently shown for the widget, or an empty string when none is showing.
QString snackText(QWidget* w) {
    Snackbar* s = Snackbar::current(w);
    return s ? s->text() : QString();
}

// Saves a PNG into the directory named by the environment variable; does nothing when the variable
// is unset or empty.
void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

// Slots run in declaration order, each _data slot supplying rows to the test of the same name.
class TestPlanPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all slots: the theme is applied and the play types registered before
    // FeatureRegistry::isPlayType is asked about the menu items.
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }
    // Restores the default clipboard reader after every slot so a fake reader never leaks into the
    // next test.
    void cleanup() { PasteHelper::setClipboardReaderForTests({}); }

    void menuItemsReachTheirScreens_data();
    void menuItemsReachTheirScreens();
    void enterComputeSubmit_data();
    void enterComputeSubmit();
    void onlyTheSelectedModeFieldIsEnabled();
    void changingInputsKeepsTheTable();
    void refusedWhileLatestIssueUnknown();
    void pasteFillsNumbersOnlyWhilePageLives();
    void manualPasteDialogWhenClipboardBlank();
    void dingweidanCopyPasteRoundTrip();
    void pagesAtThreeWidths_data();
    void pagesAtThreeWidths();
};

void TestPlanPages::menuItemsReachTheirScreens_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("playType");
    QTest::addColumn<int>("combos"); // -1: the digit grid
    // The combo counts are the ways to choose k of the five positions: 5 choose 2 and 5 choose 3
    // are 10, 5 choose 4 is 5, and 5 choose 5 is 1.
    QTest::newRow("定位胆") << u"定位胆"_qs << u"定位胆"_qs << -1;
    QTest::newRow("二星直选") << u"二星直选"_qs << u"二星直选"_qs << 10;
    QTest::newRow("三星直选") << u"三星直选"_qs << u"三星直选"_qs << 10;
    QTest::newRow("四星直选") << u"四星直选"_qs << u"四星直选"_qs << 5;
    QTest::newRow("五星直选") << u"五星直选"_qs << u"五星直选"_qs << 1;
    QTest::newRow("二星混选") << u"二星混选"_qs << u"二星混选"_qs << 10;
    QTest::newRow("三星混选") << u"三星混选"_qs << u"三星混选"_qs << 10;
}

void TestPlanPages::menuItemsReachTheirScreens() {
    QFETCH(QString, item);
    QFETCH(QString, playType);
    QFETCH(int, combos);
    QVERIFY(FeatureRegistry::isPlayType(item));
    Fixture f;
    f.show(1280);
    // Through the side menu as a player clicks it.
    auto* row = f.home->findChild<QAbstractButton*>(u"menu:"_qs + item);
    QVERIFY(row);
    row->click();
    QCoreApplication::processEvents();
    auto* page = qobject_cast<PlanEntryPage*>(f.home->contentPage());
    QVERIFY2(page, "the play-type item fell back to another page");
    QCOMPARE(page->model().playType(), playType);
    QCOMPARE(f.ctx->plans()->currentPlayType(), playType);
    // For the grid, the last button (position 4, digit 9) shows the full grid was built; otherwise
    // the anchored regex counts only combo:<n> buttons, leaving combosAll out.
    if (combos < 0)
        QVERIFY(f.find<QAbstractButton>(u"digit:4:9"_qs));
    else
        QCOMPARE(page->findChildren<QAbstractButton*>(QRegularExpression(u"^combo:\\d+$"_qs)).size(), combos);
}

void TestPlanPages::enterComputeSubmit_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<int>("bets");
    // Each row gives the buttons to click, the typed numbers, the expected bet count, and the
    // combos, normalised numbers and per-position digits the stored plan must carry.
    QTest::addColumn<QList<Ints>>("extraCombos");
    QTest::addColumn<QStringList>("single");
    QTest::addColumn<QString>("selected"); // digits per position, "万:35 个:0"
    QTest::newRow("定位胆") << u"定位胆"_qs << QStringList{u"digit:0:3"_qs, u"digit:0:5"_qs, u"digit:4:0"_qs} << QString()
                         << 3 << QList<Ints>{} << QStringList{} << u"0:35 4:0"_qs;
    // Two combos and the typed 5, 05 and 23: the lone 5 is not kept, leaving 05 and 23, so 2
    // combos × 2 numbers = 4 bets.
    QTest::newRow("二星直选") << u"二星直选"_qs << QStringList{u"combo:0"_qs, u"combo:9"_qs} << u"5 05 23"_qs << 4
                          << QList<Ints>{{0, 1}, {3, 4}} << QStringList{u"05"_qs, u"23"_qs} << QString();
    // The full-width comma also separates numbers; the stored list is sorted with 0007 before
    // 1234, and 1 combo × 2 numbers gives 2 bets.
    QTest::newRow("四星直选") << u"四星直选"_qs << QStringList{u"combo:4"_qs} << u"1234，0007"_qs << 2
                          << QList<Ints>{{1, 2, 3, 4}} << QStringList{u"0007"_qs, u"1234"_qs} << QString();
    // No clicks: the five-star page starts with its single combo of all positions, and one number
    // makes 1 bet.
    QTest::newRow("五星直选") << u"五星直选"_qs << QStringList{} << u"12345"_qs << 1 << QList<Ints>{{0, 1, 2, 3, 4}}
                          << QStringList{u"12345"_qs} << QString();
    // All 10 combos. 31 and 13 are kept once as 13, 44 is dropped, and 7 is padded to 07, so 10 ×
    // 2 = 20 bets.
    QTest::newRow("二星混选") << u"二星混选"_qs << QStringList{u"combosAll"_qs} << u"31 13 44 7"_qs << 20
                          << QList<Ints>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}
                          << QStringList{u"07"_qs, u"13"_qs} << QString();
    // 321 is stored in ascending order as 123, 111 is dropped and 7 becomes 007, so 1 combo × 2
    // numbers = 2 bets.
    QTest::newRow("三星混选") << u"三星混选"_qs << QStringList{u"combo:0"_qs} << u"321 111 7"_qs << 2
                          << QList<Ints>{{0, 1, 2}} << QStringList{u"007"_qs, u"123"_qs} << QString();
}

void TestPlanPages::enterComputeSubmit() {
    QFETCH(QString, item);
    QFETCH(QStringList, clicks);
    QFETCH(QString, numbers);
    QFETCH(int, bets);
    QFETCH(QList<Ints>, extraCombos);
    QFETCH(QStringList, single);
    QFETCH(QString, selected);
    Fixture f;
    f.show(1280);
    // Waits for the latest issue because the plan's start and end issues below are counted from
    // it.
    QTRY_COMPARE(f.ctx->lottery()->currentIssue(), u"20260521-0957"_qs);
    PlanEntryPage* page = f.open(item);
    QVERIFY(page);
    for (const QString& c : clicks)
        f.click(c);
    if (!numbers.isEmpty())
        f.find<QPlainTextEdit>(u"numberInput"_qs)->insertPlainText(numbers); // keyClicks types ASCII only
    // summary:0 counts bets from the selection alone, before any schedule is computed.
    QCOMPARE(f.find<QLabel>(u"summary:0"_qs)->text(), u"我的号码："_qs + QString::number(bets) + u" 注"_qs);

    auto* periods = f.find<QComboBox>(u"totalPeriods"_qs);
    periods->setCurrentIndex(2); // 3 periods
    f.click(u"computeSchedule"_qs);
    auto* table = f.find<QTableWidget>(u"betTable"_qs);
    // The stack shows the table, not its placeholder, once a schedule has been computed.
    QCOMPARE(f.find<QStackedWidget>(u"betTableStack"_qs)->currentWidget(), table);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 0)->text(), u"第 1 期"_qs);
    QCOMPARE(table->item(0, 1)->text(), u"1 倍"_qs);

    // Counted before submitting so the check holds whatever plans the store already has.
    const qsizetype before = f.ctx->plans()->plans().size();
    f.click(u"submitPlan"_qs);
    QCOMPARE(f.ctx->plans()->plans().size(), before + 1);
    const PlanRecord plan = f.ctx->plans()->plans().last();
    // The three issues after the latest one appear as the range in the snackbar and as the
    // record's start and end issues.
    QCOMPARE(snackText(page), u"计划已提交: 20260521-0958~20260521-0960 "_qs + QString::number(bets) + u"注"_qs);
    QCOMPARE(plan.playType, item);
    QCOMPARE(plan.lotteryType, u"腾讯分分彩"_qs);
    QCOMPARE(plan.startIssue, u"20260521-0958"_qs);
    QCOMPARE(plan.endIssue, u"20260521-0960"_qs);
    QCOMPARE(plan.totalBets, bets);
    QCOMPARE(plan.multipliers.size(), 3);
    QCOMPARE(plan.multipliers.first(), 1);
    // Only the first multiplier is fixed at 1; later ones are just required to be at least 1.
    QVERIFY(plan.multipliers[1] >= 1);
    QCOMPARE(plan.extraCombos, extraCombos);
    QCOMPARE(plan.singleStyleNumbers, single);
    // Parses the selected column. In 0:35 the first character is the key, position 0, and each
    // character after the colon is one digit, giving {0: [3, 5]}; position keys are therefore
    // single digits.
    QMap<int, Ints> expectedSel;
    for (const QString& part : selected.split(u' ', Qt::SkipEmptyParts)) {
        Ints digits;
        for (QChar c : part.mid(2))
            digits << c.digitValue();
        expectedSel.insert(part.left(1).toInt(), digits);
    }
    QCOMPARE(plan.selectedNumbers, expectedSel);
    // The store sent it to the server.
    QTRY_VERIFY(std::any_of(f.server.requests().begin(), f.server.requests().end(),
                            [](const auto& r) { return r.method == "POST" && r.target == "/api/plans"; }));
}

void TestPlanPages::onlyTheSelectedModeFieldIsEnabled() {
    Fixture f;
    f.show(1280);
    f.open(u"定位胆"_qs);
    // Enabled state of the rate, fixed profit and free multiplier fields, in that order.
    auto enabled = [&] {
        return QList<bool>{f.find<QLineEdit>(u"rate"_qs)->isEnabled(), f.find<QLineEdit>(u"fixedProfit"_qs)->isEnabled(),
                           f.find<QLineEdit>(u"freeMultiplier"_qs)->isEnabled()};
    };
    // The rate mode is the one enabled when the page opens.
    QCOMPARE(enabled(), (QList<bool>{true, false, false}));
    f.click(u"mode:fixedProfit"_qs);
    QCOMPARE(enabled(), (QList<bool>{false, true, false}));
    f.click(u"mode:freeMultiplier"_qs);
    QCOMPARE(enabled(), (QList<bool>{false, false, true}));

    // Free multiplier 5 over four periods, as typed.
    f.click(u"digit:2:7"_qs);
    // Cleared first so the typed 5 replaces whatever the field held instead of appending to it.
    auto* free = f.find<QLineEdit>(u"freeMultiplier"_qs);
    free->clear();
    QTest::keyClicks(free, u"5"_qs);
    // Index 3 yields the four rows read back below.
    f.find<QComboBox>(u"totalPeriods"_qs)->setCurrentIndex(3);
    f.click(u"computeSchedule"_qs);
    auto* table = f.find<QTableWidget>(u"betTable"_qs);
    QStringList m;
    for (int r = 0; r < table->rowCount(); ++r)
        m << table->item(r, 1)->text();
    // The first period stays at 1 and the typed multiplier applies from the second period on.
    QCOMPARE(m, (QStringList{u"1 倍"_qs, u"5 倍"_qs, u"5 倍"_qs, u"5 倍"_qs}));
}

void TestPlanPages::changingInputsKeepsTheTable() {
    Fixture f;
    f.show(1280);
    f.open(u"定位胆"_qs);
    // Five digits on position 0 make five bets.
    for (int d : {1, 2, 3, 4, 5})
        f.click(u"digit:0:%1"_qs.arg(d));
    f.find<QComboBox>(u"totalPeriods"_qs)->setCurrentIndex(3);
    f.click(u"computeSchedule"_qs);
    auto* table = f.find<QTableWidget>(u"betTable"_qs);
    // Fourth row: column 6 holds the percentage shown and column 5 is drawn in the accent colour.
    QCOMPARE(table->item(3, 6)->text(), u"11.38%"_qs);
    QCOMPARE(table->item(3, 5)->foreground().color(), Theme::accent);
    // Changing an input leaves the table as computed until asked again.
    f.find<QComboBox>(u"unitCost"_qs)->setCurrentIndex(6);
    f.find<QComboBox>(u"totalPeriods"_qs)->setCurrentIndex(1);
    // Still four rows although the period count changed: the table only changes on
    // computeSchedule.
    QCOMPARE(table->rowCount(), 4);
    // The summary, unlike the table, follows the new unit cost at once.
    QCOMPARE(f.find<QLabel>(u"summary:1"_qs)->text(), u"单期成本：5.00 元"_qs);
    f.click(u"clearAll"_qs);
    // clearAll drops the computed table and brings the placeholder back.
    QCOMPARE(f.find<QStackedWidget>(u"betTableStack"_qs)->currentWidget()->objectName(), u"betTablePlaceholder"_qs);
    // Nothing picked: the page says so and the store gets nothing.
    const qsizetype before = f.ctx->plans()->plans().size();
    f.click(u"submitPlan"_qs);
    QCOMPARE(snackText(f.home->contentPage()), u"请至少在每个参与的位上选择一个号码"_qs);
    QCOMPARE(f.ctx->plans()->plans().size(), before);
}

void TestPlanPages::refusedWhileLatestIssueUnknown() {
    // An empty latest data object leaves the lottery provider with no current issue, shown as
    // ----.
    Fixture f(R"({"ok":true,"data":{}})");
    f.show(1280);
    f.open(u"定位胆"_qs);
    QCOMPARE(f.ctx->lottery()->currentIssue(), u"----"_qs);
    f.click(u"digit:0:1"_qs);
    // A valid pick is made first, so the refusal can only come from the unknown issue.
    f.click(u"submitPlan"_qs);
    QCOMPARE(snackText(f.home->contentPage()), u"最新期号未知，请等开奖数据更新后再提交计划"_qs);
    QVERIFY(f.ctx->plans()->plans().isEmpty());
}

void TestPlanPages::pasteFillsNumbersOnlyWhilePageLives() {
    Fixture f;
    f.show(1280);
    f.open(u"三星直选"_qs);
    // The fake reader answers with padded text, which the page copies into the input unchanged.
    PasteHelper::setClipboardReaderForTests([] { return std::optional<QString>(u" 12 345 "_qs); });
    f.click(u"pasteNumbers"_qs);
    QTRY_COMPARE(f.find<QPlainTextEdit>(u"numberInput"_qs)->toPlainText(), u" 12 345 "_qs);
    // summary:3 reports how many valid numbers the pasted text holds, here 2.
    QCOMPARE(f.find<QLabel>(u"summary:3"_qs)->text(), u"有效号码 2 个"_qs);

    // The page is replaced before the clipboard answers: nothing happens, no dialog.
    f.click(u"pasteNumbers"_qs);
    // Opening another page before events run replaces the page that asked; the wait then lets the
    // pending answer arrive.
    f.open(u"四星直选"_qs);
    QTest::qWait(50);
    // The new page's input stays empty because the late answer is not applied to it.
    QVERIFY(f.find<QPlainTextEdit>(u"numberInput"_qs)->toPlainText().isEmpty());
    QVERIFY(!f.window.findChild<QDialog*>(u"manualPasteDialog"_qs));
}

void TestPlanPages::manualPasteDialogWhenClipboardBlank() {
    Fixture f;
    f.show(1280);
    f.open(u"二星混选"_qs);
    // Text made only of spaces and a newline counts as blank and brings up the manual paste dialog
    // instead of filling the input.
    PasteHelper::setClipboardReaderForTests([] { return std::optional<QString>(u" \n "_qs); });
    f.click(u"pasteNumbers"_qs);
    QDialog* dialog = nullptr;
    // The dialog appears only after the asynchronous read, so it is polled for.
    QTRY_VERIFY((dialog = f.window.findChild<QDialog*>(u"manualPasteDialog"_qs)));
    QCOMPARE(dialog->windowTitle(), u"粘贴二星混选号码"_qs);
    // Desktop words, and the way they describe works: Ctrl+V in the field pastes.
    QCOMPARE(dialog->findChild<QLabel*>(u"manualPasteExplain"_qs)->text(),
             u"剪贴板里没有可粘贴的文字。\n\n请复制号码后，点击下方输入框，按 Ctrl+V 粘贴，再点「确认」"_qs);
    auto* field = dialog->findChild<QPlainTextEdit*>(u"manualPasteField"_qs);
    QCOMPARE(field->placeholderText(), u"在这里按 Ctrl+V 粘贴号码"_qs);
    // The system clipboard is set here because the field pastes through the widget's own Ctrl+V,
    // not through the injected reader.
    QApplication::clipboard()->setText(u"12 21"_qs);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->toPlainText(), u"12 21"_qs);
    dialog->findChild<QPushButton*>(u"manualPasteConfirm"_qs)->click();
    QTRY_COMPARE(f.find<QPlainTextEdit>(u"numberInput"_qs)->toPlainText(), u"12 21"_qs);
    // 12 and 21 are reversals of each other, so the mixed two-star page keeps one of them and
    // reports one dropped.
    QCOMPARE(f.find<QLabel>(u"summary:4"_qs)->text(), u"提示: 剔除 1 个反转重复号"_qs);

    // "确认" on an empty field and "取消" both paste nothing.
    for (const QString& button : {u"manualPasteConfirm"_qs, u"manualPasteCancel"_qs}) {
        // Each pass opens a fresh dialog; after either button it must be gone from the window and
        // the input must still hold 12 21.
        f.click(u"pasteNumbers"_qs);
        QTRY_VERIFY((dialog = f.window.findChild<QDialog*>(u"manualPasteDialog"_qs)) && dialog->isVisible());
        dialog->findChild<QPushButton*>(button)->click();
        QTRY_VERIFY(!f.window.findChild<QDialog*>(u"manualPasteDialog"_qs));
        QCOMPARE(f.find<QPlainTextEdit>(u"numberInput"_qs)->toPlainText(), u"12 21"_qs);
    }
}

void TestPlanPages::dingweidanCopyPasteRoundTrip() {
    Fixture f;
    f.show(1280);
    f.open(u"定位胆"_qs);
    // quick:1:all ticks every digit on position 1, the 千位 line of the copy; digit:3:4 adds 4 on
    // the 十位 line.
    f.click(u"quick:1:all"_qs);
    f.click(u"digit:3:4"_qs);
    f.click(u"copyNumbers"_qs);
    const QString copied = QGuiApplication::clipboard()->text();
    // Ten digits plus one gives the 11 bets expected after pasting the text back.
    QCOMPARE(copied, u"千位: 0 1 2 3 4 5 6 7 8 9\n十位: 4"_qs);
    // Clearing first shows that the paste, not leftover state, restores the selection.
    f.click(u"clearAll"_qs);
    QCOMPARE(f.find<QLabel>(u"summary:0"_qs)->text(), u"我的号码：0 注"_qs);
    PasteHelper::setClipboardReaderForTests([copied] { return std::optional<QString>(copied); });
    f.click(u"pasteNumbers"_qs);
    // Pasting the copied text restores both positions: 10 + 1 = 11 bets, with 十位 4 ticked again.
    QTRY_COMPARE(f.find<QLabel>(u"summary:0"_qs)->text(), u"我的号码：11 注"_qs);
    QVERIFY(f.find<QAbstractButton>(u"digit:3:4"_qs)->isChecked());
}

void TestPlanPages::pagesAtThreeWidths_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("item");
    // Nine rows: each width crossed with the grid page and two typed-number pages.
    for (int w : {599, 1023, 1280})
        for (const QString& item : {u"定位胆"_qs, u"三星直选"_qs, u"三星混选"_qs})
            QTest::addRow("%d %s", w, qPrintable(item)) << w << item;
}

void TestPlanPages::pagesAtThreeWidths() {
    QFETCH(int, width);
    QFETCH(QString, item);
    Fixture f;
    f.show(width);
    // Below 600 pixels the drawer is opened before the page is chosen.
    if (width < 600) {
        f.home->openDrawer();
    }
    PlanEntryPage* page = f.open(item);
    QVERIFY(page);
    if (item == u"定位胆"_qs) {
        f.click(u"digit:0:1"_qs);
    } else {
        f.click(u"combo:0"_qs);
        // The trailing 12x mixes an invalid token in with valid ones; keyClicks is usable here
        // because the text is ASCII.
        QTest::keyClicks(f.find<QPlainTextEdit>(u"numberInput"_qs), u"123 456 789 12x"_qs);
    }
    f.find<QComboBox>(u"totalPeriods"_qs)->setCurrentIndex(4);
    f.click(u"computeSchedule"_qs);
    // A short wait lets layouts settle before any geometry is measured.
    QTest::qWait(30);
    // Every control lies inside the page horizontally: nothing needs a sideways scroll to reach.
    for (auto* b : page->findChildren<QAbstractButton*>()) {
        // Hidden buttons and buttons inside table views are skipped, since a table scrolls on its
        // own.
        if (!b->isVisibleTo(page) || b->parentWidget()->inherits("QTableView"))
            continue;
        const QRect r(b->mapTo(page, QPoint(0, 0)), b->size());
        QVERIFY2(r.left() >= 0 && r.right() <= page->width(), qPrintable(b->objectName() + u" outside"_qs));
    }
    // Screenshots are written only when the environment variable is set.
    shot(&f.window, u"plan-%1-%2"_qs.arg(width).arg(item));
    shot(page, u"planpage-%1-%2"_qs.arg(width).arg(item));
}

QTEST_MAIN(TestPlanPages)
#include "tst_plan_pages.moc"
