/*
 * Qt Test cases that pin down three analysis features: back-testing a filter's kept numbers
 * against past draws, set operations between two pasted number pools, and the risk figures for a
 * chase or multiplier table. Most slots are data-driven: a `_data` slot adds named columns and
 * rows, and the matching slot fetches them by name and compares with QTEST. Helpers in the
 * anonymous namespace build draw records, a half-space two-star list and one column of risk cells.
 * The risk tests always run a calculator first and hand its rows to ChaseRisk, so `evaluate`
 * follows `calculate`.
 */
#include "calc/chase_calculator.h"
#include "calc/chase_risk.h"
#include "calc/multiplier_calculator.h"
#include "filters/filter_backtest.h"
#include "pool/pool_set_ops.h"

#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds one DrawRecord per code, in the given order, with issue ids counted from 1 and padded to
// four digits, so index 0 gets "20260101-0001". The third field is default-constructed. The
// back-test rows treat the last code as the latest draw.
QList<DrawRecord> drawsOf(const QStringList& codes) {
    QList<DrawRecord> out;
    for (qsizetype i = 0; i < codes.size(); ++i)
        out.append(
            DrawRecord{u"20260101-"_s + QString::number(i + 1).rightJustified(4, u'0'), codes.at(i), {}});
    return out;
}

// Two-star numbers whose 十 digit is 5 or more: half the space.
FilterResult upperHalf() {
    std::vector<int> numbers;
    // 50 of the 100 two-digit values, so the random hit chance in every back-test using this list
    // is exactly 1/2.
    for (int n = 50; n < 100; ++n)
        numbers.push_back(n);
    return FilterResult(2, numbers);
}

// Collects cell `col` from the first `rows` risk rows. Column 0 holds the cumulative chance of
// having won, and column 1 the amount at risk.
QStringList column(const ChaseRisk& risk, int rows, int col) {
    QStringList out;
    for (int r = 0; r < rows; ++r)
        out << risk.cells(r).at(col);
    return out;
}

} // namespace

// QtTest runs each private slot as a test function. A slot ending in `_data` supplies the rows for
// the slot of the same name without the suffix.
class TestAnalysis : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- back-testing a filter ----

    void backtestFigures_data() {
        QTest::addColumn<FilterResult>("list");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("periods");
        QTest::addColumn<qint64>("counted");
        QTest::addColumn<qint64>("hits");
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<qint64>("longestMiss");
        QTest::addColumn<qint64>("currentMiss");
        QTest::addColumn<double>("sigmas"); // NaN: none

        // p = 1/2 over four draws: σ of the count is 1, so the distance is hits − 2.
        QTest::newRow("一半号码 4 中 4")
            << upperHalf() << QStringList{u"1,2,3,5,0"_s, u"0,0,0,9,9"_s, u"4,4,4,7,1"_s, u"1,1,1,5,5"_s}
            << 100 << qint64(4) << qint64(4) << qint64(50) << qint64(0) << qint64(0) << 2.0;
        // The 十 digits are 0, 6, 4 and 1, so only the second draw hits. The final two misses give
        // both the longest and the current miss run of 2, and (1 − 2)/1 = −1σ.
        QTest::newRow("一半号码 4 中 1，尾部连挂")
            << upperHalf() << QStringList{u"1,2,3,0,0"_s, u"1,2,3,6,0"_s, u"1,2,3,4,9"_s, u"1,2,3,1,1"_s}
            << 100 << qint64(4) << qint64(1) << qint64(50) << qint64(2) << qint64(2) << -1.0;
        // Only the last four draws count, with 十 digits 2, 9, 8 and 7. That gives 3 hits, a
        // longest miss run of 1 and no current miss, and (3 − 2)/1 = 1σ.
        QTest::newRow("只看最近 4 期")
            << upperHalf() << QStringList{u"0,0,0,0,0"_s, u"0,0,0,1,0"_s, u"0,0,0,2,0"_s,
                                          u"0,0,0,9,0"_s, u"0,0,0,8,0"_s, u"0,0,0,7,0"_s}
            << 4 << qint64(4) << qint64(3) << qint64(50) << qint64(1) << qint64(0) << 1.0;
        // The empty code, the one with an "x" and the four-digit one are all dropped, even though
        // the "x" is outside the two scored positions. That leaves 2 counted draws with 1 hit,
        // which is exactly the mean, so 0σ.
        QTest::newRow("坏开奖号不计入")
            << upperHalf() << QStringList{u"1,2,3,9,0"_s, u""_s, u"1,2,x,4,5"_s, u"1,2,3,4"_s, u"1,2,3,0,0"_s}
            << 100 << qint64(2) << qint64(1) << qint64(50) << qint64(1) << qint64(1) << 0.0;
        // 012 as a group covers 012 021 102 120 201 210: p = 6/1000.
        QTest::newRow("组选覆盖每种顺序")
            << FilterResult(3, {12}, true) << QStringList{u"9,9,2,1,0"_s, u"9,9,0,1,2"_s, u"9,9,0,1,1"_s}
            << 100 << qint64(3) << qint64(2) << qint64(6) << qint64(1) << qint64(1)
            << (2 - 3 * 0.006) / std::sqrt(3 * 0.006 * 0.994);
        // Only 12345 is kept, so p = 1/100000. The reversed draw 54321 misses, which shows all
        // five positions are compared in order.
        QTest::newRow("五星看全部五位")
            << FilterResult(5, {12345}) << QStringList{u"1,2,3,4,5"_s, u"5,4,3,2,1"_s} << 100 << qint64(2)
            << qint64(1) << qint64(1) << qint64(1) << qint64(1)
            << (1 - 2 * 0.00001) / std::sqrt(2 * 0.00001 * 0.99999);
        // Keeping all 100 numbers makes p = 1, so the σ of the count is zero and no distance can
        // be given.
        QTest::newRow("全部保留无从比较") << FilterResult(2,
                                                          [] {
                                                              std::vector<int> all(100);
                                                              for (int i = 0; i < 100; ++i)
                                                                  all[std::size_t(i)] = i;
                                                              return all;
                                                          }())
                                          << QStringList{u"1,2,3,4,5"_s} << 100 << qint64(1) << qint64(1)
                                          << qint64(100) << qint64(0) << qint64(0) << qQNaN();
    }
    void backtestFigures() {
        QFETCH(FilterResult, list);
        QFETCH(QStringList, codes);
        QFETCH(int, periods);
        const FilterBacktestResult r = FilterBacktest::run(drawsOf(codes), periods, list);
        QTEST(r.periods, "counted");
        QTEST(r.hits, "hits");
        QTEST(r.kept, "kept");
        QTEST(r.longestMissRun, "longestMiss");
        QTEST(r.currentMissRun, "currentMiss");
        QFETCH(double, sigmas);
        // NaN marks rows that expect no sigma value at all. A plain comparison would fail there,
        // because NaN never equals itself.
        if (std::isnan(sigmas)) {
            QVERIFY(!r.sigmas().has_value());
        } else {
            QVERIFY(r.sigmas().has_value());
            QVERIFY2(std::abs(*r.sigmas() - sigmas) < 1e-9, qPrintable(QString::number(*r.sigmas())));
        }
    }

    void backtestTexts_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("runs");
        // Four hits out of four at p = 1/2 reads as 2.0σ above the baseline. The second row's one
        // hit reads as 1.0σ below it, so the sign becomes a word.
        QTest::newRow("高于随机") << QStringList{u"1,2,3,5,0"_s, u"0,0,0,9,9"_s, u"4,4,4,7,1"_s,
                                                 u"1,1,1,5,5"_s}
                                  << u"回测 4 期：命中 4 期，命中率 100.00%"_s
                                  << u"随机基准 50.00% · 高出 2.0σ（保留 50/100 注）"_s
                                  << u"最长连挂 0 期 · 当前连挂 0 期"_s;
        QTest::newRow("低于随机") << QStringList{u"1,2,3,0,0"_s, u"1,2,3,6,0"_s, u"1,2,3,4,9"_s,
                                                 u"1,2,3,1,1"_s}
                                  << u"回测 4 期：命中 1 期，命中率 25.00%"_s
                                  << u"随机基准 50.00% · 低于 1.0σ（保留 50/100 注）"_s
                                  << u"最长连挂 2 期 · 当前连挂 2 期"_s;
        // With no draws the rate shows 0.00%, and the expected line keeps the baseline but leaves
        // out the σ part.
        QTest::newRow("没有开奖") << QStringList{} << u"回测 0 期：命中 0 期，命中率 0.00%"_s
                                  << u"随机基准 50.00%（保留 50/100 注）"_s
                                  << u"最长连挂 0 期 · 当前连挂 0 期"_s;
    }
    void backtestTexts() {
        QFETCH(QStringList, codes);
        const FilterBacktestResult r = FilterBacktest::run(drawsOf(codes), 100, upperHalf());
        QTEST(r.rateText(), "rate");
        QTEST(r.expectedText(), "expected");
        QTEST(r.runsText(), "runs");
    }

    // The list on screen is what gets bet; with none, the criteria's own walk stands in.
    void backtestTakesTheShownListElseTheCriteria() {
        FilterCriteria criteria(3);
        for (int d = 0; d < 9; ++d)
            criteria.setChecked(killPositionSet(0), d, true); // 百 must be 9
        const QList<DrawRecord> draws = drawsOf({u"0,0,9,1,2"_s, u"0,0,1,1,2"_s});

        // An empty FilterResult(3) makes the criteria's own walk decide. With 百 fixed at 9 it
        // keeps 100 numbers, so draw 912 hits and draw 112 misses.
        const FilterBacktestResult walked = FilterBacktest::runFilter(draws, 100, criteria, FilterResult(3));
        QCOMPARE(walked.kept, qint64(100));
        QCOMPARE(walked.hits, qint64(1));

        // A non-empty shown list replaces the criteria. Only 112 is kept, so the latest draw hits
        // and the current miss run ends at 0.
        const FilterBacktestResult shown =
            FilterBacktest::runFilter(draws, 100, criteria, FilterResult(3, {112}));
        QCOMPARE(shown.kept, qint64(1));
        QCOMPARE(shown.hits, qint64(1));
        QCOMPARE(shown.currentMissRun, qint64(0));
    }

    // ---- set operations on two pools ----

    void setOps_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<PoolSetOp>("op");
        QTest::addColumn<PoolCompare>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("countA");
        QTest::addColumn<qint64>("countB");
        QTest::addColumn<qint64>("countResult");

        // "12" appears twice but counts once, so A has 3 distinct numbers, and results come out in
        // ascending order.
        const QString a = u"56 12 34 12"_s; // a repeat counts once
        const QString b = u"78 34 56"_s;
        using enum PoolSetOp;
        using enum PoolCompare;
        QTest::newRow("交集") << a << b << Intersection << Direct << u"34 56"_s << qint64(3) << qint64(3)
                              << qint64(2);
        QTest::newRow("并集") << a << b << Union << Direct << u"12 34 56 78"_s << qint64(3) << qint64(3)
                              << qint64(4);
        QTest::newRow("差集 A−B") << a << b << Difference << Direct << u"12"_s << qint64(3) << qint64(3)
                                  << qint64(1);
        QTest::newRow("差集 B−A 换边")
            << b << a << Difference << Direct << u"78"_s << qint64(3) << qint64(3) << qint64(1);
        QTest::newRow("对称差") << a << b << SymmetricDifference << Direct << u"12 78"_s << qint64(3)
                                << qint64(3) << qint64(2);
        // Direct mode compares numbers as written, so 12 and 21 differ and the intersection is
        // empty.
        QTest::newRow("直选按原样比较") << u"12 43"_s << u"21 34"_s << Intersection << Direct << u""_s
                                        << qint64(2) << qint64(2) << qint64(0);
        // Group mode sorts each number's digits first: 43 becomes 34 and 21 becomes 12, so both
        // sides match.
        QTest::newRow("组选按升序比较") << u"12 43"_s << u"21 34"_s << Intersection << Group << u"12 34"_s
                                        << qint64(2) << qint64(2) << qint64(2);
        // All three orderings of 1, 2 and 3 collapse to the single group 123.
        QTest::newRow("组选里同组只算一注")
            << u"321 123 213"_s << u""_s << Union << Group << u"123"_s << qint64(1) << qint64(0) << qint64(1);
        QTest::newRow("空 A 的并集") << u""_s << u"07 03"_s << Union << Direct << u"03 07"_s << qint64(0)
                                     << qint64(2) << qint64(2);
        // A side holding only whitespace counts as empty, not as malformed.
        QTest::newRow("空 B 的交集") << u"07"_s << u" "_s << Intersection << Direct << u""_s << qint64(1)
                                     << qint64(0) << qint64(0);
        // Full-width comma, full-width semicolon, enumeration comma, newline, tab, ASCII comma and
        // ASCII semicolon all split numbers.
        QTest::newRow("各种分隔符") << u"01，02；03、04\n05\t06,07;08"_s << u""_s << Union << Direct
                                    << u"01 02 03 04 05 06 07 08"_s << qint64(8) << qint64(0) << qint64(8);
        // Output breaks the line after every ten numbers, so the eleventh, "10", starts a new
        // line.
        QTest::newRow("十个一行") << u"10 09 08 07 06 05 04 03 02 01 00"_s << u""_s << Union << Direct
                                  << u"00 01 02 03 04 05 06 07 08 09\n10"_s << qint64(11) << qint64(0)
                                  << qint64(11);
        // One-digit numbers stay one digit and are not padded to match anything.
        QTest::newRow("一位数") << u"1 2"_s << u"2 3"_s << Union << Direct << u"1 2 3"_s << qint64(2)
                                << qint64(2) << qint64(3);
    }
    void setOps() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(PoolSetOp, op);
        QFETCH(PoolCompare, mode);
        const PoolSetOutcome out = PoolSetOps::apply(a, b, op, mode);
        // If the outcome carries a refusal, it is printed as the failure message.
        QVERIFY2(!out.refusal, qPrintable(out.refusal.value_or(QString())));
        QTEST(out.text, "text");
        QTEST(out.countA, "countA");
        QTEST(out.countB, "countB");
        QTEST(out.countResult, "countResult");
    }

    void setOpsRefusals_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("A 内长度混杂")
            << u"12 345"_s << u"12"_s << u"大底 A 号码长度不一致：2、3位混杂，请检查"_s;
        QTest::newRow("B 内长度混杂")
            << u"12"_s << u"01 1"_s << u"大底 B 号码长度不一致：2、1位混杂，请检查"_s;
        // Each side is uniform on its own, yet the two lengths differ, which is refused
        // separately.
        QTest::newRow("两边位数不同")
            << u"12 34"_s << u"123"_s << u"两个大底位数不同：A 为 2 位，B 为 3 位"_s;
        QTest::newRow("非数字") << u"12 ab"_s << u""_s << u"大底 A 里的「ab」不是 1~5 位数字"_s;
        // Full-width digits are refused like letters.
        QTest::newRow("全角数字") << u"１２"_s << u""_s << u"大底 A 里的「１２」不是 1~5 位数字"_s;
        QTest::newRow("六位数") << u"123456"_s << u""_s << u"大底 A 里的「123456」不是 1~5 位数字"_s;
        // Whitespace-only input on both sides is refused as empty.
        QTest::newRow("两边都空") << u" \n"_s << u""_s << u"大底 A 和大底 B 都是空的，请先粘贴号码"_s;
    }
    void setOpsRefusals() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, refusal);
        // Both operations must give the same refusal with empty text, which shows the input checks
        // run before the chosen operation.
        for (PoolSetOp op : {PoolSetOp::Intersection, PoolSetOp::Union}) {
            const PoolSetOutcome out = PoolSetOps::apply(a, b, op, PoolCompare::Direct);
            QCOMPARE(out.refusal.value_or(QString()), refusal);
            QVERIFY(out.text.isEmpty());
        }
    }

    // The whole five-digit space against its even half: every count and the last line are exact.
    void setOpsOnFullFiveDigitPools() {
        QString all, even;
        for (int n = 0; n < 100000; ++n) {
            // Every five-digit value, zero-padded and on its own line, and every even value goes
            // into B as well.
            const QString t = QString::number(n).rightJustified(5, u'0') + u'\n';
            all += t;
            if (n % 2 == 0)
                even += t;
        }
        const PoolSetOutcome u = PoolSetOps::apply(all, even, PoolSetOp::Union, PoolCompare::Direct);
        QCOMPARE(u.countResult, qint64(100000));
        // 100000 five-character numbers joined by one-character separators give 6 × 100000 − 1
        // characters, with no trailing separator.
        QCOMPARE(u.text.size(), qsizetype(100000 * 6 - 1));
        QVERIFY(u.text.endsWith(u"99990 99991 99992 99993 99994 99995 99996 99997 99998 99999"_s));
        const PoolSetOutcome odd =
            PoolSetOps::apply(all, even, PoolSetOp::SymmetricDifference, PoolCompare::Direct);
        QCOMPARE(odd.countB, qint64(50000));
        QCOMPARE(odd.countResult, qint64(50000));
        // All values minus the evens leaves the odds, starting at 00001.
        QVERIFY(odd.text.startsWith(u"00001 00003"_s));
        const PoolSetOutcome groups = PoolSetOps::apply(all, QString(), PoolSetOp::Union, PoolCompare::Group);
        QCOMPARE(groups.countResult, qint64(2002)); // C(14, 5) digit multisets
    }

    // ---- chase risk ----

    void defaultProbability_data() {
        QTest::addColumn<QString>("playType");
        QTest::addColumn<QString>("bets");
        QTest::addColumn<QString>("text");
        // The default text is bets over the full count in the play-type label, e.g. 1 bet of 1000
        // gives "1/1000".
        QTest::newRow("三星 1 注") << u"三星 (满注1000)"_s << u"1"_s << u"1/1000"_s;
        QTest::newRow("定位胆 5 注") << u"定位胆 (满注10)"_s << u"5"_s << u"5/10"_s;
        // 12 bets against a full count of 10 is capped and shown as "1".
        QTest::newRow("定位胆满注") << u"定位胆 (满注10)"_s << u"12"_s << u"1"_s;
        QTest::newRow("大小单双") << u"大小单双"_s << u"1"_s << u"1/2"_s;
        QTest::newRow("五星 3 注") << u"五星 (满注100000)"_s << u"3"_s << u"3/100000"_s;
        QTest::newRow("组六") << u"三星组六 (160注)"_s << u"1"_s << u"1/160"_s;
        // An unknown play type falls back to a full count of 1000, and an unreadable bet count
        // falls back to 1 bet.
        QTest::newRow("未知玩法按三星") << u"不存在"_s << u"2"_s << u"2/1000"_s;
        QTest::newRow("注数无效按 1 注") << u"二星 (满注100)"_s << u"x"_s << u"1/100"_s;
    }
    void defaultProbability() {
        QFETCH(QString, playType);
        QFETCH(QString, bets);
        QTEST(ChaseRisk::defaultProbabilityText(playType, bets), "text");
    }

    void readProbability_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // NaN: refused
        // A fraction or a decimal is accepted, with spaces trimmed. Only values in (0, 1] pass, so
        // 0, 3/2, a negative value, a zero denominator, words and empty text are refused.
        QTest::newRow("分数") << u"1/1000"_s << 0.001;
        QTest::newRow("小数") << u"0.25"_s << 0.25;
        QTest::newRow("带空格") << u" 3 / 8 "_s << 0.375;
        QTest::newRow("必中") << u"1"_s << 1.0;
        QTest::newRow("零") << u"0"_s << qQNaN();
        QTest::newRow("大于 1") << u"3/2"_s << qQNaN();
        QTest::newRow("负数") << u"-1/2"_s << qQNaN();
        QTest::newRow("分母为零") << u"1/0"_s << qQNaN();
        QTest::newRow("文字") << u"abc"_s << qQNaN();
        QTest::newRow("空") << u""_s << qQNaN();
    }
    void readProbability() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> p = ChaseRisk::readProbability(text);
        // NaN in the data marks rows where no value should come back.
        if (std::isnan(value))
            QVERIFY(!p);
        else
            QCOMPARE(p.value_or(-1), value);
    }

    void chaseRiskFigures_data() {
        QTest::addColumn<QString>("playType");
        QTest::addColumn<QString>("prize");
        QTest::addColumn<QString>("periods");
        QTest::addColumn<ChaseStrategy>("strategy");
        QTest::addColumn<QString>("probability"); // empty: the play type's default
        QTest::addColumn<QStringList>("wonBy");
        QTest::addColumn<QStringList>("atRisk");
        QTest::addColumn<QString>("summary");
        // Win 10 on stakes of 2 each: profits 8 and 6; E = ½·8 + ¼·6 − ¼·4 = 4.5.
        QTest::newRow("一半机会 平投 2 期")
            << u"三星 (满注1000)"_s << u"10"_s << u"2"_s << ChaseStrategy::Flat << u"1/2"_s
            << QStringList{u"50.00%"_s, u"75.00%"_s} << QStringList{u"2.00"_s, u"4.00"_s}
            << u"整轮全挂概率 25.00% · 期望盈亏 4.50 元 · 最大投入 4.00 元（末期才中）"_s;
        // Profits 17.8, 33.6, 65.2 on stakes 2, 6, 14: E = 1.78 + 3.024 + 5.2812 − 0.729·14 = −0.1208.
        QTest::newRow("定位胆 翻倍 3 期")
            << u"定位胆 (满注10)"_s << u"19.80"_s << u"3"_s << ChaseStrategy::Double << u""_s
            << QStringList{u"10.00%"_s, u"19.00%"_s, u"27.10%"_s}
            << QStringList{u"2.00"_s, u"6.00"_s, u"14.00"_s}
            << u"整轮全挂概率 72.90% · 期望盈亏 -0.12 元 · 最大投入 14.00 元（末期才中）"_s;
        // 0.999^10 = 0.99004488; E = Σ 0.001·0.999^(k−1)·(1980·2^(k−1) − 2(2^k − 1)) − 0.999^10·2046 =
        // −20.2967.
        QTest::newRow("三星默认 翻倍 10 期")
            << u"三星 (满注1000)"_s << u"1980"_s << u"10"_s << ChaseStrategy::Double << u""_s
            << QStringList{u"0.10%"_s, u"0.20%"_s, u"0.30%"_s, u"0.40%"_s, u"0.50%"_s,
                           u"0.60%"_s, u"0.70%"_s, u"0.80%"_s, u"0.90%"_s, u"1.00%"_s}
            << QStringList{u"2.00"_s,   u"6.00"_s,   u"14.00"_s,  u"30.00"_s,   u"62.00"_s,
                           u"126.00"_s, u"254.00"_s, u"510.00"_s, u"1022.00"_s, u"2046.00"_s}
            << u"整轮全挂概率 99.00% · 期望盈亏 -20.30 元 · 最大投入 2046.00 元（末期才中）"_s;
    }
    void chaseRiskFigures() {
        QFETCH(QString, playType);
        QFETCH(QString, probability);
        ChaseCalculator calc;
        // The play type is chosen before the form fields are set, and `calculate` must run before
        // `rows()` is read.
        calc.choosePlayType(playType);
        QFETCH(QString, prize);
        QFETCH(QString, periods);
        QFETCH(ChaseStrategy, strategy);
        calc.form().prize = prize;
        calc.form().periods = periods;
        calc.form().strategy = strategy;
        calc.calculate();
        QVERIFY2(!calc.messageIsError(), qPrintable(calc.message()));

        ChaseRisk risk;
        // Following the calculator's play type and bets makes an empty probability column fall
        // back to that type's default, e.g. 1/10 for 定位胆.
        risk.follow(calc.form().playType, calc.form().bets);
        if (!probability.isEmpty())
            risk.setProbabilityText(probability);
        risk.evaluate(calc.rows());
        // The risk table has one row per calculator row, so the calculator's row count bounds the
        // column reads.
        const int rows = int(calc.rows().size());
        QTEST(column(risk, rows, 0), "wonBy");
        QTEST(column(risk, rows, 1), "atRisk");
        QTEST(risk.summaryText(), "summary");
    }

    // The multiplier table keeps every multiplier at 1 here: profits 1980 − 2k.
    void multiplierRowsCarryRiskToo() {
        MultiplierCalculator calc;
        // A default MultiplierCalculator, left unchanged, feeds its rows to ChaseRisk. This shows
        // the risk works on multiplier rows as well as chase rows.
        calc.calculate();
        ChaseRisk risk;
        risk.follow(calc.form().playType, calc.form().bets);
        risk.evaluate(calc.rows());
        QCOMPARE(risk.summaryText(),
                 u"整轮全挂概率 99.00% · 期望盈亏 -0.20 元 · 最大投入 20.00 元（末期才中）"_s);
    }

    void probabilityFollowsThePlayTypeUntilTyped() {
        ChaseRisk risk;
        // Before any `follow`, the probability is 1/1000.
        QCOMPARE(risk.probabilityText(), u"1/1000"_s);
        risk.follow(u"定位胆 (满注10)"_s, u"2"_s);
        QCOMPARE(risk.probabilityText(), u"2/10"_s);
        // A typed probability stops following: the later `follow` leaves "0.3" alone until `reset`
        // restores the default and following.
        risk.setProbabilityText(u"0.3"_s);
        risk.follow(u"三星 (满注1000)"_s, u"1"_s);
        QCOMPARE(risk.probabilityText(), u"0.3"_s);
        risk.reset(u"三星 (满注1000)"_s, u"1"_s);
        QCOMPARE(risk.probabilityText(), u"1/1000"_s);
        QVERIFY(risk.followsPlayType());
    }

    void badProbabilityLeavesOnlyItsMessage() {
        ChaseCalculator calc;
        calc.calculate();
        ChaseRisk risk;
        // A probability of 2 is outside (0, 1]. It produces no risk rows, only an error summary,
        // and `extendCopy` leaves the table text unchanged.
        risk.setProbabilityText(u"2"_s);
        risk.evaluate(calc.rows());
        QVERIFY(risk.rows().isEmpty());
        QVERIFY(risk.summaryIsError());
        QCOMPARE(risk.summaryText(), u"⚠ 每期中奖概率应大于 0 且不超过 1，例如 1/1000 或 0.001"_s);
        const CalcCopy table = *calc.copyTable();
        QCOMPARE(risk.extendCopy(table).text, table.text);
    }

    void copyCarriesTheRiskColumnsAndSummary() {
        ChaseCalculator calc;
        calc.form().prize = u"10"_s;
        calc.form().periods = u"2"_s;
        calc.form().strategy = ChaseStrategy::Flat;
        calc.calculate();
        ChaseRisk risk;
        // The typed " 1/2 " is copied trimmed. `extendCopy` adds the won-by and at-risk columns to
        // each row, then a probability line and the summary line.
        risk.setProbabilityText(u" 1/2 "_s);
        risk.evaluate(calc.rows());
        const CalcCopy copy = risk.extendCopy(*calc.copyTable());
        QCOMPARE(copy.text,
                 u"期数\t倍数\t当期投入\t累计投入\t当期中奖\t合计利润\t利润率\t已中概率\t风险金额\n"
                 "1\t1\t2.00\t2.00\t10.00\t8.00\t400.00%\t50.00%\t2.00\n"
                 "2\t1\t2.00\t4.00\t10.00\t6.00\t150.00%\t75.00%\t4.00\n"
                 "每期中奖概率\t1/2\n"
                 "整轮全挂概率 25.00% · 期望盈亏 4.50 元 · 最大投入 4.00 元（末期才中）\n"_s);
        QCOMPARE(copy.notice, u"已复制完整表格到剪贴板"_s);
    }
};

// Runs the tests without a GUI application. The generated moc file is included because the
// Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
