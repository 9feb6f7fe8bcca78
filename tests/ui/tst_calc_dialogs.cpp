/*
 * Drives the three tool calculators (chase, multiplier and wave) through a logged-in main screen,
 * opening each from the side menu as a user would. The helpers find widgets by object name, type,
 * click and pick dropdown entries with the keyboard. The tests then read table cells, message
 * text, colours, clipboard contents and geometry. Each test builds its own Fixture, so no dialog
 * or window state carries over. Screenshots are written only when the screenshot directory
 * environment variable is set.
 */
#include "app/app_context.h"
#include "app/features.h"
#include "calc/multiplier_calculator_dialog.h"
#include "calc/wave_calculator_dialog.h"
#include "calc/chase_calculator_dialog.h"
#include "components/snackbar.h"
#include "home/home_page.h"
#include "looks.h"
#include "main_screen_fixture.h"
#include "platform/clipboard.h"
#include "scripted_http_server.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The foreground the tables use for profits that are met or positive, compared against item
// colours.
const QColor kGreen{0x2E, 0x7D, 0x32};

// A logged-in main screen built by the production registration.
struct Fixture : MainScreenFixture {
    // Starts a main screen with a stored logged-in user, serves empty responses from the scripted
    // backend, and shows the window at the given size. The calculator sheets size themselves from
    // this window.
    explicit Fixture(int width = 1280, int height = 860)
        : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\"}"_s) {
        server.routeEmptyBackend();
        start();
        show(width, height);
    }

    // Picks the tool item as the side menu does and waits for the real dialog.
    template <typename Dialog> Dialog* open(const QString& item) {
        // Selecting the item under 工具 is the same call the side menu makes, so the dialog is
        // created by production code.
        home->onMenuSelected(u"工具"_s, item);
        Dialog* d = nullptr;
        // The dialog may appear asynchronously. The lambda assigns d as it polls, and a timeout or
        // an unexposed window yields nullptr.
        if (!QTest::qWaitFor([&] { return (d = window.findChild<Dialog*>()) && d->isVisible(); }))
            return nullptr; // callers check it
        return QTest::qWaitForWindowExposed(d) ? d : nullptr;
    }
};

// Logs the missing object name before returning null, so a failed QVERIFY or a crash points at the
// widget that was not found.
template <typename T> T* child(QWidget* d, const QString& name) {
    T* w = d->findChild<T*>(name);
    if (!w)
        qWarning() << "missing" << name;
    return w;
}

// Tries the "field:" prefixed name first, then the bare name, so target fields such as
// targetField:4:0 can be passed as they are. QVERIFY here returns only from this helper, so the
// calling test goes on after a failure.
void type(QWidget* d, const QString& field, const QString& text) {
    auto* edit = d->findChild<QLineEdit*>(u"field:"_s + field);
    if (!edit)
        edit = child<QLineEdit>(d, field);
    QVERIFY(edit);
    edit->setFocus();
    // Selecting everything first makes the keystrokes replace the old value instead of appending
    // to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void press(QWidget* d, const QString& button) {
    auto* b = child<QAbstractButton>(d, button);
    QVERIFY(b);
    // Requires visibility because click() fires even on a hidden button, which would hide a layout
    // mistake.
    QVERIFY(b->isVisible());
    b->click();
}

// Chooses a dropdown entry with the keyboard, as a player without a mouse would.
void choose(QWidget* d, const QString& combo, const QString& text) {
    auto* c = child<QComboBox>(d, u"choice:"_s + combo);
    QVERIFY(c);
    const int target = c->findText(text);
    // Without this guard a missing entry would leave the arrow-key loop below running forever.
    QVERIFY2(target >= 0, qPrintable(text));
    c->setFocus();
    while (c->currentIndex() != target)
        QTest::keyClick(c, c->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// Assumes every cell in the column has an item; an empty cell would be dereferenced.
QStringList column(const QTableWidget* t, int col) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, col)->text();
    return out;
}

// The calculator's own seven columns; 中奖风险 adds two after them (tst_analysis_controls).
QStringList row(const QTableWidget* t, int r) {
    QStringList out;
    // Caps at seven columns so rows compare the same whether or not the risk columns are present.
    for (int c = 0; c < qMin(7, t->columnCount()); ++c)
        out << t->item(r, c)->text();
    return out;
}

QStringList split(const char* s) {
    return QString::fromUtf8(s).split(u'|');
}

QString messageOf(QWidget* d) {
    auto* m = child<QLabel>(d, u"calcMessage"_s);
    // A hidden message label counts as no message, so stale text from an earlier run is not read.
    return m && m->isVisible() ? m->text() : QString();
}

bool visible(QWidget* d, const QString& name) {
    auto* w = child<QWidget>(d, name);
    return w && w->isVisible();
}

bool enabled(QWidget* d, const QString& name) {
    auto* w = child<QWidget>(d, name);
    return w && w->isEnabled();
}

QColor fg(const QTableWidget* t, int r, int c) {
    return t->item(r, c)->foreground().color();
}

QColor bg(const QTableWidget* t, int r, int c) {
    return t->item(r, c)->background().color();
}

void shot(QWidget* w, const QString& name) {
    // Saves a PNG named after the shot into the directory given by the screenshot environment
    // variable, only when that variable is non-empty.
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_s + name + u".png"_s);
}

} // namespace

class TestCalcDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    void chaseComputesCopiesAndResets() {
        Fixture f;
        auto* d = f.open<ChaseCalculatorDialog>(u"追号计算器"_s);
        QVERIFY(d);
        QVERIFY(visible(d, u"calcEmpty"_s));
        QVERIFY(!visible(d, u"calcTable"_s));
        QVERIFY(!visible(d, u"calcCopy"_s));

        // Tab walks the form top to bottom, past the fields the strategy hides.
        QStringList order;
        // Records the focused widget's name before each of 11 Tab presses. Fields the default
        // strategy hides, such as increment and sequence, must not appear.
        for (int i = 0; i < 11; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, split("choice:playType|choice:unitCost|field:prize|field:invested|field:bets|field:periods|"
                              "choice:strategy|field:start|field:hitProbability|calcRun|calcReset"));

        type(d, u"bets"_s, u"2"_s);
        type(d, u"periods"_s, u"5"_s);
        // Return in the periods field runs the calculation without touching the run button.
        QTest::keyClick(child<QLineEdit>(d, u"field:periods"_s), Qt::Key_Return);
        auto* t = d->table();
        QVERIFY(t->isVisible());
        QCOMPARE(t->rowCount(), 5);
        // Defaults: doubling from 1, a 1980 prize and 2 bets. Period 1 invests 4.00, wins 1980×1,
        // profit 1980−4 = 1976, rate 1976/4 = 49400%. Period 5: multiplier 16, invest 64,
        // cumulative 4+8+16+32+64 = 124, win 1980×16 = 31680, profit 31556, rate 31556/124 =
        // 25448.39%.
        QCOMPARE(row(t, 0), split("第1期|1|4.00|4.00|1980.00|1976.00|49400.00%"));
        QCOMPARE(row(t, 4), split("第5期|16|64.00|124.00|31680.00|31556.00|25448.39%"));
        QCOMPARE(messageOf(d), u"✓ 总计 5 期，累计投入 124.00 元，末期中奖 31680.00 元，末期净利润 31556.00 "
                               u"元（利率 25448.39%）"_s);
        QVERIFY(!visible(d, u"calcEmpty"_s));
        QCOMPARE(fg(t, 0, 4), Theme::error); // 当期中奖 bold red
        QVERIFY(t->item(0, 4)->font().bold());
        QCOMPARE(fg(t, 0, 5), kGreen);
        QCOMPARE(fg(t, 0, 6), kGreen);

        // A loss turns 合计利润 and 利润率 red.
        choose(d, u"playType"_s, u"大小单双"_s);
        // Choosing the play type fills in its prize, 3.96 here. Two bets then cost 4.00 and win
        // 3.96, a −0.04 loss (−1.00%).
        QCOMPARE(child<QLineEdit>(d, u"field:prize"_s)->text(), u"3.96"_s);
        press(d, u"calcRun"_s);
        QCOMPARE(row(t, 0), split("第1期|1|4.00|4.00|3.96|-0.04|-1.00%"));
        QCOMPARE(fg(t, 0, 5), Theme::error);
        QCOMPARE(fg(t, 0, 6), Theme::error);

        // The sequence field: Enter calculates there too.
        choose(d, u"strategy"_s, u"自定义"_s);
        auto* seq = child<QPlainTextEdit>(d, u"field:sequence"_s);
        QVERIFY(seq && seq->isVisible());
        seq->setFocus();
        seq->selectAll();
        QTest::keyClicks(seq, u"1 2,3"_s);
        // Return in the sequence editor calculates instead of inserting a newline, as the
        // unchanged text shows. The sequence 1, 2, 3 covers five periods by repeating its last
        // value: 1, 2, 3, 3, 3.
        QTest::keyClick(seq, Qt::Key_Return);
        QCOMPARE(seq->toPlainText(), u"1 2,3"_s);
        QCOMPARE(column(t, 1), split("1|2|3|3|3"));
        QTest::qWait(20);
        shot(d, u"calc-chase-custom"_s);

        // The copy adds the two risk columns and summary lines. Because a win is certain, every
        // loss is already fixed at period 1: expected −0.04, and the maximum invested is the
        // cumulative 48.00.
        press(d, u"calcCopy"_s);
        // Two bets of 大小单双 cover both outcomes: 中奖风险 sees a certain win.
        QCOMPARE(Clipboard::text(), u"期数\t倍数\t当期投入\t累计投入\t当期中奖\t合计利润\t利润率\t已中概率\t风险金额\n"
                                    u"1\t1\t4.00\t4.00\t3.96\t-0.04\t-1.00%\t100.00%\t4.00\n"
                                    u"2\t2\t8.00\t12.00\t7.92\t-4.08\t-34.00%\t100.00%\t12.00\n"
                                    u"3\t3\t12.00\t24.00\t11.88\t-12.12\t-50.50%\t100.00%\t24.00\n"
                                    u"4\t3\t12.00\t36.00\t11.88\t-24.12\t-67.00%\t100.00%\t36.00\n"
                                    u"5\t3\t12.00\t48.00\t11.88\t-36.12\t-75.25%\t100.00%\t48.00\n"
                                    u"每期中奖概率\t1\n"
                                    u"整轮全挂概率 0.00% · 期望盈亏 -0.04 元 · 最大投入 48.00 元（末期才中）\n"_s);
        Snackbar* notice = Snackbar::current(d);
        QVERIFY(notice);
        QCOMPARE(notice->text(), u"已复制完整表格到剪贴板"_s);
        QCOMPARE(notice->durationMs(), 4000);

        // Reset clears the result and restores strategy, periods and sequence to their defaults,
        // but it keeps the chosen play type and the prize it filled in.
        press(d, u"calcReset"_s);
        QVERIFY(visible(d, u"calcEmpty"_s));
        QVERIFY(!visible(d, u"calcTable"_s));
        QVERIFY(messageOf(d).isEmpty());
        QCOMPARE(child<QComboBox>(d, u"choice:strategy"_s)->currentText(), u"翻倍"_s);
        QCOMPARE(child<QComboBox>(d, u"choice:playType"_s)->currentText(), u"大小单双"_s);
        QCOMPARE(child<QLineEdit>(d, u"field:prize"_s)->text(), u"3.96"_s);
        QCOMPARE(child<QLineEdit>(d, u"field:periods"_s)->text(), u"10"_s);
        QCOMPARE(seq->toPlainText(), u"1, 2, 4, 8, 16, 32, 64, 128, 256, 512"_s);
        QVERIFY(!seq->isVisible());
    }

    void chaseStrategyFields_data() {
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("increment");
        QTest::addColumn<bool>("sequence");
        QTest::newRow("平投") << u"平投"_s << true << false << false;
        QTest::newRow("翻倍") << u"翻倍"_s << true << false << false;
        QTest::newRow("等差") << u"等差"_s << true << true << false;
        QTest::newRow("自定义") << u"自定义"_s << false << false << true;
    }
    // Only the form rows tied to the chosen strategy are visible; the prize row stays in every
    // case.
    void chaseStrategyFields() {
        QFETCH(QString, strategy);
        QFETCH(bool, start);
        QFETCH(bool, increment);
        QFETCH(bool, sequence);
        Fixture f;
        auto* d = f.open<ChaseCalculatorDialog>(u"追号计算器"_s);
        QVERIFY(d);
        choose(d, u"strategy"_s, strategy);
        QCOMPARE(visible(d, u"row:start"_s), start);
        QCOMPARE(visible(d, u"row:increment"_s), increment);
        QCOMPARE(visible(d, u"row:sequence"_s), sequence);
        QVERIFY(visible(d, u"row:prize"_s));
    }

    void failureShowsRedBoxWithoutTable() {
        Fixture f;
        auto* d = f.open<ChaseCalculatorDialog>(u"追号计算器"_s);
        QVERIFY(d);
        press(d, u"calcRun"_s);
        // Running with untouched defaults yields 10 rows, which proves the later failure hid a
        // table that really existed.
        QCOMPARE(d->table()->rowCount(), 10);
        // 101 is one above the accepted 1–100 range.
        type(d, u"periods"_s, u"101"_s);
        press(d, u"calcRun"_s);
        QCOMPARE(messageOf(d), u"⚠ 投注期数应在 1~100 之间"_s);
        QVERIFY(!d->table()->isVisible());
        QVERIFY(!visible(d, u"calcCopy"_s));
        QVERIFY(!visible(d, u"calcEmpty"_s));
        QTest::qWait(20);
        shot(d, u"calc-failure"_s);
        // The red box sits right under the heading, at the height of its text.
        auto* box = child<QLabel>(d, u"calcMessage"_s);
        // The +2 allows for rounding. A taller box would mean the layout stretched it, and the 60
        // px bound keeps it just under the result heading.
        QVERIFY(box->height() <= box->sizeHint().height() + 2);
        QVERIFY(box->y() < child<QWidget>(d, u"calcResultTitle"_s)->y() + 60);
        QCOMPARE(fillOf(box), Theme::red50);
    }

    // An amount past what a double holds stops with a message instead of a table of "inf".
    void overflowStopsWithMessage_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("chase prize") << u"追号计算器"_s << u"prize"_s << u"1e308"_s;
        // 1e300 doubled over 100 periods reaches 1e300×2^99 ≈ 6e329, past the largest double. With
        // the default 10 periods it would stay finite (about 5e302), hence the periods override
        // below.
        QTest::newRow("chase doubling") << u"追号计算器"_s << u"start"_s << u"1e300"_s;
        QTest::newRow("wave prize") << u"推波计算器"_s << u"prize"_s << u"1e308"_s;
    }
    void overflowStopsWithMessage() {
        QFETCH(QString, item);
        QFETCH(QString, field);
        QFETCH(QString, text);
        Fixture f;
        // The wave dialog is opened through its own type, and both results are used through the
        // common QDialog base.
        QDialog* d = item == u"推波计算器"_s ? static_cast<QDialog*>(f.open<WaveCalculatorDialog>(item))
                                             : f.open<ChaseCalculatorDialog>(item);
        QVERIFY(d);
        if (field == u"start"_s)
            type(d, u"periods"_s, u"100"_s);
        type(d, field, text);
        press(d, u"calcRun"_s);
        QCOMPARE(messageOf(d), u"⚠ 金额超出可计算范围，请减小奖金、倍数、注数或期数"_s);
        QVERIFY(!visible(d, u"calcTable"_s));
        QVERIFY(!visible(d, u"calcCopy"_s));
    }

    void multiplierTargetsAndStops() {
        Fixture f;
        auto* d = f.open<MultiplierCalculatorDialog>(u"倍投计算器"_s);
        QVERIFY(d);
        auto* tabs = child<QTabBar>(d, u"profitTabs"_s);
        QVERIFY(tabs);
        // The profit-rate tab is the initial one; only its first target field is enabled, and the
        // profit-tab targets are hidden.
        QCOMPARE(tabs->tabText(tabs->currentIndex()), u"按利润率计算"_s);
        QVERIFY(enabled(d, u"targetField:1:0"_s));
        QVERIFY(!enabled(d, u"targetField:2:0"_s));
        QVERIFY(!visible(d, u"target:3"_s));

        choose(d, u"playType"_s, u"定位胆 (满注10)"_s);
        QCOMPARE(child<QLineEdit>(d, u"field:prize"_s)->text(), u"19.80"_s);
        type(d, u"bets"_s, u"5"_s);
        press(d, u"calcRun"_s);
        auto* t = d->table();
        QCOMPARE(column(t, 1).mid(0, 4), split("1|2|4|8"));
        // 定位胆 with 5 bets: period 3 has multiplier 4, invest 4×5×2 = 40, cumulative 10+20+40 = 70,
        // win 19.80×4 = 79.20, profit 9.20, rate 9.20/70 = 13.14%.
        QCOMPARE(row(t, 2), split("第3期|4|40.00|70.00|79.20|9.20|13.14%"));
        QVERIFY(!messageOf(d).startsWith(u"⚠"_s));

        // 按利润计算 opens on 全程利润; choosing 分段利润 enables only its three fields.
        tabs->setCurrentIndex(1);
        QVERIFY(visible(d, u"target:3"_s) && visible(d, u"target:4"_s));
        QVERIFY(!visible(d, u"target:1"_s) && !visible(d, u"target:2"_s));
        QVERIFY(child<QAbstractButton>(d, u"targetOption:3"_s)->isChecked());
        QVERIFY(!enabled(d, u"targetField:4:1"_s));
        // Choosing the segment option disables the whole-run field. The segment fields set a split
        // after 3 periods and a later target of 50.
        press(d, u"targetOption:4"_s);
        QVERIFY(!enabled(d, u"targetField:3:0"_s));
        type(d, u"targetField:4:0"_s, u"3"_s);
        type(d, u"targetField:4:2"_s, u"50"_s);
        press(d, u"calcRun"_s);
        QTest::qWait(20);
        shot(d, u"calc-multiplier-segments"_s);
        QCOMPARE(t->rowCount(), 10);
        // The first three periods must each profit at least 100, and period 4 onwards at least 50
        // but below 100, as the target switches after the third period.
        for (int r = 0; r < 3; ++r)
            QVERIFY2(t->item(r, 5)->text().toDouble() >= 100, qPrintable(row(t, r).join(u' ')));
        QVERIFY(t->item(3, 5)->text().toDouble() < 100); // from period 4 on, 50 is enough
        QVERIFY(t->item(3, 5)->text().toDouble() >= 50);

        // Back on 按利润率计算 the rate option returns; 重置 restores the rate tab.
        tabs->setCurrentIndex(0);
        QVERIFY(child<QAbstractButton>(d, u"targetOption:1"_s)->isChecked());
        tabs->setCurrentIndex(1);
        // Reset restores the first tab even when another is current.
        press(d, u"calcReset"_s);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(enabled(d, u"targetField:1:0"_s));

        // 大小单双 with 2 bets wins 3.96 against a 4.00 cost, so no multiplier reaches a profit
        // target. The calculator stops at its 100000 limit on period 1 with a message and no
        // table.
        choose(d, u"playType"_s, u"大小单双"_s);
        type(d, u"bets"_s, u"2"_s);
        press(d, u"calcRun"_s);
        QCOMPARE(messageOf(d), u"⚠ 第 1 期所需倍数过大（>=100000），不适合继续追号。请降低利润目标或增加注数/"
                               u"赔率/期数限制。"_s);
        QVERIFY(!t->isVisible());
    }

    void waveMarksRowsBelowTarget() {
        Fixture f;
        auto* d = f.open<WaveCalculatorDialog>(u"推波计算器"_s);
        QVERIFY(d);
        QCOMPARE(child<QAbstractButton>(d, u"calcRun"_s)->text(), u"推波计算"_s);
        QVERIFY(child<QLabel>(d, u"calcEmpty"_s)->text().contains(u"生成滚雪球方案"_s));
        QVERIFY(enabled(d, u"field:percent"_s));
        QVERIFY(!enabled(d, u"field:fixed"_s));
        press(d, u"calcRun"_s);
        auto* t = d->table();
        QCOMPARE(column(t, 0), split("第1波|第2波|第3波|第4波|第5波"));
        // Each wave grows the stake by a factor of about 1.41; the values are rounded to two
        // places.
        QCOMPARE(column(t, 1), split("1|1.41|1.99|2.81|3.97"));
        // Wave 1 invests 140.00 and returns 198.00, so profit is 58.00 (41.43%). Later waves
        // reinvest winnings, so cumulative stays 140.00; wave 2 returns 198×1.41 = 279.18, profit
        // 279.18−140 = 139.18.
        QCOMPARE(column(t, 5), split("58.00|139.18|254.02|416.38|646.06"));
        QCOMPARE(fg(t, 0, 3), Theme::blue); // 累计投入 bold blue
        QVERIFY(t->item(0, 3)->font().bold());
        QCOMPARE(fg(t, 0, 4), Theme::error); // 收益 bold red
        QCOMPARE(fg(t, 0, 5), kGreen);       // 10 % is met by every wave
        QCOMPARE(t->item(0, 5)->background().style(), Qt::NoBrush);

        // 固定利润 100: wave 1 (58.00) falls short; the table follows the target as it changes.
        press(d, u"mode:fixed"_s);
        QVERIFY(!enabled(d, u"field:percent"_s));
        QCOMPARE(bg(t, 0, 0), Theme::selectedBackground);
        QCOMPARE(fg(t, 0, 5), Theme::error);
        QCOMPARE(fg(t, 0, 6), Theme::error);
        QCOMPARE(t->item(1, 5)->background().style(), Qt::NoBrush);
        type(d, u"fixed"_s, u"50"_s);
        QCOMPARE(t->item(0, 5)->background().style(), Qt::NoBrush);
        QCOMPARE(fg(t, 0, 5), kGreen);

        press(d, u"calcCopy"_s);
        QVERIFY(Clipboard::text().startsWith(u"波数\t倍数\t当期投入\t累计投入\t收益\t利润\t回报率\n"
                                             u"1\t1\t140.00\t140.00\t198.00\t58.00\t41.43%\n"
                                             u"2\t1.41\t197.40\t140.00\t279.18\t139.18\t99.41%\n"_s));

        // A prize equal to the 140 principal cannot grow, so the run stops with a message.
        type(d, u"prize"_s, u"140"_s);
        press(d, u"calcRun"_s);
        QCOMPARE(messageOf(d), u"⚠ 单注奖金(140.0)≤本金(140.0)，第1期就亏，无法推波。\n"
                               u"请提高奖金或降低本金/注数/倍数。"_s);
    }

    void helpOpensAndCloses_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("追号") << u"追号计算器"_s << u"使用说明"_s << u"追号计算器：直接按\"倍数序列\"展开每期投入和盈亏"_s;
        QTest::newRow("倍投") << u"倍投计算器"_s << u"使用说明"_s
                            << u"1. 选择玩法 → 自动带入 2 元模式 1980 赔率下的单注奖金，可改"_s;
        QTest::newRow("推波") << u"推波计算器"_s << u"什么是推波（滚雪球）？"_s
                            << u"只有第1期拿真本金投注，之后每期都用「上期赢的钱」再押下去。"_s;
    }
    void helpOpensAndCloses() {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, firstLine);
        Fixture f;
        f.home->onMenuSelected(u"工具"_s, item);
        CalcDialog* d = nullptr;
        // QTRY_VERIFY polls, giving the dialog time to be created and shown.
        QTRY_VERIFY((d = f.window.findChild<CalcDialog*>()) && d->isVisible());
        QCOMPARE(d->windowTitle(), item);
        press(d, u"dialogHelp"_s);
        QDialog* box = nullptr;
        QTRY_VERIFY((box = d->findChild<QDialog*>(u"dialogHelpBox"_s)) && box->isVisible());
        QCOMPARE(box->windowTitle(), title);
        shot(box, u"calc-help-"_s + d->objectName());
        QCOMPARE(child<QPlainTextEdit>(box, u"dialogHelpText"_s)->toPlainText().section(u'\n', 0, 0), firstLine);
        press(box, u"dialogHelpOk"_s);
        // The help box must be destroyed after OK, not merely hidden, while the calculator stays
        // open.
        QTRY_VERIFY(!d->findChild<QDialog*>(u"dialogHelpBox"_s));
        QVERIFY(d->isVisible());

        // Esc closes the calculator; nothing of it is left behind.
        QTest::keyClick(d, Qt::Key_Escape);
        // Esc must destroy the calculator, not hide it, so findChild finds nothing.
        QTRY_VERIFY(!f.window.findChild<CalcDialog*>());
    }

    void layoutSwitchesAtThreshold_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("formWidth");
        for (const auto& [item, width] : {std::pair{u"追号计算器"_s, 420}, {u"倍投计算器"_s, 420}, {u"推波计算器"_s, 380}})
            QTest::newRow(qPrintable(item)) << item << width;
    }
    void layoutSwitchesAtThreshold() {
        QFETCH(QString, item);
        QFETCH(int, formWidth);
        Fixture f(1280, 860);
        f.home->onMenuSelected(u"工具"_s, item);
        CalcDialog* d = nullptr;
        QTRY_VERIFY((d = f.window.findChild<CalcDialog*>()) && d->isVisible());
        // The calculator fills the main window minus 32 in each dimension, and it keeps that
        // margin after the window resizes.
        QCOMPARE(d->size(), QSize(1280 - 32, 860 - 32));
        f.window.resize(1100, 760); // the sheet follows the main window
        QTRY_COMPARE(d->size(), QSize(1100 - 32, 760 - 32));
        auto* form = child<QWidget>(d, u"calcForm"_s);
        auto* result = child<QWidget>(d, u"calcResult"_s);

        // sideBySide holds only strictly above kSideBySideAbove, so threshold+1 and the threshold
        // itself test both sides of the edge.
        d->resize(CalcDialog::kSideBySideAbove + 1, 700);
        QTRY_VERIFY(d->sideBySide());
        // The form sits inside a scroll area's viewport, so its grandparent is the scroll area,
        // whose width is fixed per calculator.
        QTRY_COMPARE(form->parentWidget()->parentWidget()->width(), formWidth); // the form's scroll area
        const QRect f1(form->mapTo(d, QPoint()), form->size());
        const QRect r1(result->mapTo(d, QPoint()), result->size());
        QVERIFY2(r1.left() >= f1.right(), "result beside the form");
        QVERIFY(r1.height() > 500);

        d->resize(CalcDialog::kSideBySideAbove, 700);
        QTRY_VERIFY(!d->sideBySide());
        // In the stacked layout the result gets a fixed height, and it must start below the form.
        QTRY_COMPARE(result->height(), CalcDialog::kStackedResultHeight);
        const QRect f2(form->mapTo(d, QPoint()), form->size());
        const QRect r2(result->mapTo(d, QPoint()), result->size());
        QVERIFY2(r2.top() >= f2.bottom(), "result below the form");
        QVERIFY(form->isVisible() && result->isVisible());

        // After a calculation the table is reachable at the narrow width: at least 700 wide,
        // scrolling sideways.
        d->resize(567, 700);
        press(d, u"calcRun"_s);
        QTRY_VERIFY(d->table()->isVisible());
        QVERIFY(d->table()->horizontalHeader()->length() >= 700);
        QVERIFY(d->table()->horizontalScrollBar()->maximum() > 0);
    }

    // Offscreen pictures of the three dialogs at the window widths the layouts switch at.
    void grabs_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("width");
        for (const QString& item : {u"追号计算器"_s, u"倍投计算器"_s, u"推波计算器"_s})
            for (int w : {599, 1023, 1280})
                QTest::newRow(qPrintable(item + QString::number(w))) << item << w;
    }
    void grabs() {
        QFETCH(QString, item);
        QFETCH(int, width);
        Fixture f(width, 860);
        f.home->onMenuSelected(u"工具"_s, item);
        CalcDialog* d = nullptr;
        QTRY_VERIFY((d = f.window.findChild<CalcDialog*>()) && d->isVisible());
        // The dialog is the window width minus 32, so at 1280 it is 1248, and side by side applies
        // only when that exceeds the threshold.
        QCOMPARE(d->sideBySide(), width - 32 > CalcDialog::kSideBySideAbove);
        QTest::qWait(20);
        shot(d, u"calc-"_s + d->objectName() + u"-empty-"_s + QString::number(width));
        press(d, u"calcRun"_s);
        QVERIFY(d->table()->isVisible());
        QTest::qWait(20); // let the layout settle before the picture
        shot(d, u"calc-"_s + d->objectName() + u"-"_s + QString::number(width));
        if (!d->sideBySide()) {
            auto* column = child<QScrollArea>(d, u"calcColumn"_s);
            QVERIFY(column);
            // In the stacked layout the outer column scrolls. At its maximum, the result area must
            // lie entirely inside the viewport.
            column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
            // The whole result area can be scrolled into view below the form.
            QVERIFY(column->viewport()->rect().contains(
                QRect(child<QWidget>(d, u"calcResult"_s)->mapTo(column->viewport(), QPoint()),
                      child<QWidget>(d, u"calcResult"_s)->size())));
            shot(d, u"calc-"_s + d->objectName() + u"-bottom-"_s + QString::number(width));
        }
    }
};

QTEST_MAIN(TestCalcDialogs)
#include "tst_calc_dialogs.moc"
