/*
 * Checks the analysis tools opened from the home page's 工具 menu: the back-test panel in the 缩水
 * filter dialogs, the pool set operations in 大底黄金分割 and 出号验证, and the risk columns and summary of
 * the chase and multiplier calculators. Each test builds a Fixture whose scripted server serves
 * one lottery and four fixed draws. It opens a dialog through HomePage::onMenuSelected, drives it
 * through named child widgets and compares the labels' exact text. The expected figures follow
 * from kHistory by hand, so changing those draws changes them. A final data-driven test checks
 * that new controls are never narrower than their minimum size hint, on wide and narrow windows.
 */
#include "app/app_context.h"
#include "app/features.h"
#include "calc/calc_dialog.h"
#include "calc/chase_calculator_dialog.h"
#include "calc/multiplier_calculator_dialog.h"
#include "components/tool_dialog.h"
#include "filters/backtest_panel.h"
#include "filters/filter_dialog.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "main_screen_fixture.h"
#include "platform/clipboard.h"
#include "pool/dadi_verify_dialog.h"
#include "pool/golden_split_dialog.h"
#include "pool/pool_set_ops_panel.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A single lottery makes 腾讯分分彩 the back-test's only, and so default, choice.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","sort_order":1}]})";

// Newest first, as the server sends them. 百 digits oldest first: 5, 9, 0, 7.
const QByteArray kHistory = R"({"ok":true,"data":[
 {"issue":"20260521-0004","code":"1,2,7,3,4","open_date":"2026-05-21 00:04:00"},
 {"issue":"20260521-0003","code":"1,2,0,3,4","open_date":"2026-05-21 00:03:00"},
 {"issue":"20260521-0002","code":"1,2,9,3,4","open_date":"2026-05-21 00:02:00"},
 {"issue":"20260521-0001","code":"1,2,5,3,4","open_date":"2026-05-21 00:01:00"}]})";

struct Fixture : MainScreenFixture {
    explicit Fixture(int width = 1280, int height = 860)
        : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\"}"_s) {
        server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        // Latest draw, planners and plans answer with empty data, so only the history route
        // carries figures.
        server.route("GET /api/lottery/latest", ScriptedHttpServer::json(200, R"({"ok":true,"data":{}})"));
        server.route("GET /api/planners", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        server.route("GET /api/plans", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        // Supplies the four draws every back-test reads; a test can route it again to make the
        // load fail.
        server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(200, kHistory));
        start();
        show(width, height);
        QTRY_VERIFY(ctx->api()->catalogue().isLoaded());
    }

    // Waits for the dialog to exist, be visible and be exposed, and returns nullptr on any
    // timeout, so the caller's QVERIFY(d) fails instead of the test crashing on a null dialog.
    template <typename Dialog> Dialog* open(const QString& item) {
        home->onMenuSelected(u"工具"_s, item);
        Dialog* d = nullptr;
        if (!QTest::qWaitFor([&] { return (d = window.findChild<Dialog*>()) && d->isVisible(); }))
            return nullptr;
        return QTest::qWaitForWindowExposed(d) ? d : nullptr;
    }
};

// Logs the missing object name before returning nullptr, so a failed lookup names the widget in
// the test output.
template <typename T = QWidget> T* child(QWidget* d, const QString& name) {
    T* w = d->findChild<T*>(name);
    if (!w)
        qWarning() << "missing" << name;
    return w;
}

QString text(QWidget* d, const QString& label) {
    auto* l = child<QLabel>(d, label);
    // An absent label reads as an empty string, which then fails the comparison instead of
    // dereferencing null.
    return l ? l->text() : QString();
}

void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u'/' + name + u".png"_s);
}

} // namespace

class TestAnalysisControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    // Every 缩水 dialog from its menu item carries the back-test; the figures come from the loaded draws.
    void backtestShowsItsFigures_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("kills"); // option boxes ticked first
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("runs");
        // With nothing killed every one of the four draws is kept, hence 4 of 4 hits and no miss
        // runs.
        const QString all = u"回测 4 期：命中 4 期，命中率 100.00%"_s;
        const QString none = u"最长连挂 0 期 · 当前连挂 0 期"_s;
        // Nothing is killed, so the baseline keeps every code of the play: 100 for 二星, 10000 for
        // 四星, 100000 for 五星, a random rate of 100%.
        QTest::newRow("二星") << u"时时彩二星缩水"_s << QStringList{} << all
                              << u"随机基准 100.00%（保留 100/100 注）"_s << none;
        // Killing 0 through 4 in the 百 position: the 百 digits 5, 9, 0, 7 drop only the 0 draw, so
        // 3 of 4 hit (75%); half of the 1000 codes remain (50% baseline); 3 hits against an
        // expected 2 with standard deviation √(4·0.5·0.5)=1 reads 1.0σ. The lone miss is the third
        // draw, a longest run of 1, and the newest draw hits, so the current run is 0.
        QTest::newRow("三星 杀百位 0-4")
            << u"时时彩三星缩水"_s << QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}
            << u"回测 4 期：命中 3 期，命中率 75.00%"_s
            << u"随机基准 50.00% · 高出 1.0σ（保留 500/1000 注）"_s << u"最长连挂 1 期 · 当前连挂 0 期"_s;
        QTest::newRow("四星") << u"时时彩四星缩水"_s << QStringList{} << all
                              << u"随机基准 100.00%（保留 10000/10000 注）"_s << none;
        QTest::newRow("五星") << u"时时彩五星缩水"_s << QStringList{} << all
                              << u"随机基准 100.00%（保留 100000/100000 注）"_s << none;
    }
    void backtestShowsItsFigures() {
        QFETCH(QString, item);
        QFETCH(QStringList, kills);
        Fixture f;
        auto* d = f.open<FilterDialog>(item);
        QVERIFY(d);
        auto* panel = child<BacktestPanel>(d, u"backtestPanel"_s);
        QVERIFY(panel);
        QCOMPARE(child<QComboBox>(d, u"backtestLottery"_s)->currentText(), u"腾讯分分彩"_s);
        QCOMPARE(child<QComboBox>(d, u"backtestPeriods"_s)->currentText(), u"近 1000 期"_s);
        for (const QString& digit : kills)
            child<QCheckBox>(d, u"option:killPosition0:"_s + digit)->setChecked(true);
        // The figures stay hidden until a run has finished.
        QVERIFY(!child(d, u"backtestRate"_s)->isVisible());

        child<QAbstractButton>(d, u"backtestRun"_s)->click();
        QTRY_VERIFY(child(d, u"backtestRate"_s)->isVisible());
        QTEST(text(d, u"backtestRate"_s), "rate");
        QTEST(text(d, u"backtestExpected"_s), "expected");
        QTEST(text(d, u"backtestRuns"_s), "runs");
        // The run button is usable again once the run is over.
        QVERIFY(child<QAbstractButton>(d, u"backtestRun"_s)->isEnabled());
        QTest::qWait(50); // the labels just shown settle into the layout
        shot(d, u"backtest_"_s + QString::fromUtf8(QTest::currentDataTag()));
    }

    // A failed load says so in place of the figures.
    void backtestShowsAFailedLoad() {
        Fixture f;
        // Routed again after the constructor, so only the history fetch fails with 502 while the
        // catalogue has already loaded.
        f.server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(502, "{}"));
        auto* d = f.open<FilterDialog>(u"时时彩二星缩水"_s);
        QVERIFY(d);
        child<QAbstractButton>(d, u"backtestRun"_s)->click();
        // The status line puts the fetch's own error message, with its HTTP code, after 拉取开奖失败.
        QTRY_COMPARE(text(d, u"backtestStatus"_s), u"拉取开奖失败：获取历史数据失败: HTTP 502"_s);
        QCOMPARE(Theme::tone(child(d, u"backtestStatus"_s)), Theme::Tone::Error);
        // The figure labels stay hidden when the load fails.
        QVERIFY(!child(d, u"backtestRate"_s)->isVisible());
    }

    void goldenSplitCombinesTwoPools() {
        Fixture f;
        auto* d = f.open<GoldenSplitDialog>(u"大底黄金分割"_s);
        QVERIFY(d);
        auto* b = child<QPlainTextEdit>(d, u"poolB"_s);
        QVERIFY(b);
        // abc is not a code of 1 to 5 digits, so the whole operation is refused and reported.
        b->setPlainText(u"02 00 01 abc"_s);
        child<QAbstractButton>(d, u"setOp:intersection"_s)->click();
        QCOMPARE(text(d, u"setOpsCounts"_s), u"大底 B 里的「abc」不是 1~5 位数字"_s);
        // Pool A still holds its 100 codes.
        QCOMPARE(d->model().parseInput().size(), 100); // a refusal leaves the pool alone

        b->setPlainText(u"02 00 01"_s);
        child<QAbstractButton>(d, u"setOp:intersection"_s)->click();
        // Intersecting A's 100 codes with 02 00 01 keeps three, written back into the pool text in
        // sorted order.
        QCOMPARE(child<QPlainTextEdit>(d, u"poolText"_s)->toPlainText(), u"00 01 02"_s);
        QCOMPARE(text(d, u"setOpsCounts"_s), u"交集：A：100 注 · B：3 注 · 结果：3 注"_s);
        QCOMPARE(text(d, u"poolCount"_s), u"当前号码：3 注"_s);

        // 组选 reads 10 as 01 and 20 as 02.
        child<QComboBox>(d, u"setOpsMode"_s)->setCurrentIndex(1);
        // A is now 00 01 02 and B reads as 01 02; the symmetric difference leaves only 00, counted
        // as 1 注.
        b->setPlainText(u"10 20"_s);
        child<QAbstractButton>(d, u"setOp:symmetricDifference"_s)->click();
        QCOMPARE(child<QPlainTextEdit>(d, u"poolText"_s)->toPlainText(), u"00"_s);
        QCOMPARE(text(d, u"setOpsCounts"_s), u"对称差：A：3 注 · B：2 注 · 结果：1 注"_s);
        shot(d, u"golden_split_set_ops"_s);
    }

    // The comparison follows the dialog's mode, and the panel stays through a change of layout.
    void dadiVerifyCombinesInItsMode() {
        Fixture f;
        auto* d = f.open<DadiVerifyDialog>(u"出号验证"_s);
        QVERIFY(d);
        auto* numbers = child<QPlainTextEdit>(d, u"numbersText"_s);
        numbers->setPlainText(u"12 21 34"_s);
        // Folded at first in this low dialog.
        QVERIFY(!child(d, u"poolB"_s)->isVisible());
        // The toggle unfolds the panel that holds pool B.
        child<QAbstractButton>(d, u"setOpsToggle"_s)->click();
        QVERIFY(child(d, u"poolB"_s)->isVisible());
        child<QPlainTextEdit>(d, u"poolB"_s)->setPlainText(u"21"_s);
        // This dialog has no mode combo box in its panel; the comparison follows the dialog's own
        // mode buttons.
        QVERIFY(!d->findChild<QComboBox*>(u"setOpsMode"_s));

        child<QAbstractButton>(d, u"setOp:difference"_s)->click();
        // In the starting mode only exact matches drop: 21 removes 21, leaving 12 34.
        QCOMPARE(child<QPlainTextEdit>(d, u"numbersText"_s)->toPlainText(), u"12 34"_s);
        QCOMPARE(text(d, u"setOpsCounts"_s), u"差集 A−B：A：3 注 · B：1 注 · 结果：2 注"_s);

        // After modeMix is clicked, 12 also matches 21, the same digits in another order, so only
        // 34 is left; the model's text agrees with the editor.
        child<QAbstractButton>(d, u"modeMix"_s)->click();
        child<QAbstractButton>(d, u"setOp:difference"_s)->click();
        QCOMPARE(child<QPlainTextEdit>(d, u"numbersText"_s)->toPlainText(), u"34"_s);
        QCOMPARE(d->model().numbersText(), u"34"_s);
        shot(d, u"dadi_set_ops"_s);

        // At width 599 the dialog goes narrow and the panel is reached on the second tab of
        // verifyTabs; pool B must keep its text across the relayout.
        f.window.resize(599, 860);
        QTRY_VERIFY(d->isNarrow());
        child<QTabWidget>(d, u"verifyTabs"_s)->setCurrentIndex(1);
        auto* panel = d->findChild<PoolSetOpsPanel*>();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(child<QPlainTextEdit>(d, u"poolB"_s)->toPlainText(), u"21"_s);
    }

    void chaseRiskFillsColumnsAndSummary_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("firstWonBy");
        QTest::addColumn<QString>("summary");
        QTest::newRow("追号计算器")
            << u"追号计算器"_s << u"0.10%"_s
            << u"整轮全挂概率 99.00% · 期望盈亏 -20.30 元 · 最大投入 2046.00 元（末期才中）"_s;
        QTest::newRow("倍投计算器")
            << u"倍投计算器"_s << u"0.10%"_s
            << u"整轮全挂概率 99.00% · 期望盈亏 -0.20 元 · 最大投入 20.00 元（末期才中）"_s;
    }
    void chaseRiskFillsColumnsAndSummary() {
        QFETCH(QString, item);
        Fixture f;
        auto* d = f.open<CalcDialog>(item);
        QVERIFY(d);
        auto* field = child<QLineEdit>(d, u"field:hitProbability"_s);
        QVERIFY(field);
        // The field starts from the default play type's probability, 1/1000.
        QCOMPARE(field->text(), u"1/1000"_s);
        child<QAbstractButton>(d, u"calcRun"_s)->click();

        QTableWidget* table = d->table();
        QCOMPARE(table->columnCount(), 9);
        QCOMPARE(table->horizontalHeaderItem(7)->text(), u"已中概率"_s);
        QCOMPARE(table->horizontalHeaderItem(8)->text(), u"风险金额"_s);
        QTEST(table->item(0, 7)->text(), "firstWonBy");
        // In the first period the risk amount equals the cumulative stake in column 3.
        QCOMPARE(table->item(0, 8)->text(), table->item(0, 3)->text()); // staked so far
        QTEST(text(d, u"chaseRiskSummary"_s), "summary");
        QVERIFY(child(d, u"chaseRiskSummary"_s)->isVisible());
        shot(d, u"chase_risk_"_s + item);

        child<QAbstractButton>(d, u"calcCopy"_s)->click();
        QFETCH(QString, summary);
        // The copied text is tab-separated: the header row first, and at the end the probability
        // line followed by the same summary the dialog shows.
        QVERIFY(Clipboard::text().startsWith(
            u"期数\t倍数\t当期投入\t累计投入\t当期中奖\t合计利润\t利润率\t已中概率\t风险金额\n"_s));
        QVERIFY(Clipboard::text().endsWith(u"每期中奖概率\t1/1000\n"_s + summary + u'\n'));

        // A typed probability recomputes at once; a bad one says why and drops the columns' values.
        field->setFocus();
        field->selectAll();
        // Typing alone recalculates, without calcRun: 1/2 makes the first period's won probability
        // 50.00%.
        QTest::keyClicks(field, u"1/2"_s);
        QCOMPARE(table->item(0, 7)->text(), u"50.00%"_s);
        field->selectAll();
        // 0 lies outside (0, 1], so the summary turns into an error and column 7 is blanked.
        QTest::keyClicks(field, u"0"_s);
        QCOMPARE(text(d, u"chaseRiskSummary"_s),
                 u"⚠ 每期中奖概率应大于 0 且不超过 1，例如 1/1000 或 0.001"_s);
        QCOMPARE(Theme::tone(child(d, u"chaseRiskSummary"_s)), Theme::Tone::Error);
        QCOMPARE(table->item(0, 7)->text(), QString());

        // 重置 follows the play type again.
        child<QAbstractButton>(d, u"calcReset"_s)->click();
        QCOMPARE(field->text(), u"1/1000"_s);
        auto* play = child<QComboBox>(d, u"choice:playType"_s);
        play->setCurrentIndex(0);
        // setCurrentIndex alone does not emit textActivated, so the signal is emitted by hand to
        // act as a user's pick; the play type at index 0 gives 1/10.
        Q_EMIT play->textActivated(play->currentText());
        QCOMPARE(field->text(), u"1/10"_s);
    }

    // The new controls keep their whole text on wide and narrow windows.
    void newControlsAreNotCut_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("controls");
        const QStringList backtest{u"backtestRun"_s, u"backtestLottery"_s, u"backtestPeriods"_s};
        const QStringList setOps{u"setOp:intersection"_s, u"setOp:union"_s, u"setOp:difference"_s,
                                 u"setOp:symmetricDifference"_s};
        // Each dialog is checked at 1280 and at 599, the width the 出号验证 test uses to reach the
        // narrow layout.
        for (int width : {1280, 599}) {
            QTest::addRow("%d 三星缩水", width) << width << u"时时彩三星缩水"_s << backtest;
            QTest::addRow("%d 五星缩水", width) << width << u"时时彩五星缩水"_s << backtest;
            QTest::addRow("%d 黄金分割", width)
                << width << u"大底黄金分割"_s << (setOps + QStringList{u"setOpsMode"_s});
            QTest::addRow("%d 出号验证", width) << width << u"出号验证"_s << setOps;
            QTest::addRow("%d 追号", width)
                << width << u"追号计算器"_s << QStringList{u"field:hitProbability"_s};
            QTest::addRow("%d 倍投", width)
                << width << u"倍投计算器"_s << QStringList{u"field:hitProbability"_s};
        }
    }
    void newControlsAreNotCut() {
        QFETCH(int, width);
        QFETCH(QString, item);
        QFETCH(QStringList, controls);
        Fixture f(width, 800);
        f.home->onMenuSelected(u"工具"_s, item);
        ToolDialog* d = nullptr;
        // Finds whichever ToolDialog the menu item opened, since the dialog type differs per row.
        QVERIFY(QTest::qWaitFor([&] { return (d = f.window.findChild<ToolDialog*>()) && d->isVisible(); }));
        // Where verifyTabs exists, its second tab is shown so the set-operation controls are on
        // screen.
        if (auto* tabs = d->findChild<QTabWidget*>(u"verifyTabs"_s))
            tabs->setCurrentIndex(1);
        // A folded panel is unfolded so its buttons are visible; one already open is left alone.
        if (auto* toggle = d->findChild<QAbstractButton*>(u"setOpsToggle"_s);
            toggle && toggle->text() == u"展开"_s)
            toggle->click();
        // Calculating first fills the calculator, so the field is measured in its filled layout.
        if (auto* calc = qobject_cast<CalcDialog*>(d))
            calc->calculate();
        QTest::qWait(50);
        for (const QString& name : controls) {
            QWidget* w = child(d, name);
            QVERIFY(w);
            QVERIFY2(w->isVisibleTo(d), qPrintable(name));
            // A control narrower than its minimum size hint would cut its text; the object name is
            // reported on failure.
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(name));
        }
        shot(d, QString::fromUtf8(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestAnalysisControls)
#include "tst_analysis_controls.moc"
