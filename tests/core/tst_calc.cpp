/*
 * Checks the three bet calculators against worked figures. ChaseCalculator follows a multiplier
 * strategy, MultiplierCalculator derives multipliers from a profit target, and WaveCalculator
 * rolls winnings forward on a fixed stake. Each test fills the calculator's string form, calls
 * calculate(), and compares the formatted cells, the status message (a "✓ " or "⚠ " prefix) and
 * copyTable() output. Input checks must leave no rows, and reset() restores defaults while keeping
 * the chosen play type, unit cost and prize. CalcTable formatting and the CalcTables lookups are
 * checked directly.
 */
#include "calc/calc_table.h"
#include "calc/calc_tables.h"
#include "calc/chase_calculator.h"
#include "calc/multiplier_calculator.h"
#include "calc/wave_calculator.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Collects one formatted column from every row. Each row's cells must have at least col + 1
// entries.
template <typename Calc> QStringList column(const Calc& calc, int col) {
    QStringList out;
    for (int r = 0; r < calc.rows().size(); ++r)
        out << calc.cells(r).at(col);
    return out;
}

// Splits a "|"-separated literal into the expected cells of a row or column.
QStringList split(const char* s) {
    return QString::fromUtf8(s).split(u'|');
}

} // namespace

class TestCalc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatting() {
        // Whole multipliers print without decimals, and all others print with two.
        QCOMPARE(CalcTable::multiplier(2.0), u"2"_s);
        QCOMPARE(CalcTable::multiplier(1.5), u"1.50"_s);
        QCOMPARE(CalcTable::multiplier(512), u"512"_s);
        // Amounts round to two decimals with no sign on a value that rounds to zero.
        QCOMPARE(CalcTable::amount(-0.001), u"0.00"_s);
        // The rate takes a fraction, so 0.1314285 prints as 13.14%.
        QCOMPARE(CalcTable::rate(0.1314285), u"13.14%"_s);
        // Keeps at least one decimal place and otherwise prints the shortest text that reads back
        // as the same double, hence the full 0.30000000000000004.
        QCOMPARE(CalcTable::shortestDecimal(198), u"198.0"_s);
        QCOMPARE(CalcTable::shortestDecimal(140.5), u"140.5"_s);
        QCOMPARE(CalcTable::shortestDecimal(0.1 + 0.2), u"0.30000000000000004"_s);
        // A known play type gives its table prize, and the second argument is returned only for
        // names not in the table.
        QCOMPARE(CalcTables::prizeOf(u"三星组三 (320注)"_s, 0), 633.6);
        QCOMPARE(CalcTables::prizeOf(u"不存在"_s, 1980), 1980.0);
        QCOMPARE(CalcTables::unitCostOf(u"1厘 (0.001)"_s), 0.001);
        QCOMPARE(CalcTables::playTypes().size(), 9);
        QCOMPARE(CalcTables::unitCosts().size(), 8);
    }

    // A prize near the largest double: every amount is finite but the rate prints as "inf%".
    void hugePrizeSaysOutOfRange_data() {
        QTest::addColumn<bool>("chase");
        QTest::addColumn<QString>("periods");
        QTest::newRow("追号 1 期") << true << u"1"_s;
        QTest::newRow("倍投 1 期") << false << u"1"_s;
        QTest::newRow("倍投 10 期") << false << u"10"_s;
    }
    void hugePrizeSaysOutOfRange() {
        QFETCH(bool, chase);
        QFETCH(QString, periods);
        auto run = [&](auto& calc) {
            // 1e308 is near the largest double. The calculator must report the overflow text and
            // keep no rows instead of printing an infinite rate.
            calc.form().prize = u"1e308"_s;
            calc.form().periods = periods;
            calc.calculate();
            QVERIFY(calc.messageIsError());
            QCOMPARE(calc.message(), u"⚠ "_s + CalcTable::overflowText());
            QVERIFY(calc.rows().isEmpty());
        };
        if (chase) {
            ChaseCalculator calc;
            run(calc);
        } else {
            MultiplierCalculator calc;
            run(calc);
        }
    }

    void chaseDefaults() {
        ChaseCalculator calc;
        calc.calculate();
        QVERIFY(!calc.messageIsError());
        QCOMPARE(calc.rows().size(), 10);
        // Defaults: prize 1980, one bet at 2 yuan, the doubling strategy and 10 periods. Period 1
        // costs 2.00 and returns a profit of 1978.00, and the rate is profit over the cumulative
        // amount invested, 1978 / 2 = 98900%.
        QCOMPARE(calc.cells(0), split("第1期|1|2.00|2.00|1980.00|1978.00|98900.00%"));
        // Period 10: multiplier 2^9 = 512, cost 1024, cumulative 2 + 4 + … + 1024 = 2046, prize
        // 1980 × 512 = 1013760, profit 1011714, and 1011714 / 2046 gives 49448.39%.
        QCOMPARE(calc.cells(9), split("第10期|512|1024.00|2046.00|1013760.00|1011714.00|49448.39%"));
        QCOMPARE(calc.message(), u"✓ 总计 10 期，累计投入 2046.00 元，末期中奖 1013760.00 元，末期净利润 "
                                 u"1011714.00 元（利率 49448.39%）"_s);
    }

    void chaseInputChecks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<QString>("message");
        const int dbl = int(ChaseStrategy::Double);
        const int custom = int(ChaseStrategy::Custom);
        const QString prize = u"单注奖金不能为空或非正数"_s;
        const QString bets = u"投注注数不能为空或非正数"_s;
        const QString periods = u"投注期数应在 1~100 之间"_s;
        // A whitespace-only prize counts as empty and gets the same text as zero or non-numeric
        // input.
        QTest::newRow("prize empty") << u"prize"_s << u" "_s << dbl << prize;
        QTest::newRow("prize zero") << u"prize"_s << u"0"_s << dbl << prize;
        QTest::newRow("prize text") << u"prize"_s << u"abc"_s << dbl << prize;
        // The bet count must be a positive whole number, so 1.5 is rejected like -2.
        QTest::newRow("bets decimal") << u"bets"_s << u"1.5"_s << dbl << bets;
        QTest::newRow("bets negative") << u"bets"_s << u"-2"_s << dbl << bets;
        QTest::newRow("periods 0") << u"periods"_s << u"0"_s << dbl << periods;
        QTest::newRow("periods 101") << u"periods"_s << u"101"_s << dbl << periods;
        // The start multiplier is checked even under the custom strategy, which does not use it.
        QTest::newRow("start 0 even when hidden") << u"start"_s << u"0"_s << custom << u"起始倍数应大于 0"_s;
        QTest::newRow("increment -1")
            << u"increment"_s << u"-1"_s << int(ChaseStrategy::Arithmetic) << u"等差值应 ≥ 0"_s;
        // Spaces, full-width commas, enumeration commas and newlines are all separators, so this
        // sequence has no values.
        QTest::newRow("sequence empty") << u"sequence"_s << u" ，、\n"_s << custom << u"自定义倍数序列为空"_s;
        // Custom-sequence errors quote the first value that is not a positive number.
        QTest::newRow("sequence x") << u"sequence"_s << u"1,2,x"_s << custom
                                    << u"自定义倍数解析失败：「x」"_s;
        QTest::newRow("sequence zero")
            << u"sequence"_s << u"1 0 2"_s << custom << u"自定义倍数解析失败：「0」"_s;
    }
    void chaseInputChecks() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, strategy);
        QFETCH(QString, message);
        ChaseCalculator calc;
        calc.calculate(); // rows from a good run must go away
        ChaseForm& f = calc.form();
        f.strategy = static_cast<ChaseStrategy>(strategy);
        // Points at the form field named by the row, and any unknown name falls through to
        // sequence.
        QString* target = field == u"prize"_s       ? &f.prize
                          : field == u"bets"_s      ? &f.bets
                          : field == u"periods"_s   ? &f.periods
                          : field == u"start"_s     ? &f.start
                          : field == u"increment"_s ? &f.increment
                                                    : &f.sequence;
        *target = text;
        calc.calculate();
        QVERIFY(calc.messageIsError());
        QCOMPARE(calc.message(), u"⚠ "_s + message);
        QVERIFY(calc.rows().isEmpty());
        QVERIFY(!calc.copyTable().has_value());
    }

    void chaseChecksRunInOrder() {
        ChaseCalculator calc;
        calc.form().periods = u"0"_s;
        calc.form().bets = u"0"_s;
        calc.calculate();
        // Both bets and periods are invalid here, and the message is for bets, so bets is checked
        // before periods.
        QCOMPARE(calc.message(), u"⚠ 投注注数不能为空或非正数"_s);
        calc.form().bets = u"1"_s;
        calc.form().periods = u"100"_s;
        calc.form().invested = u"garbage"_s; // read as 0, no message
        calc.calculate();
        QVERIFY(!calc.messageIsError());
        // 100 periods is accepted, so the range 1~100 is inclusive.
        QCOMPARE(calc.rows().size(), 100);
        QCOMPARE(calc.cells(0).at(3), u"2.00"_s);
    }

    void chaseMultipliers_data() {
        QTest::addColumn<int>("strategy");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("increment");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("periods");
        QTest::addColumn<QStringList>("multipliers");
        const int flat = int(ChaseStrategy::Flat), dbl = int(ChaseStrategy::Double);
        const int arith = int(ChaseStrategy::Arithmetic), custom = int(ChaseStrategy::Custom);
        QTest::newRow("平投") << flat << u"3"_s << u""_s << u""_s << u"3"_s << split("3|3|3");
        // Doubling starts from a fractional multiplier: 1.5 prints as 1.50, then 3 and 6 print
        // whole.
        QTest::newRow("翻倍 from 1.5") << dbl << u"1.5"_s << u""_s << u""_s << u"3"_s << split("1.50|3|6");
        QTest::newRow("等差 0 is 平投") << arith << u"2"_s << u"0"_s << u""_s << u"3"_s << split("2|2|2");
        QTest::newRow("等差 2") << arith << u"1"_s << u"2"_s << u""_s << u"4"_s << split("1|3|5|7");
        // An unreadable increment reads as 1, so the sequence steps 1, 2, 3.
        QTest::newRow("等差 unreadable is 1")
            << arith << u"1"_s << u"x"_s << u""_s << u"3"_s << split("1|2|3");
        // A custom sequence shorter than the period count repeats its last value: 1 2 3 over five
        // periods gives 1|2|3|3|3.
        QTest::newRow("自定义 extended")
            << custom << u"1"_s << u""_s << u"1 2 3"_s << u"5"_s << split("1|2|3|3|3");
        QTest::newRow("自定义 full-width")
            << custom << u"1"_s << u""_s << u"1，2；3、4"_s << u"4"_s << split("1|2|3|4");
        // A longer sequence is cut to the period count, and tabs and newlines also separate
        // values.
        QTest::newRow("自定义 cut") << custom << u"1"_s << u""_s << u"1\n2\t4 8"_s << u"2"_s << split("1|2");
        QTest::newRow("自定义 decimals")
            << custom << u"1"_s << u""_s << u"2.0, 1.5"_s << u"2"_s << split("2|1.50");
    }
    void chaseMultipliers() {
        QFETCH(int, strategy);
        QFETCH(QString, start);
        QFETCH(QString, increment);
        QFETCH(QString, sequence);
        QFETCH(QString, periods);
        QFETCH(QStringList, multipliers);
        ChaseCalculator calc;
        calc.form().strategy = static_cast<ChaseStrategy>(strategy);
        calc.form().start = start;
        calc.form().increment = increment;
        calc.form().sequence = sequence;
        calc.form().periods = periods;
        calc.calculate();
        QVERIFY2(!calc.messageIsError(), qPrintable(calc.message()));
        QCOMPARE(column(calc, 1), multipliers);
    }

    void chaseInvestedAndProfitSign() {
        ChaseCalculator calc;
        calc.form().invested = u"100"_s;
        calc.calculate();
        // The invested amount is added to the cumulative cost: 100 + 2 gives 102.00 and a profit
        // of 1980 - 102 = 1878.00.
        QCOMPARE(calc.cells(0).at(3), u"102.00"_s);
        QCOMPARE(calc.cells(0).at(5), u"1878.00"_s);
        QVERIFY(calc.rows().at(0).profitable());

        calc.choosePlayType(u"大小单双"_s);
        calc.form().bets = u"2"_s;
        calc.form().invested = u"0"_s;
        calc.form().strategy = ChaseStrategy::Flat;
        calc.calculate();
        // This play type with two flat bets loses 0.04 per period, and a negative profit makes the
        // row not profitable.
        QCOMPARE(calc.cells(0).at(5), u"-0.04"_s);
        QVERIFY(!calc.rows().at(0).profitable());
    }

    void chasePlayTypeAndReset() {
        ChaseCalculator calc;
        calc.choosePlayType(u"定位胆 (满注10)"_s);
        // Choosing a play type fills the prize from the table, here 19.80.
        QCOMPARE(calc.form().prize, u"19.80"_s);
        calc.form().unitCost = u"1角 (0.1)"_s;
        calc.form().bets = u"7"_s;
        calc.form().strategy = ChaseStrategy::Custom;
        calc.form().sequence = u"1"_s;
        calc.calculate();
        QVERIFY(!calc.rows().isEmpty());

        calc.reset();
        const ChaseForm& f = calc.form();
        // Play type, unit cost and the prize taken from it survive reset, while every other field
        // returns to its default.
        QCOMPARE(f.playType, u"定位胆 (满注10)"_s);
        QCOMPARE(f.unitCost, u"1角 (0.1)"_s);
        QCOMPARE(f.prize, u"19.80"_s);
        QCOMPARE(f.bets, u"1"_s);
        QCOMPARE(f.periods, u"10"_s);
        QCOMPARE(f.start, u"1"_s);
        QCOMPARE(f.invested, u"0"_s);
        QCOMPARE(f.increment, u"1"_s);
        QCOMPARE(f.sequence, u"1, 2, 4, 8, 16, 32, 64, 128, 256, 512"_s);
        QCOMPARE(f.strategy, ChaseStrategy::Double);
        QVERIFY(calc.rows().isEmpty());
        QVERIFY(calc.message().isEmpty());
    }

    void chaseCopy() {
        ChaseCalculator calc;
        calc.form().periods = u"2"_s;
        calc.calculate();
        const std::optional<CalcCopy> copy = calc.copyTable();
        QVERIFY(copy.has_value());
        // The copied text is tab-separated, with a header line and a numeric period column instead
        // of the 第N期 label. Period 2's rate is 3954 / 6 = 65900%.
        QCOMPARE(copy->text, u"期数\t倍数\t当期投入\t累计投入\t当期中奖\t合计利润\t利润率\n"
                             u"1\t1\t2.00\t2.00\t1980.00\t1978.00\t98900.00%\n"
                             u"2\t2\t4.00\t6.00\t3960.00\t3954.00\t65900.00%\n"_s);
        QCOMPARE(copy->notice, u"已复制完整表格到剪贴板"_s);
    }

    void multiplierPositionDigitExample() {
        MultiplierCalculator calc;
        calc.choosePlayType(u"定位胆 (满注10)"_s);
        calc.form().bets = u"5"_s;
        calc.calculate();
        QVERIFY2(!calc.messageIsError(), qPrintable(calc.message()));
        QCOMPARE(column(calc, 1).mid(0, 4), split("1|2|4|8"));
        // Five bets at 2 yuan cost 10 per multiplier step. Period 3: 4 × 10 = 40, cumulative 10 +
        // 20 + 40 = 70, prize 4 × 19.80 = 79.20, profit 9.20, and 9.20 / 70 = 13.14%. Multiplier 3
        // would return 59.40 on 60.00 invested, a loss.
        QCOMPARE(calc.cells(2), split("第3期|4|40.00|70.00|79.20|9.20|13.14%"));
        // Multipliers never fall.
        const QList<CalcRow>& rows = calc.rows();
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows.at(i).multiplier >= rows.at(i - 1).multiplier);
    }

    void multiplierDefaults() {
        MultiplierCalculator calc;
        calc.calculate();
        // With the default prize of 1980 on one 2-yuan bet, multiplier 1 already beats the default
        // 5% rate target in every period.
        QCOMPARE(column(calc, 1), QStringList(10, u"1"_s));
        // Ten periods at 2.00 make 20.00 invested, and 1980 - 20 = 1960.00 profit on the last row.
        QCOMPARE(calc.cells(9).at(3), u"20.00"_s);
        QCOMPARE(calc.cells(9).at(5), u"1960.00"_s);
        QVERIFY(calc.message().startsWith(u"✓ 总计 10 期，累计投入 20.00 元"_s));
    }

    void multiplierTargets_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("values"); // split N, before, after (or the single value)
        QTest::addColumn<QStringList>("multipliers");
        // 定位胆, 5 bets at 2 yuan.
        QTest::newRow("分段利润 3 / 100 / 50")
            << int(ProfitTarget::SegmentAmount) << split("3|100|50") << split("11|22|44|84|170");
        QTest::newRow("全程利润 100")
            << int(ProfitTarget::TotalAmount) << split("100") << split("11|22|44|89|180");
        QTest::newRow("分段盈利率 2 / 5 / 20")
            << int(ProfitTarget::SegmentRate) << split("2|5|20") << split("1|2|5|13|33");
    }
    void multiplierTargets() {
        QFETCH(int, target);
        QFETCH(QStringList, values);
        QFETCH(QStringList, multipliers);
        MultiplierCalculator calc;
        calc.choosePlayType(u"定位胆 (满注10)"_s);
        calc.form().bets = u"5"_s;
        calc.form().periods = u"5"_s;
        calc.form().target = static_cast<ProfitTarget>(target);
        if (values.size() == 1) {
            calc.form().amount = values.at(0);
        } else if (calc.form().target == ProfitTarget::SegmentAmount) {
            calc.form().amountSplitPeriods = values.at(0);
            calc.form().amountBefore = values.at(1);
            calc.form().amountAfter = values.at(2);
        } else {
            calc.form().rateSplitPeriods = values.at(0);
            calc.form().rateBefore = values.at(1);
            calc.form().rateAfter = values.at(2);
        }
        calc.calculate();
        QVERIFY2(!calc.messageIsError(), qPrintable(calc.message()));
        QCOMPARE(column(calc, 1), multipliers);
    }

    void multiplierStops() {
        MultiplierCalculator calc;
        calc.choosePlayType(u"大小单双"_s);
        calc.form().bets = u"2"_s;
        calc.calculate();
        // Each bet here returns less than it costs (the −0.04 above), so no multiplier in period 1
        // reaches the default rate, and the calculator stops with the too-large message and no
        // rows.
        QVERIFY(calc.messageIsError());
        QCOMPARE(
            calc.message(),
            u"⚠ 第 1 期所需倍数过大（>=100000），不适合继续追号。请降低利润目标或增加注数/赔率/期数限制。"_s);
        QVERIFY(calc.rows().isEmpty());

        // A later stop keeps the rows found so far.
        MultiplierCalculator later;
        // The first period's target is 0, which multiplier 1 meets. Period 2 then asks for 1e9
        // profit, so the stop happens there and the one row found stays.
        later.form().target = ProfitTarget::SegmentAmount;
        later.form().amountSplitPeriods = u"1"_s;
        later.form().amountBefore = u"0"_s;
        later.form().amountAfter = u"1000000000"_s;
        later.calculate();
        QCOMPARE(later.rows().size(), 1);
        QVERIFY(later.message().startsWith(u"⚠ 第 2 期所需倍数过大"_s));
    }

    void multiplierInputChecks_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("periods");
        QTest::addColumn<QString>("message");
        QTest::newRow("start 1.5") << u"1.5"_s << u"10"_s << u"起始倍数应大于 0"_s;
        QTest::newRow("start 0") << u"0"_s << u"10"_s << u"起始倍数应大于 0"_s;
        // With both fields invalid the periods text is shown, so the period range is checked
        // before the start multiplier.
        QTest::newRow("periods 101 first") << u"0"_s << u"101"_s << u"投注期数应在 1~100 之间"_s;
    }
    void multiplierInputChecks() {
        QFETCH(QString, start);
        QFETCH(QString, periods);
        QFETCH(QString, message);
        MultiplierCalculator calc;
        calc.form().start = start;
        calc.form().periods = periods;
        calc.calculate();
        QCOMPARE(calc.message(), u"⚠ "_s + message);
        QVERIFY(calc.rows().isEmpty());
    }

    void multiplierTabsAndReset() {
        MultiplierCalculator calc;
        // A new calculator opens on the rate tab.
        QCOMPARE(calc.tab(), ProfitTab::Rate);
        calc.form().target = ProfitTarget::SegmentRate;
        calc.chooseTab(ProfitTab::Rate);
        QCOMPARE(calc.form().target, ProfitTarget::SegmentRate);
        calc.chooseTab(ProfitTab::Amount);
        // Choosing a tab keeps a target that belongs to it and otherwise switches to that tab's
        // total target.
        QCOMPARE(calc.form().target, ProfitTarget::TotalAmount);
        calc.form().target = ProfitTarget::SegmentAmount;
        calc.chooseTab(ProfitTab::Amount);
        QCOMPARE(calc.form().target, ProfitTarget::SegmentAmount);
        calc.chooseTab(ProfitTab::Rate);
        QCOMPARE(calc.form().target, ProfitTarget::TotalRate);

        calc.choosePlayType(u"四星 (满注10000)"_s);
        calc.form().unitCost = u"2分 (0.02)"_s;
        calc.form().target = ProfitTarget::SegmentAmount;
        calc.form().rate = u"9"_s;
        calc.form().amountAfter = u"1"_s;
        calc.calculate();
        calc.reset();
        // A fresh calculator's form gives the defaults, and only the fields that reset keeps are
        // overridden before comparing.
        MultiplierForm expected = MultiplierCalculator().form();
        expected.playType = u"四星 (满注10000)"_s;
        expected.unitCost = u"2分 (0.02)"_s;
        expected.prize = u"19800.00"_s;
        const MultiplierForm& f = calc.form();
        QCOMPARE(f.prize, expected.prize);
        QCOMPARE(f.target, ProfitTarget::TotalRate);
        QCOMPARE(f.rate, u"5"_s);
        QCOMPARE(f.amountAfter, u"100"_s);
        QCOMPARE(f.unitCost, expected.unitCost);
        QCOMPARE(f.playType, expected.playType);
        QVERIFY(calc.rows().isEmpty());
        QVERIFY(calc.message().isEmpty());
    }

    void waveDefaults() {
        WaveCalculator calc;
        calc.calculate();
        QVERIFY2(!calc.messageIsError(), qPrintable(calc.message()));
        QCOMPARE(column(calc, 0), split("第1波|第2波|第3波|第4波|第5波"));
        // Each multiplier is the previous row's income over the fixed 140.00 stake (70 bets × 2
        // yuan), to two decimals: 198 / 140 = 1.41, then 1.41 × 198 = 279.18 and 279.18 / 140 =
        // 1.99.
        QCOMPARE(column(calc, 1), split("1|1.41|1.99|2.81|3.97"));
        QCOMPARE(column(calc, 3), QStringList(5, u"140.00"_s));
        QCOMPARE(column(calc, 4), split("198.00|279.18|394.02|556.38|786.06"));
        // Profit is income minus the constant 140.00, for example 279.18 - 140 = 139.18.
        QCOMPARE(column(calc, 5), split("58.00|139.18|254.02|416.38|646.06"));
        // The last rate is 646.06 / 140 = 461.47%.
        QCOMPARE(calc.cells(4).at(6), u"461.47%"_s);
        QCOMPARE(calc.message(),
                 u"✓ 共 5 期，本金 140.00 元始终不变；若 5 期连中，末期利润 646.06 元，总回报率 "
                 u"461.47%。\n（最大风险：140.00 元，即第1期挂时损失）"_s);
    }

    void waveTargets_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<bool>>("below");
        const int pct = int(WaveTargetMode::Percent), fixed = int(WaveTargetMode::Fixed);
        QTest::newRow("10 %") << pct << u"10"_s << QList<bool>{false, false, false, false, false};
        // At 100% the target is 140 profit: 58.00 and 139.18 fall below it, and 254.02 does not.
        QTest::newRow("100 %") << pct << u"100"_s << QList<bool>{true, true, false, false, false};
        // A fixed 100 marks only the 58.00 row, while 300 also marks 139.18 and 254.02.
        QTest::newRow("100 元") << fixed << u"100"_s << QList<bool>{true, false, false, false, false};
        QTest::newRow("300 元") << fixed << u"300"_s << QList<bool>{true, true, true, false, false};
        QTest::newRow("unreadable is 0")
            << fixed << u"abc"_s << QList<bool>{false, false, false, false, false};
    }
    void waveTargets() {
        QFETCH(int, mode);
        QFETCH(QString, value);
        QFETCH(QList<bool>, below);
        WaveCalculator calc;
        calc.calculate();
        // The target only marks rows: changing it after the calculation re-marks them.
        calc.form().mode = static_cast<WaveTargetMode>(mode);
        (calc.form().mode == WaveTargetMode::Fixed ? calc.form().amount : calc.form().rate) = value;
        QList<bool> got;
        for (int r = 0; r < calc.rows().size(); ++r)
            got << calc.isBelowTarget(r);
        QCOMPARE(got, below);
    }

    void waveInputChecks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("prize 0") << u"prize"_s << u"0"_s << u"单注奖金应为正数"_s;
        QTest::newRow("bets 1.5") << u"bets"_s << u"1.5"_s << u"注数应为正整数"_s;
        QTest::newRow("waves 51") << u"waves"_s << u"51"_s << u"推波期数应在 1~50 之间"_s;
        QTest::newRow("waves 0") << u"waves"_s << u"0"_s << u"推波期数应在 1~50 之间"_s;
        QTest::newRow("start 0") << u"start"_s << u"0"_s << u"开始倍数应为正数"_s;
        // The default stake is 140, and a prize of 140 is not above it, so the first wave cannot
        // profit and calculation is refused.
        QTest::newRow("first-period loss") << u"prize"_s << u"140"_s
                                           << u"单注奖金(140.0)≤本金(140.0)，第1期就亏，无法推波。\n"
                                              u"请提高奖金或降低本金/注数/倍数。"_s;
    }
    void waveInputChecks() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        WaveCalculator calc;
        calc.calculate();
        WaveForm& f = calc.form();
        (field == u"prize"_s   ? f.prize
         : field == u"bets"_s  ? f.bets
         : field == u"waves"_s ? f.waves
                               : f.start) = text;
        calc.calculate();
        QVERIFY(calc.messageIsError());
        QCOMPARE(calc.message(), u"⚠ "_s + message);
        QVERIFY(calc.rows().isEmpty());
    }

    void waveAcceptsLimitsAndDecimals() {
        WaveCalculator calc;
        calc.form().waves = u"50"_s;
        calc.form().start = u"0.5"_s;
        calc.calculate();
        QVERIFY2(!calc.messageIsError(), qPrintable(calc.message()));
        QCOMPARE(calc.rows().size(), 50);
        // A start of 0.5 halves the per-period stake: 0.5 × 140 = 70.00.
        QCOMPARE(calc.cells(0).at(1), u"0.50"_s);
        QCOMPARE(calc.cells(0).at(2), u"70.00"_s);
        QCOMPARE(calc.cells(0).at(3), u"70.00"_s);
    }

    // The form shows targetRows(tab) under a tab; every row must belong to that tab and carry
    // one text piece around each field.
    void multiplierTargetRowsBelongToTheirTab() {
        for (ProfitTab tab : {ProfitTab::Rate, ProfitTab::Amount}) {
            const QList<ProfitTargetRow> rows = MultiplierCalculator::targetRows(tab);
            QCOMPARE(rows.size(), 2);
            MultiplierCalculator calc;
            calc.form().target = tab == ProfitTab::Rate ? ProfitTarget::TotalAmount : ProfitTarget::TotalRate;
            calc.chooseTab(tab);
            // chooseTab switches to the first row's target when the current target belongs to the
            // other tab.
            QCOMPARE(calc.form().target, rows.first().target);
            for (const ProfitTargetRow& row : rows) {
                calc.form().target = row.target;
                QCOMPARE(calc.tab(), tab);
                // Every row alternates text and input fields, starting and ending with text, so
                // there is one more piece than fields.
                QCOMPARE(row.pieces.size(), row.fields.size() + 1);
                QCOMPARE(row.fieldNames.size(), row.fields.size());
            }
        }
    }

    void waveCopyAndReset() {
        WaveCalculator calc;
        // Nothing is copied before the first calculation.
        QVERIFY(!calc.copyTable().has_value());
        calc.form().waves = u"1"_s;
        calc.calculate();
        QCOMPARE(calc.copyTable()->text, u"波数\t倍数\t当期投入\t累计投入\t收益\t利润\t回报率\n"
                                         u"1\t1\t140.00\t140.00\t198.00\t58.00\t41.43%\n"_s);

        calc.choosePlayType(u"三星 (满注1000)"_s);
        QCOMPARE(calc.form().prize, u"1980.00"_s);
        calc.form().mode = WaveTargetMode::Fixed;
        calc.form().bets = u"3"_s;
        calc.reset();
        QCOMPARE(calc.form().prize, u"1980.00"_s);
        // Reset keeps the play type's 1980.00 prize but restores 70 bets, 5 waves and percent
        // mode.
        QCOMPARE(calc.form().bets, u"70"_s);
        QCOMPARE(calc.form().waves, u"5"_s);
        QCOMPARE(calc.form().mode, WaveTargetMode::Percent);
        QVERIFY(calc.rows().isEmpty());
        QVERIFY(calc.message().isEmpty());
        calc.choosePlayType(u"自选"_s);
        // Choosing 自选 sets the prize to 198.00.
        QCOMPARE(calc.form().prize, u"198.00"_s);
    }
};

QTEST_GUILESS_MAIN(TestCalc)
#include "tst_calc.moc"
