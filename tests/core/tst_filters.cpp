/*
 * Tests the lottery-number filter library through its public types. FilterCriteria describes what
 * to keep or kill, NumberFilter::generate and NumberFilter::inverse turn it into a FilterResult,
 * FilterMeasures computes per-number measures, and FilterCatalog describes option lists, sections
 * and layout. FilterState ties these together for the UI: generate, 转成组选 and 反集, plus a
 * request/publish protocol in which a snapshot walk carries a token and only the current token's
 * result is accepted. Most checks compare the filter's counts against brute-force enumeration or
 * against hand-derived numbers.
 */
#include "filters/filter_catalog.h"
#include "filters/filter_measures.h"
#include "filters/filter_state.h"
#include "filters/number_filter.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Wraps the filter call so that each test row reads as criteria in and result out.
FilterResult run(const FilterCriteria& c) {
    return NumberFilter::generate(c);
}

// Binary search is valid only because result numbers are stored ascending, which
// wholeSpaceAndGroups checks. The text is converted with toInt, so leading zeros vanish: "007" is
// looked up as 7.
bool holds(const FilterResult& r, const QString& number) {
    return std::binary_search(r.numbers().begin(), r.numbers().end(), number.toInt());
}

// Enumerates every index of the space for the given size and formats it with numberText. The count
// of numbers matching the predicate gives an independent reference to compare with the filter. For
// example, size 2 walks all 100 indices.
int countWhere(int size, const std::function<bool(const QString&)>& pred) {
    int n = 0;
    for (int i = 0; i < FilterCatalog::spaceSize(size); ++i)
        n += pred(FilterMeasures::numberText(size, i)) ? 1 : 0;
    return n;
}

} // namespace

// QTest runs each private slot as a test, and a slot named foo_data supplies the rows that foo
// reads with QFETCH.
class TestFilters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The group counts equal the number of digit multisets minus the ten all-same ones, since the
    // group list starts at "01" and not "00". For size 2 that is C(11,2)=55−10=45, and for size 3
    // it is C(12,3)=220−10=210.
    void wholeSpaceAndGroups_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("direct");
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("firstGroup");
        QTest::newRow("two") << 2 << 100 << 45 << QStringList{u"01"_s, u"02"_s, u"03"_s};
        QTest::newRow("three") << 3 << 1000 << 210 << QStringList{u"001"_s, u"002"_s, u"003"_s};
        QTest::newRow("four") << 4 << 10000 << 705 << QStringList{u"0001"_s, u"0002"_s, u"0003"_s};
        QTest::newRow("five") << 5 << 100000 << 1992 << QStringList{u"00001"_s, u"00002"_s, u"00003"_s};
    }
    // Default criteria keep the whole space of 10^size numbers, sorted and starting at all zeros.
    // Conversion then yields the group list and must be idempotent.
    void wholeSpaceAndGroups() {
        QFETCH(int, size);
        QFETCH(int, direct);
        QFETCH(int, group);
        QFETCH(QStringList, firstGroup);

        FilterState state(size);
        state.generate();
        QCOMPARE(state.results().count(), direct);
        QVERIFY(std::is_sorted(state.results().numbers().begin(), state.results().numbers().end()));
        QCOMPARE(state.results().textAt(0), QString(size, u'0'));
        QVERIFY(!state.results().isGroup());

        // The conversion switches the list to group mode, and countText then gains the "(组选)"
        // suffix.
        state.convertToHunxuan();
        QCOMPARE(state.results().count(), group);
        QVERIFY(state.results().isGroup());
        QCOMPARE(state.results().texts().mid(0, 3), firstGroup);
        QCOMPARE(state.countText(), QString::number(group) + u" 注 (组选)"_s);

        // A second conversion of an already grouped list must leave it unchanged.
        const FilterResult once = state.results();
        state.convertToHunxuan();
        QCOMPARE(state.results(), once);
        // A fresh state converts its whole space on its own.
        FilterState fresh(size);
        fresh.convertToHunxuan();
        QCOMPARE(fresh.results(), once);
    }

    // Within each size the type counts partition the whole space. Size 3 gives 10+270+720=1000,
    // size 4 gives 10+360+270+4320+5040=10000, and size 5 gives
    // 10+450+900+7200+10800+50400+30240=100000. For size 2, 对子, 二连 and 杂号 sum to 100, so 二连
    // numbers are not counted as 杂号.
    void typeCounts_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        const QList<std::tuple<int, QString, int>> rows = {
            {2, u"对子"_s, 10},    {2, u"二连"_s, 20},   {2, u"杂号"_s, 70},   {3, u"豹子"_s, 10},
            {3, u"组三"_s, 270},   {3, u"组六"_s, 720},  {4, u"豹子"_s, 10},   {4, u"三同"_s, 360},
            {4, u"双对"_s, 270},   {4, u"单对"_s, 4320}, {4, u"非"_s, 5040},   {5, u"豹子"_s, 10},
            {5, u"四同"_s, 450},   {5, u"葫芦"_s, 900},  {5, u"三同"_s, 7200}, {5, u"双对"_s, 10800},
            {5, u"单对"_s, 50400}, {5, u"非"_s, 30240},
        };
        // Row names combine size and type, such as "3-组三", so every row name is distinct.
        for (const auto& [size, type, count] : rows)
            QTest::addRow("%d-%s", size, qPrintable(type)) << size << type << count;
    }
    // Counts numbers whose typeName equals the row's label exactly.
    void typeCounts() {
        QFETCH(int, size);
        QFETCH(QString, type);
        QFETCH(int, count);
        QCOMPARE(countWhere(size, [&](const QString& s) { return FilterMeasures::typeName(s) == type; }),
                 count);
    }

    // The digits of a run are consecutive in any order (3120 and 098 count). For two and three
    // digits, 9 and 0 are adjacent, so 90, 901 and 019 are runs. For four digits only 7890 wraps,
    // while 8901 and 9012 do not. For five digits nothing wraps, so 90123 is not a run. Repeated
    // digits never form a run (44, 1123, 12344).
    void runs_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("run");
        QTest::newRow("09") << u"09"_s << true;
        QTest::newRow("90") << u"90"_s << true;
        QTest::newRow("45") << u"45"_s << true;
        QTest::newRow("19") << u"19"_s << false;
        QTest::newRow("44") << u"44"_s << false;
        for (const char* s : {"890", "098", "901", "019", "789", "123"})
            QTest::newRow(s) << QString::fromLatin1(s) << true;
        QTest::newRow("135") << u"135"_s << false;
        QTest::newRow("9012 (not a four-digit wrap)") << u"9012"_s << false;
        QTest::newRow("8901") << u"8901"_s << false;
        QTest::newRow("9780") << u"9780"_s << true;
        QTest::newRow("3120") << u"3120"_s << true;
        QTest::newRow("1357") << u"1357"_s << false;
        QTest::newRow("1123") << u"1123"_s << false;
        QTest::newRow("43210") << u"43210"_s << true;
        QTest::newRow("97856") << u"97856"_s << true;
        QTest::newRow("90123") << u"90123"_s << false;
        QTest::newRow("12344") << u"12344"_s << false;
    }
    void runs() {
        QFETCH(QString, number);
        QFETCH(bool, run);
        QCOMPARE(FilterMeasures::isRun(number), run);
    }

    // Each count is the number of digit sets times their orderings. Size 2 has ten sets (01…89
    // plus 90) × 2 = 20, and size 3 has ten sets (012…789, 890, 901) × 6 = 60. Size 4 has eight
    // sets (0123…6789 plus 7890) × 24 = 192, and size 5 has six sets × 120 = 720.
    void runCounts_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::newRow("二连") << 2 << 20;
        QTest::newRow("三连") << 3 << 60;
        QTest::newRow("四连号") << 4 << 192;
        QTest::newRow("五连号") << 5 << 720;
    }
    // The brute-force count of isRun must match the filter when only the run box is ticked.
    void runCounts() {
        QFETCH(int, size);
        QFETCH(int, count);
        QCOMPARE(countWhere(size, [](const QString& s) { return FilterMeasures::isRun(s); }), count);
        // The walk's own box tables agree: the run box alone.
        FilterCriteria c(size);
        c.clearAll(FilterOptionSet::Types);
        // Relies on the run box being the last Types label, as the index size()−1 selects it.
        c.setChecked(FilterOptionSet::Types,
                     FilterCatalog::optionLabels(size, FilterOptionSet::Types).size() - 1, true);
        QCOMPARE(run(c).count(), count);
    }

    // Traced from the rows: 小 is 0–2, 中 is 3–6 and 大 is 7–9, and for 质合 the digit 1 counts as 质
    // while 0 counts as 合. For 583 the span is 8−3=5 and the residues 2,2,0 are sorted to "022".
    // For 70 the two residues stay in position order as "10", while the key is sorted to "07". For
    // 90210 the residues 0,0,2,1,0 sort to "00012".
    void measures_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("expected"); // sum tail span 012 大中小 奇偶 质合 key
        QTest::newRow("583") << u"583"_s << QStringList{u"16"_s,     u"6"_s,      u"5"_s,      u"022"_s,
                                                        u"中大中"_s, u"奇偶奇"_s, u"质合质"_s, u"358"_s};
        QTest::newRow("58") << u"58"_s << QStringList{u"13"_s,   u"3"_s,    u"3"_s,    u"22"_s,
                                                      u"中大"_s, u"奇偶"_s, u"质合"_s, u"58"_s};
        // Two digits keep their residues in position order.
        QTest::newRow("70") << u"70"_s << QStringList{u"7"_s,    u"7"_s,    u"7"_s,    u"10"_s,
                                                      u"大小"_s, u"奇偶"_s, u"质合"_s, u"07"_s};
        QTest::newRow("90210") << u"90210"_s
                               << QStringList{u"12"_s,         u"2"_s,          u"9"_s,          u"00012"_s,
                                              u"大小小小小"_s, u"奇偶偶奇偶"_s, u"合合质质合"_s, u"00129"_s};
    }
    // Builds the measures in the same order as the expected column, so one comparison covers all
    // eight.
    void measures() {
        QFETCH(QString, number);
        QFETCH(QStringList, expected);
        const QStringList got = {QString::number(FilterMeasures::digitSum(number)),
                                 QString::number(FilterMeasures::sumTail(number)),
                                 QString::number(FilterMeasures::span(number)),
                                 FilterMeasures::pattern012(number),
                                 FilterMeasures::patternBms(number),
                                 FilterMeasures::patternJo(number),
                                 FilterMeasures::patternZh(number),
                                 FilterMeasures::multisetKey(number)};
        QCOMPARE(got, expected);
    }

    void everyOfferedOptionMatches_data() {
        QTest::addColumn<int>("size");
        for (int size = 2; size <= 5; ++size)
            QTest::addRow("%d", size) << size;
    }
    // Ticking any single option of any set kills at least one number (and never all of them).
    void everyOfferedOptionMatches() {
        // The space size is the bound that a single option must not reach.
        QFETCH(int, size);
        const int space = FilterCatalog::spaceSize(size);
        for (int s = 0; s < kFilterOptionSetCount; ++s) {
            const auto set = static_cast<FilterOptionSet>(s);
            const QStringList labels = FilterCatalog::optionLabels(size, set);
            for (int i = 0; i < labels.size(); ++i) {
                FilterCriteria c(size);
                // Types and 胆码 start fully ticked and mean "keep", so the test clears them and
                // keeps only option i. In the other sets a tick means kill, so ticking one option
                // into the default state is enough.
                const bool keepSet = set == FilterOptionSet::Types || set == FilterOptionSet::Danma;
                if (keepSet) {
                    c.clearAll(set);
                    c.setChecked(set, i, true);
                } else {
                    c.setChecked(set, i, true);
                }
                const int kept = run(c).count();
                // A kept count of zero and a kept count equal to the whole space both fail, since
                // either means the option had no selective effect.
                if (kept <= 0 || kept >= space)
                    QFAIL(qPrintable(u"option %1 of set %2 matches nothing"_s.arg(labels.at(i)).arg(s)));
            }
        }
    }

    // A number passes the type set if it matches any ticked type. 三星 without 组六 and 不连 keeps 10 豹子
    // + 270 组三 + 60 runs = 340. 四星 without 非对 keeps 10000−5040+192=5152, because runs such as 3210
    // survive through the run box. Unticking 三连 alone keeps all 1000 numbers, which shows 123
    // still passes through another ticked type.
    void singleCriterion_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("set");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("tick"); // tick the labels into an empty set, else untick them
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("killed");
        auto row = [](const char* name, int size, FilterOptionSet set, QStringList labels, bool tick,
                      int count, QStringList kept, QStringList killed) {
            QTest::newRow(name) << size << int(set) << labels << tick << count << kept << killed;
        };
        using S = FilterOptionSet;
        // 100−10 对子−20 二连 = 70. The number 09 is killed because it is a 二连, and 13 is kept.
        row("二星 no 对子 no 二连", 2, S::Types, {u"对子"_s, u"二连"_s}, false, 70, {u"13"_s},
            {u"00"_s, u"09"_s});
        // With every type unticked no number passes, so the count is 0.
        row("二星 no type", 2, S::Types, {u"对子"_s, u"杂号"_s, u"不连"_s, u"二连"_s}, false, 0, {}, {});
        row("二星 only 杂号", 2, S::Types, {u"杂号"_s}, true, 70, {u"13"_s}, {u"12"_s, u"33"_s});
        row("三星 no 三连", 3, S::Types, {u"三连"_s}, false, 1000, {u"123"_s}, {});
        row("三星 no 组六 no 不连", 3, S::Types, {u"组六"_s, u"不连"_s}, false, 340,
            {u"890"_s, u"112"_s, u"000"_s}, {u"135"_s});
        row("四星 no 非对", 4, S::Types, {u"非对(ABCD)"_s}, false, 5152, {u"3210"_s, u"1123"_s}, {u"1357"_s});
        // 100000−30240+720 = 70480. The number 43210 is kept as a run, while 90123 is killed
        // because it is not a five-digit run.
        row("五星 no 非对", 5, S::Types, {u"非对"_s}, false, 70480, {u"43210"_s}, {u"90123"_s});
        // 7200 三同 + 900 葫芦 = 8100. The number 11112 is a 四同 and is killed.
        row("五星 only 三同/葫芦", 5, S::Types, {u"三同/葫芦"_s}, true, 8100, {u"11122"_s, u"11123"_s},
            {u"11112"_s});
        row("胆码 cleared", 3, S::Danma, {}, true, 0, {}, {});
        // Numbers holding a 7 number 1000−9^3 = 271.
        row("胆码 only 7", 3, S::Danma, {u"7"_s}, true, 271, {u"007"_s, u"777"_s}, {u"000"_s, u"123"_s});
        // Digit sums of 0, 10 and 20 together cover 100 three-digit numbers, leaving 900.
        row("和值尾 0", 3, S::KillTails, {u"0"_s}, true, 900, {u"999"_s},
            {u"000"_s, u"019"_s, u"028"_s, u"550"_s, u"901"_s});
        row("和值 0 and 45", 5, S::KillSums, {u"0"_s, u"45"_s}, true, 99998, {u"00001"_s},
            {u"00000"_s, u"99999"_s});
        row("跨度 0", 2, S::KillSpans, {u"0"_s}, true, 90, {u"01"_s}, {u"00"_s, u"99"_s});
        // With 质 as 1,2,3,5,7, five digits per position give 25 killed pairs, leaving 75.
        row("质合 质质", 2, S::KillZh, {u"质质"_s}, true, 75, {u"24"_s}, {u"23"_s, u"77"_s});
        // Residue-0 digits are 0,3,6,9, so 4^3 = 64 are killed, leaving 936.
        row("012 000", 3, S::Kill012, {u"000"_s}, true, 936, {u"001"_s}, {u"369"_s, u"000"_s});
        // Three-digit 012 patterns are compared sorted. "112" kills 3 placements × 3 residue-1
        // digits × 3² residue-2 digits = 81, so 421 and 742 die along with 124.
        row("012 112 sorted", 3, S::Kill012, {u"112"_s}, true, 919, {u"111"_s},
            {u"124"_s, u"421"_s, u"742"_s});
        // Two-digit patterns keep position order. "10" kills 3 residue-1 digits × 4 residue-0
        // digits = 12, so 01 survives.
        row("二星 012 10", 2, S::Kill012, {u"10"_s}, true, 88, {u"01"_s}, {u"10"_s, u"43"_s});
        // 3 小 × 3 大 = 9 killed, but only in that order, so 70 survives.
        row("二星 大中小 小大", 2, S::KillBms, {u"小大"_s}, true, 91, {u"70"_s}, {u"07"_s, u"29"_s});
        row("奇偶 奇奇奇", 3, S::KillJo, {u"奇奇奇"_s}, true, 875, {u"112"_s}, {u"135"_s});
        // 3^4 = 81 numbers have all digits 7–9, leaving 9919. The number 6999 survives because 6
        // is 中.
        row("大中小 大大大大", 4, S::KillBms, {u"大大大大"_s}, true, 9919, {u"6999"_s}, {u"7899"_s});
        row("定位 千位 0 1", 4, S::KillPosition0, {u"0"_s, u"1"_s}, true, 8000, {u"2000"_s},
            {u"0123"_s, u"1999"_s});
        row("定位 个位 9", 5, S::KillPosition4, {u"9"_s}, true, 90000, {u"99990"_s}, {u"00009"_s});
    }
    // For keep-sets a true tick first clears the set, and an untick works on the default full set.
    // setLabelChecked must return true, so every label in the data must exist in that size's
    // catalog.
    void singleCriterion() {
        QFETCH(int, size);
        QFETCH(int, set);
        QFETCH(QStringList, labels);
        QFETCH(bool, tick);
        QFETCH(int, count);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, killed);

        FilterCriteria c(size);
        const auto s = static_cast<FilterOptionSet>(set);
        if (tick)
            c.clearAll(s);
        for (const QString& l : labels)
            QVERIFY2(c.setLabelChecked(s, l, tick), qPrintable(l));
        const FilterResult r = run(c);
        QCOMPARE(r.count(), count);
        for (const QString& n : kept)
            QVERIFY2(holds(r, n), qPrintable(n));
        for (const QString& n : killed)
            QVERIFY2(!holds(r, n), qPrintable(n));
    }

    // Tokens are split on ASCII and full-width separators, tabs and line breaks. Non-digit tokens,
    // full-width digits and tokens longer than the requested width are dropped. Shorter tokens are
    // zero-padded ("7" becomes "007"), and duplicates keep only their first occurrence.
    void parseCodeList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("mixed separators")
            << u"1 2,3；45、ab 123"_s << 2 << QStringList{u"01"_s, u"02"_s, u"03"_s, u"45"_s};
        QTest::newRow("runs, tabs, lines, duplicates")
            << u"  12,,21\t\r\n12;；，34 "_s << 2 << QStringList{u"12"_s, u"21"_s, u"34"_s};
        QTest::newRow("padded to three")
            << u"7 12 999 1234"_s << 3 << QStringList{u"007"_s, u"012"_s, u"999"_s};
        QTest::newRow("full-width digits dropped") << u"１２ 5"_s << 2 << QStringList{u"05"_s};
        QTest::newRow("empty") << u" ,、 "_s << 4 << QStringList{};
    }
    void parseCodeList() {
        QFETCH(QString, text);
        QFETCH(int, digits);
        QFETCH(QStringList, codes);
        QCOMPARE(FilterMeasures::parseCodeList(text, digits), codes);
    }

    // A code is treated as a digit multiset inside the number, regardless of order. 12013 holds 21
    // and 0113 because it has two 1s, but it lacks 0012 because it has only one 0.
    void containsCode_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("contains");
        for (const char* code : {"12", "21", "11", "013", "0113"})
            QTest::addRow("12013 has %s", code) << u"12013"_s << QString::fromLatin1(code) << true;
        for (const char* code : {"22", "44", "0012"})
            QTest::addRow("12013 lacks %s", code) << u"12013"_s << QString::fromLatin1(code) << false;
        QTest::newRow("needs two 1s") << u"120"_s << u"11"_s << false;
    }
    void containsCode() {
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(bool, contains);
        QCOMPARE(FilterMeasures::containsCode(number, code), contains);
    }

    // 必出两码 11 in three digits keeps numbers with at least two 1s: 3×9+1 = 28. 必出三码 "000 999" keeps
    // either of two sets of 4×9+1 = 37, giving 74. Two 必出 fields must both hold, so at least three
    // 8s in five digits gives 10×81+5×9+1 = 856.
    void compositeCodes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("count"); // -1: not checked
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("killed");
        using F = FilterCodeField;
        // The text parses to 01, 02, 03 and 45, so 010, 301, 204 and 450 die, while 123 survives
        // because 12 is not in the list.
        QTest::newRow("杀两码 mixed separators")
            << 3 << QList<int>{int(F::KillTwo)} << QStringList{u"1 2,3；45、ab 123"_s} << -1
            << QStringList{u"123"_s, u"999"_s, u"111"_s}
            << QStringList{u"010"_s, u"450"_s, u"301"_s, u"204"_s};
        QTest::newRow("杀两码 21") << 3 << QList<int>{int(F::KillTwo)} << QStringList{u"21"_s} << -1
                                   << QStringList{u"111"_s, u"345"_s}
                                   << QStringList{u"120"_s, u"912"_s, u"211"_s};
        QTest::newRow("必出两码 11") << 3 << QList<int>{int(F::MustTwo)} << QStringList{u"11"_s} << 28
                                     << QStringList{u"101"_s, u"111"_s} << QStringList{u"123"_s};
        QTest::newRow("必出两码 00") << 3 << QList<int>{int(F::MustTwo)} << QStringList{u"00"_s} << 28
                                     << QStringList{u"000"_s, u"090"_s} << QStringList{u"551"_s};
        // Both tokens are dropped by parsing, and an empty code list filters nothing, so all 10000
        // stay.
        QTest::newRow("必出两码 garbage imposes nothing")
            << 4 << QList<int>{int(F::MustTwo)} << QStringList{u"abc 123"_s} << 10000 << QStringList{}
            << QStringList{};
        QTest::newRow("杀三码 123") << 4 << QList<int>{int(F::KillThree)} << QStringList{u"123"_s} << -1
                                    << QStringList{u"1224"_s} << QStringList{u"3210"_s, u"1237"_s};
        QTest::newRow("必出三码 000 999")
            << 4 << QList<int>{int(F::MustThree)} << QStringList{u"000 999"_s} << 74
            << QStringList{u"0100"_s, u"9999"_s} << QStringList{u"0099"_s};
        QTest::newRow("杀四码 1234") << 5 << QList<int>{int(F::KillFour)} << QStringList{u"1234"_s} << -1
                                     << QStringList{u"11224"_s}
                                     << QStringList{u"41230"_s, u"12034"_s, u"11234"_s};
        QTest::newRow("必出 88 and 888")
            << 5 << QList<int>{int(F::MustTwo), int(F::MustThree)} << QStringList{u"88"_s, u"888"_s} << 856
            << QStringList{u"80808"_s, u"88888"_s} << QStringList{u"88000"_s};
        // A field wider than the number size has no effect, so all 1000 stay.
        QTest::newRow("three-star ignores a four-digit field")
            << 3 << QList<int>{int(F::KillFour)} << QStringList{u"0000"_s} << 1000 << QStringList{}
            << QStringList{};
    }
    // fields and texts are parallel lists, and a count of −1 skips the count check.
    void compositeCodes() {
        QFETCH(int, size);
        QFETCH(QList<int>, fields);
        QFETCH(QStringList, texts);
        QFETCH(int, count);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, killed);

        FilterCriteria c(size);
        for (int i = 0; i < fields.size(); ++i)
            c.setCodeText(static_cast<FilterCodeField>(fields.at(i)), texts.at(i));
        const FilterResult r = run(c);
        if (count >= 0)
            QCOMPARE(r.count(), count);
        for (const QString& n : kept)
            QVERIFY2(holds(r, n), qPrintable(n));
        for (const QString& n : killed)
            QVERIFY2(!holds(r, n), qPrintable(n));
    }

    // The multiples of 3 up to 87 give exactly thirty values, because 90 to 99 stop at the size
    // cap. Their inverse against the 100-number space is 70 sorted numbers.
    void inverse() {
        std::vector<int> thirty;
        for (int n = 0; n < 100; n += 3)
            if (thirty.size() < 30)
                thirty.push_back(n);
        const FilterResult inv = NumberFilter::inverse(FilterResult(2, thirty));
        QCOMPARE(inv.count(), 70);
        QVERIFY(std::is_sorted(inv.numbers().begin(), inv.numbers().end()));
        for (int n : thirty)
            QVERIFY(!std::binary_search(inv.numbers().begin(), inv.numbers().end(), n));
        QVERIFY(!inv.isGroup());

        // Inverting the whole space leaves an empty list.
        FilterState state(2);
        state.generate();
        state.generateInverse();
        QVERIFY(state.results().isEmpty());

        // A group list inverts against the direct space.
        state.convertToHunxuan();
        // The 45 group numbers are removed as plain numbers from 100, leaving 55. That still
        // contains 10, because the group list holds only 01, and the result returns to direct
        // mode.
        state.generateInverse();
        QCOMPARE(state.results().count(), 55);
        QVERIFY(state.results().texts().contains(u"10"_s));
        QVERIFY(!state.results().isGroup());
    }

    // An empty list is first generated (19 numbers holding a 7) and then inverted, giving 81
    // numbers without any 7.
    void inverseOfEmptyListGeneratesFirst() {
        FilterState state(2);
        state.criteria().clearAll(FilterOptionSet::Danma);
        state.criteria().setLabelChecked(FilterOptionSet::Danma, u"7"_s, true);
        state.generateInverse();
        QCOMPARE(state.results().count(), 81);
        QVERIFY(!state.results().texts().contains(u"71"_s));
    }

    // Before any generation there is nothing to copy, and the five-star hint adds a warning about
    // the 100000-number space.
    void copyAndResultBox() {
        FilterState state(2);
        QVERIFY(!state.copyResult().has_value());
        QCOMPARE(state.resultText(), u"点击「生成号码」按钮生成结果"_s);
        QCOMPARE(state.countText(), u"0 注"_s);
        QCOMPARE(FilterState(5).resultText(),
                 u"点击「生成号码」按钮生成结果\n\n注意：五星共 100000 注，缩水可能需要几秒"_s);

        state.generate();
        auto copy = state.copyResult();
        QVERIFY(copy.has_value());
        QCOMPARE(copy->notice, u"已复制 100 注（直选）"_s);
        QVERIFY(copy->text.startsWith(u"00 01 02 "_s));
        QVERIFY(copy->text.endsWith(u" 98 99"_s));
        // 100 two-character numbers plus 99 single spaces gives 299 characters.
        QCOMPARE(copy->text.size(), 299);
        QCOMPARE(state.resultText(), copy->text);
        QCOMPARE(state.countText(), u"100 注"_s);

        state.convertToHunxuan();
        copy = state.copyResult();
        QCOMPARE(copy->notice, u"已复制 45 注（组选）"_s);
        QCOMPARE(copy->text.split(u' ').size(), 45);
        QVERIFY(copy->text.startsWith(u"01 02 "_s));
    }

    // Reset must restore the constructor's criteria, including 10 ticked 胆码 and 7 ticked types for
    // size 5. It must also clear the result, leave group mode and show the empty hint.
    void resetRestoresInitialState() {
        FilterState state(5);
        const FilterCriteria initial = state.criteria();
        FilterCriteria& c = state.criteria();
        c.clearAll(FilterOptionSet::Types);
        c.clearAll(FilterOptionSet::Danma);
        c.setLabelChecked(FilterOptionSet::Danma, u"3"_s, true);
        c.checkAll(FilterOptionSet::KillSums);
        c.setLabelChecked(FilterOptionSet::KillPosition2, u"4"_s, true);
        c.setLabelChecked(FilterOptionSet::KillBms, u"大大大大大"_s, true);
        c.setCodeText(FilterCodeField::MustFour, u"1234"_s);
        QVERIFY(c != initial);
        state.generate();
        state.convertToHunxuan();

        state.resetAll();
        QCOMPARE(state.criteria(), initial);
        QVERIFY(state.results().isEmpty());
        QVERIFY(!state.results().isGroup());
        QCOMPARE(state.resultText(), FilterCatalog::emptyResultHint(5));
        QCOMPARE(state.criteria().checkedLabels(FilterOptionSet::Danma).size(), 10);
        QCOMPARE(state.criteria().checkedLabels(FilterOptionSet::Types).size(), 7);
    }

    // A request while a list exists still starts a walk on a snapshot of the criteria. Until the
    // walk's result is published, direct calls and further requests are refused and the list stays
    // as it was.
    void waitingStateRefusesActionsUntilPublished() {
        FilterState state(5);
        state.generate();
        state.convertToHunxuan();
        state.criteria().setLabelChecked(FilterOptionSet::KillSpans, u"0"_s, true);
        const FilterRequest request = state.request(FilterAction::Generate);
        QVERIFY(request.accepted && request.walk);
        QVERIFY(state.isGenerating());
        QCOMPARE(state.statusText(), u"正在生成..."_s);
        // Edits after the snapshot do not reach the running walk.
        state.criteria().setLabelChecked(FilterOptionSet::KillSpans, u"1"_s, true);

        // Nothing builds a list over the one to come, neither at once nor as a second walk.
        const FilterResult before = state.results();
        QVERIFY(!state.generate());
        QVERIFY(!state.generateInverse());
        QVERIFY(!state.convertToHunxuan());
        for (FilterAction a : {FilterAction::Generate, FilterAction::Inverse, FilterAction::Group})
            QVERIFY(!state.request(a).accepted);
        QCOMPARE(state.results(), before);

        // The published count 99990 is 100000 minus the 10 span-0 numbers. The span-1 tick made
        // after the snapshot is not applied. Publishing also leaves group mode.
        QVERIFY(state.publishGeneration(request.walk->token, NumberFilter::generate(request.walk->criteria)));
        QVERIFY(!state.isGenerating());
        QVERIFY(state.statusText().isEmpty());
        QVERIFY(!state.results().isGroup());
        QCOMPARE(state.results().count(), 99990);
        // A second publish of the same walk changes nothing.
        QVERIFY(!state.publishGeneration(request.walk->token, FilterResult(5)));
        QCOMPARE(state.results().count(), 99990);
    }

    // Reset invalidates the running walk's token, so its late result is refused. Each new request
    // gets a different token.
    void resetDropsRunningWalk() {
        FilterState state(5);
        state.criteria().clearAll(FilterOptionSet::Danma);
        const FilterRequest old = state.request(FilterAction::Group);
        QVERIFY(old.walk);

        state.resetAll();
        QVERIFY(!state.isGenerating());
        QVERIFY(state.statusText().isEmpty());
        QVERIFY(!state.isCurrentWalk(old.walk->token));
        QVERIFY(!state.publishGeneration(old.walk->token, NumberFilter::generate(old.walk->criteria)));
        QVERIFY(state.results().isEmpty());
        QCOMPARE(state.resultText(), FilterCatalog::emptyResultHint(5));

        // The next walk publishes; the old one arriving late is still dropped.
        const FilterRequest next = state.request(FilterAction::Generate);
        QVERIFY(next.walk && next.walk->token != old.walk->token);
        QVERIFY(!state.publishGeneration(old.walk->token, FilterResult(5, {1, 2, 3})));
        QVERIFY(state.publishGeneration(next.walk->token, NumberFilter::generate(next.walk->criteria)));
        QCOMPARE(state.results().count(), 100000);
    }

    // Only a list that is still grouped carries the "(组选)" suffix. An inverse after grouping gives
    // 55 plain numbers.
    void countTextNamesOnlyGroupLists_data() {
        QTest::addColumn<QList<int>>("actions");
        QTest::addColumn<QString>("text");
        QTest::newRow("空") << QList<int>{} << u"0 注"_s;
        QTest::newRow("直选") << QList<int>{int(FilterAction::Generate)} << u"100 注"_s;
        QTest::newRow("组选") << QList<int>{int(FilterAction::Group)} << u"45 注 (组选)"_s;
        QTest::newRow("组选后反集")
            << QList<int>{int(FilterAction::Group), int(FilterAction::Inverse)} << u"55 注"_s;
    }
    void countTextNamesOnlyGroupLists() {
        QFETCH(QList<int>, actions);
        QFETCH(QString, text);
        FilterState state(2);
        // Actions that start a walk are published at once, and actions without a walk act
        // immediately.
        for (int a : actions) {
            const FilterRequest request = state.request(FilterAction(a));
            if (request.walk)
                QVERIFY(state.publishGeneration(request.walk->token, NumberFilter::generate(request.walk->criteria)));
        }
        QCOMPARE(state.countText(), text);
    }

    void actionWaitingForWalk_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("first");
        // 胆码 7 only: 19 numbers hold a 7.
        QTest::newRow("反集") << int(FilterAction::Inverse) << 81 << false << u"00"_s;
        QTest::newRow("转成组选") << int(FilterAction::Group) << 9 << true << u"07"_s;
        QTest::newRow("生成号码") << int(FilterAction::Generate) << 19 << false << u"07"_s;
    }
    // With an empty list every action starts a walk. 反集 publishes 100−19 = 81. 转成组选 gives the 9
    // multisets holding one 7 (07, 17 … 67, 78, 79). 生成号码 gives 19.
    void actionWaitingForWalk() {
        QFETCH(int, action);
        QFETCH(int, count);
        QFETCH(bool, group);
        QFETCH(QString, first);
        FilterState state(2);
        state.criteria().clearAll(FilterOptionSet::Danma);
        state.criteria().setLabelChecked(FilterOptionSet::Danma, u"7"_s, true);
        const FilterRequest request = state.request(FilterAction(action));
        QVERIFY(request.walk);
        QVERIFY(state.results().isEmpty());
        QVERIFY(state.publishGeneration(request.walk->token, NumberFilter::generate(request.walk->criteria)));
        QCOMPARE(state.results().count(), count);
        QCOMPARE(state.results().isGroup(), group);
        QCOMPARE(state.results().textAt(0), first);

        // With a list in place, 反集 and 转成组选 act at once and start no walk.
        if (FilterAction(action) != FilterAction::Generate) {
            // An inverse on the published list acts at once. For the 81-number list that gives 19,
            // and for the 9-number group list it gives 91.
            const FilterRequest again = state.request(FilterAction::Inverse);
            QVERIFY(again.accepted && !again.walk && !state.isGenerating());
            QCOMPARE(state.results().count(), 100 - count);
        }
    }

    // Two-digit forms switch at width 901, three-digit forms put the result beside from 701 and
    // use two columns from 1101, and four and five digits switch both at 1101.
    void layoutThresholds_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QSize>("box"); // width 0: the full width below
        QTest::newRow("2@900") << 2 << 900 << false << false << QSize(0, 240);
        QTest::newRow("2@901") << 2 << 901 << true << true << QSize(200, 500);
        QTest::newRow("3@700") << 3 << 700 << false << false << QSize(0, 280);
        QTest::newRow("3@701") << 3 << 701 << false << true << QSize(180, 600);
        QTest::newRow("3@1100") << 3 << 1100 << false << true << QSize(180, 600);
        QTest::newRow("3@1101") << 3 << 1101 << true << true << QSize(200, 600);
        QTest::newRow("4@1100") << 4 << 1100 << false << false << QSize(0, 280);
        QTest::newRow("4@1101") << 4 << 1101 << true << true << QSize(200, 600);
        QTest::newRow("5@1100") << 5 << 1100 << false << false << QSize(0, 280);
        QTest::newRow("5@1101") << 5 << 1101 << true << true << QSize(200, 700);
    }
    void layoutThresholds() {
        QFETCH(int, size);
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        QFETCH(bool, beside);
        QFETCH(QSize, box);
        const FilterLayout l = FilterCatalog::layoutFor(size, width);
        QCOMPARE(l.twoColumns, twoColumns);
        QCOMPARE(l.resultBeside, beside);
        QCOMPARE(QSize(l.resultWidth, l.resultHeight), box);
    }

    // Lines hold n numbers with no trailing line break. When n reaches the count the text equals
    // joined(), and an empty result gives an empty string.
    void linesForTheResultView() {
        const FilterResult r(2, {0, 1, 2, 3, 4, 5, 6});
        QCOMPARE(r.joinedLines(3), u"00 01 02\n03 04 05\n06"_s);
        QCOMPARE(r.joinedLines(7), r.joined());
        QCOMPARE(FilterResult(2, {0, 1, 2}).joinedLines(3), u"00 01 02"_s);
        QCOMPARE(FilterResult(5).joinedLines(3), QString());
    }

    // 大中小 has 3^size options, 奇偶 and 质合 have 2^size, and sums run from 0 to 9×size. The 012 set
    // has 9 positional options for two digits, then sorted multisets C(size+2,2): 10, 15 and 21.
    void catalogue_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("optionCounts"); // 012, 大中小, 奇偶, 质合, sums
        QTest::newRow("two") << 2 << QStringList{u"类型选择"_s,   u"胆码选择"_s, u"和值排除"_s, u"012排除"_s,
                                                 u"大中小排除"_s, u"奇偶排除"_s, u"质合排除"_s, u"跨度排除"_s,
                                                 u"和值尾排除"_s, u"定位排除"_s}
                             << QList<int>{9, 9, 4, 4, 19};
        QTest::newRow("three") << 3
                               << QStringList{u"类型选择"_s,
                                              u"胆码选择"_s,
                                              u"和值排除（0-27）"_s,
                                              u"012排除（按排序）"_s,
                                              u"大中小排除（27种）"_s,
                                              u"奇偶排除（8种）"_s,
                                              u"质合排除（8种）"_s,
                                              u"跨度排除"_s,
                                              u"和值尾排除"_s,
                                              u"定位排除"_s,
                                              u"复合杀码（杀两码 / 必出两码）"_s}
                               << QList<int>{10, 27, 8, 8, 28};
        QTest::newRow("four")
            << 4 << QStringList{u"类型选择"_s,         u"胆码选择"_s,         u"和值排除（0-36）"_s,
                                u"跨度排除"_s,         u"和值尾排除"_s,       u"大中小排除（81种）"_s,
                                u"奇偶排除（16种）"_s, u"质合排除（16种）"_s, u"012排除（按排序，15种）"_s,
                                u"定位排除"_s,         u"复合杀码"_s}
            << QList<int>{15, 81, 16, 16, 37};
        QTest::newRow("five") << 5 << QStringList{u"类型选择"_s,         u"胆码选择"_s,
                                                  u"和值排除（0-45）"_s, u"跨度排除"_s,
                                                  u"和值尾排除"_s,       u"大中小排除（243种）"_s,
                                                  u"奇偶排除（32种）"_s, u"质合排除（32种）"_s,
                                                  u"012排除（21种）"_s,  u"定位排除"_s,
                                                  u"复合杀码"_s}
                              << QList<int>{21, 243, 32, 32, 46};
    }
    void catalogue() {
        QFETCH(int, size);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, optionCounts);
        QStringList got;
        for (const FilterSectionInfo& s : FilterCatalog::sections(size))
            got << s.title;
        QCOMPARE(got, titles);
        using S = FilterOptionSet;
        const QList<S> sets = {S::Kill012, S::KillBms, S::KillJo, S::KillZh, S::KillSums};
        for (int i = 0; i < sets.size(); ++i)
            QCOMPARE(FilterCatalog::optionLabels(size, sets.at(i)).size(), optionCounts.at(i));
    }

    // 大中小 labels enumerate with 大 before 中 before 小, 012 labels are sorted multisets in ascending
    // order, and 质合 labels put 质 before 合.
    void catalogueOrders() {
        QCOMPARE(FilterCatalog::optionLabels(3, FilterOptionSet::KillBms).mid(0, 4),
                 (QStringList{u"大大大"_s, u"大大中"_s, u"大大小"_s, u"大中大"_s}));
        QCOMPARE(FilterCatalog::optionLabels(3, FilterOptionSet::KillBms).last(), u"小小小"_s);
        QCOMPARE(FilterCatalog::optionLabels(4, FilterOptionSet::Kill012),
                 (QStringList{u"0000"_s, u"0001"_s, u"0002"_s, u"0011"_s, u"0012"_s, u"0022"_s, u"0111"_s,
                              u"0112"_s, u"0122"_s, u"0222"_s, u"1111"_s, u"1112"_s, u"1122"_s, u"1222"_s,
                              u"2222"_s}));
        QCOMPARE(FilterCatalog::optionLabels(3, FilterOptionSet::KillZh),
                 (QStringList{u"质质质"_s, u"质质合"_s, u"质合质"_s, u"质合合"_s, u"合质质"_s, u"合质合"_s,
                              u"合合质"_s, u"合合合"_s}));
        // For five digits, section 9 is 定位 with one row per position starting at 万位, and section
        // 10 holds the six code fields.
        const QList<FilterSectionInfo> five = FilterCatalog::sections(5);
        QCOMPARE(five.at(9).rows.size(), 5);
        QCOMPARE(five.at(9).rows.at(0).label, u"万位："_s);
        QCOMPARE(five.at(10).codeFields.size(), 6);
        QCOMPARE(five.at(10).codeFields.at(4).label, u"杀四码："_s);
        QCOMPARE(five.at(10).codeFields.at(4).hint, u"号码包含任一四位组合就杀。例：1234"_s);
        QCOMPARE(FilterCatalog::sections(2).size(), 10); // no composite section
        QCOMPARE(FilterCatalog::positionNames(3), (QStringList{u"百位"_s, u"十位"_s, u"个位"_s}));
    }
};

// Runs the suite with a QCoreApplication only. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestFilters)
#include "tst_filters.moc"
