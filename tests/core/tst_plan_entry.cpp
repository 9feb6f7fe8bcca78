/*
 * Tests PlanEntryModel, the state behind the plan entry page, and the PlanForm calculations it
 * calls. Models are built per play kind (dingweidan, or direct or group with a digit length) and
 * filled through toggles, quick actions and number text. compute() then fills form.betRows with a
 * per-period multiplier schedule, and submit() turns the page into a PlanRecord or a refusal
 * message. The schedule tests trace the multiplier arithmetic in money, the entry tests pin number
 * reading, duplicate removal and combination picking, and the submit tests pin issue ranges, ids
 * and each refusal.
 */
#include "plans/plan_entry_model.h"
#include "plans/plan_form.h"
#include "util/text_numbers.h"

#include <QTest>

using Ints = QList<int>;
using namespace PlanForm;

namespace {

// Toggling works as a switch, so a digit listed twice for one position would end up unselected.
PlanEntryModel dingweidanWith(const QList<std::pair<int, Ints>>& picks) {
    PlanEntryModel m = PlanEntryModel::dingweidan();
    for (const auto& [pos, digits] : picks)
        for (int d : digits)
            m.toggleDigit(pos, d);
    return m;
}

Ints multipliersOf(const QList<BetRow>& rows) {
    Ints out;
    for (const auto& r : rows)
        out << r.multiplier;
    return out;
}

// Context for submit: the latest issue, the lottery name, 1440 periods a day for issue wrapping,
// and the ms value that plan ids are built from.
PlanEntryModel::PublishContext at(const QString& issue, qint64 ms = 1'700'000'000'000) {
    return {issue, u"腾讯分分彩"_qs, 1440, ms};
}

} // namespace

class TestPlanEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scheduleMultipliers_data();
    void scheduleMultipliers();
    void scheduleMoneyColumns();
    void multiplierGuards_data();
    void multiplierGuards();
    void scheduleRowsBeyondTheOldCap_data();
    void scheduleRowsBeyondTheOldCap();
    void scheduleOutOfRangeIsSaidAndNeverPublished();
    void readNumbers_data();
    void readNumbers();
    void groupRemovalHints_data();
    void groupRemovalHints();
    void positionDigits();
    void comboSelection();
    void submitChecks_data();
    void submitChecks();
    void publishedPlan_data();
    void publishedPlan();
    void unknownLatestIssueIsRefused_data();
    void unknownLatestIssueIsRefused();
    void quickSubmitsGetDistinctIds();
    void summaryTexts_data();
    void summaryTexts();
    void clearAllKeepsFiveStarCombo();
    void digitsTextRoundTrip();
};

// Rows pick digits 0 to n−1 on the first position. With unit cost 2 and odds 1980, one winning
// note pays 19.8. At a 10% rate on five digits, each period needs 19.8m ≥ 1.1 × (spent so far +
// 10m), which gives 2, 4 and 9 after a first period of 1.
void TestPlanEntry::scheduleMultipliers_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("oddsText");
    QTest::addColumn<int>("periods");
    QTest::addColumn<Ints>("expected");
    QTest::newRow("rate 10% on five digits") << 5 << 0 << u"10"_qs << u"1980"_qs << 4 << Ints{1, 2, 4, 9};
    // For fixed profit, 19.8m − (2 + 2m) ≥ 1000 gives 57 in period 2, and then 17.8m ≥ 1116 gives
    // 63.
    QTest::newRow("fixed 1000 on one digit") << 1 << 1 << u"1000"_qs << u"1980"_qs << 3 << Ints{1, 57, 63};
    // Nine digits cost 18 a period, so 19.8m can never cover 1.1 × (18 + 18m), and 99 fills every
    // later period.
    QTest::newRow("nine digits cannot reach the rate") << 9 << 0 << u"10"_qs << u"1980"_qs << 4 << Ints{1, 99, 99, 99};
    // Free mode still starts at 1 and uses the typed multiplier from period 2 on.
    QTest::newRow("free multiplier 5") << 1 << 2 << u"5"_qs << u"1980"_qs << 4 << Ints{1, 5, 5, 5};
    // Unreadable odds and an empty rate fall back to 1980 and 10, giving the same schedule as the
    // first row.
    QTest::newRow("letters as odds compute with 1980") << 5 << 0 << u"10"_qs << u"abc"_qs << 4 << Ints{1, 2, 4, 9};
    QTest::newRow("empty rate computes with 10") << 5 << 0 << QString() << u"1980"_qs << 4 << Ints{1, 2, 4, 9};
    QTest::newRow("one period") << 5 << 0 << u"10"_qs << u"1980"_qs << 1 << Ints{1};
}

void TestPlanEntry::scheduleMultipliers() {
    QFETCH(int, digits);
    QFETCH(int, mode);
    QFETCH(QString, fieldText);
    QFETCH(QString, oddsText);
    QFETCH(int, periods);
    QFETCH(Ints, expected);
    Ints picks;
    for (int d = 0; d < digits; ++d)
        picks << d;
    PlanEntryModel m = dingweidanWith({{0, picks}});
    m.form.profitMode = mode;
    (mode == 0 ? m.form.rateText : mode == 1 ? m.form.fixedProfitText : m.form.freeMultiplierText) = fieldText;
    m.form.oddsText = oddsText;
    m.form.totalPeriods = periods;
    // A nullopt from compute() means no error message; the schedule is then in form.betRows.
    QCOMPARE(m.compute(), std::nullopt);
    QCOMPARE(multipliersOf(m.form.betRows), expected);
}

// Five digits at unit cost 2 cost 10 a period. Profit is reward minus total cost, and the rate is
// profit over total cost in percent: period 4 pays 9 × 19.8 = 178.20 against 160 spent, which is
// 18.20 or 11.38%.
void TestPlanEntry::scheduleMoneyColumns() {
    PlanEntryModel m = dingweidanWith({{0, {1, 2, 3, 4, 5}}});
    m.form.totalPeriods = 4;
    QCOMPARE(m.prize(), 19.8);
    QCOMPARE(m.compute(), std::nullopt);
    QStringList cost, total, reward, profit, rate;
    for (const auto& r : m.form.betRows) {
        cost << TextNumbers::money(r.periodCost);
        total << TextNumbers::money(r.totalCost);
        reward << TextNumbers::money(r.reward);
        profit << TextNumbers::money(r.profit);
        rate << TextNumbers::money(r.profitRate);
    }
    QCOMPARE(cost, (QStringList{u"10.00"_qs, u"20.00"_qs, u"40.00"_qs, u"90.00"_qs}));
    QCOMPARE(total, (QStringList{u"10.00"_qs, u"30.00"_qs, u"70.00"_qs, u"160.00"_qs}));
    QCOMPARE(reward, (QStringList{u"19.80"_qs, u"39.60"_qs, u"79.20"_qs, u"178.20"_qs}));
    QCOMPARE(profit, (QStringList{u"9.80"_qs, u"9.60"_qs, u"9.20"_qs, u"18.20"_qs}));
    QCOMPARE(rate, (QStringList{u"98.00"_qs, u"32.00"_qs, u"13.14"_qs, u"11.38"_qs}));
}

void TestPlanEntry::multiplierGuards_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("odds");
    QTest::addColumn<double>("costBefore");
    QTest::addColumn<qint64>("expected"); // -1: cannot be represented
    // Params: one bet at unit cost 2, so the prize is odds ÷ 100.
    QTest::newRow("rate below -100% is not 0 or negative") << 0 << -150.0 << 1980.0 << 100.0 << qint64(1);
    QTest::newRow("rate of exactly -100%") << 0 << -100.0 << 1980.0 << 100.0 << qint64(1);
    QTest::newRow("negative fixed profit") << 1 << -5000.0 << 1980.0 << 10.0 << qint64(1);
    QTest::newRow("free multiplier 0") << 2 << 0.0 << 1980.0 << 10.0 << qint64(1);
    QTest::newRow("free multiplier negative") << 2 << -7.0 << 1980.0 << 10.0 << qint64(1);
    // Odds of 200 make the prize 2, exactly the cost of a note, so no multiplier can earn
    // anything.
    QTest::newRow("no margin at all") << 1 << 1000.0 << 200.0 << 10.0 << qint64(kUnreachableMultiplier);
    // A target whose multiplier would exceed kMaxMultiplier yields no value, shown here as -1.
    QTest::newRow("beyond what a plan carries") << 1 << 1e11 << 1980.0 << 10.0 << qint64(-1);
    QTest::newRow("largest a plan carries") << 2 << double(kMaxMultiplier) << 1980.0 << 10.0 << kMaxMultiplier;
    QTest::newRow("target beyond the inputs read") << 1 << 1e15 << 1980.0 << 10.0 << qint64(-1);
    // 1008 × 1.1 ÷ 17.6 is 63 exactly, 63.00000000000001 in floating point.
    QTest::newRow("exact where floating point is not") << 0 << 10.0 << 1980.0 << 1008.0 << qint64(63);
}

void TestPlanEntry::multiplierGuards() {
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(double, odds);
    QFETCH(double, costBefore);
    QFETCH(qint64, expected);
    Params p;
    p.profitMode = mode;
    p.odds = odds;
    p.rate = value;
    p.fixedProfit = value;
    p.freeMultiplier = int(value);
    // One bet, a default PrizeRule, the spend before this period, and unit cost 2.
    const auto m = calcMultiplier(p, 1, PrizeRule{}, costBefore, 2);
    QCOMPARE(m.value_or(-1), expected);
}

// Rows check single periods deep into long fixed-profit schedules, where multipliers reach
// hundreds of millions yet stay in range and the profit lands just above the target.
void TestPlanEntry::scheduleRowsBeyondTheOldCap_data() {
    QTest::addColumn<int>("unitCostIndex");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("oddsText");
    QTest::addColumn<QString>("fixedText");
    QTest::addColumn<int>("periods");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<QString>("profit");
    QTest::newRow("6 注 2元 1960 固定 5000, 第 8 期") << 7 << 6 << u"1960"_qs << u"5000"_qs << 10 << 8 << 194154
                                                  << u"5006.40"_qs;
    QTest::newRow("6 注 2元 1960 固定 5000, 第 10 期") << 7 << 6 << u"1960"_qs << u"5000"_qs << 10 << 10 << 1291312
                                                   << u"5003.20"_qs;
    QTest::newRow("6 注 第 17 期, the last a plan carries") << 7 << 6 << u"1960"_qs << u"5000"_qs << 17 << 17
                                                         << 979779962 << u"5007.20"_qs;
    QTest::newRow("1 注 1厘 1980 固定 1000, 第 2 期") << 0 << 1 << u"1980"_qs << u"1000"_qs << 2 << 2 << 112360
                                                  << u"1000.00"_qs;
}

void TestPlanEntry::scheduleRowsBeyondTheOldCap() {
    QFETCH(int, unitCostIndex);
    QFETCH(int, digits);
    QFETCH(QString, oddsText);
    QFETCH(QString, fixedText);
    QFETCH(int, periods);
    QFETCH(int, period);
    QFETCH(int, multiplier);
    QFETCH(QString, profit);
    Ints picks;
    for (int d = 0; d < digits; ++d)
        picks << d;
    PlanEntryModel m = dingweidanWith({{0, picks}});
    m.form.unitCostIndex = unitCostIndex;
    m.form.oddsText = oddsText;
    m.form.profitMode = FixedMode;
    m.form.fixedProfitText = fixedText;
    m.form.totalPeriods = periods;
    QCOMPARE(m.compute(), std::nullopt);
    // Periods count from 1, while rows count from 0.
    const BetRow& r = m.form.betRows.at(period - 1);
    QVERIFY(!r.outOfRange);
    QCOMPARE(r.multiplier, multiplier);
    QCOMPARE(TextNumbers::money(r.profit), profit);
}

// With 50 periods the multipliers exceed what a plan can carry from period 18 on. compute() still
// fills all 50 rows, flags the tail and returns the message, and submit() refuses with the same
// text.
void TestPlanEntry::scheduleOutOfRangeIsSaidAndNeverPublished() {
    PlanEntryModel m = dingweidanWith({{0, {0, 1, 2, 3, 4, 5}}});
    m.form.oddsText = u"1960"_qs;
    m.form.profitMode = FixedMode;
    m.form.fixedProfitText = u"5000"_qs;
    m.form.totalPeriods = 50;
    const QString message = u"第 18 期起倍数或金额超出可计算范围，请降低目标收益或减少期数"_qs;
    QCOMPARE(m.compute(), std::optional<QString>(message));
    QCOMPARE(firstOutOfRange(m.form.betRows), std::optional<int>(18));
    QCOMPARE(m.form.betRows.size(), 50);
    // mid(17) starts at the 18th row.
    for (const BetRow& r : m.form.betRows.mid(17))
        QVERIFY(r.outOfRange);
    const auto outcome = m.submit(at(u"20260521-0957"_qs));
    QVERIFY(!outcome.plan);
    QCOMPARE(outcome.message, message);

    // Back within range, the same page publishes.
    m.form.totalPeriods = 17;
    const auto published = m.submit(at(u"20260521-0957"_qs));
    QVERIFY(published.plan);
    QCOMPARE(published.plan->multipliers.last(), 979779962);
}

// Pieces split on spaces, tabs, newlines, ASCII and full-width commas and semicolons, and the
// enumeration comma. Shorter pieces are left-padded with zeros and repeats dropped; longer pieces,
// or pieces not made of digits, are reported as bad.
void TestPlanEntry::readNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QStringList>("valid");
    QTest::addColumn<QStringList>("bad");
    QTest::newRow("two-star pads and dedups") << u"5 05 123 1a"_qs << 2 << false << QStringList{u"05"_qs}
                                              << QStringList{u"123"_qs, u"1a"_qs};
    QTest::newRow("three-star full-width commas") << u"7，12，345"_qs << 3 << false
                                                  << QStringList{u"007"_qs, u"012"_qs, u"345"_qs} << QStringList{};
    QTest::newRow("every separator") << u" 01\t02\n03,04;05、06；07 "_qs << 2 << false
                                     << QStringList{u"01"_qs, u"02"_qs, u"03"_qs, u"04"_qs, u"05"_qs, u"06"_qs, u"07"_qs}
                                     << QStringList{};
    QTest::newRow("blank text") << u" \n\t "_qs << 2 << false << QStringList{} << QStringList{};
    QTest::newRow("full-width digits are read as digits") << u"０５ １２３"_qs << 3 << false
                                                          << QStringList{u"005"_qs, u"123"_qs} << QStringList{};
    QTest::newRow("other scripts' digits are not") << u"٣٤"_qs << 2 << false << QStringList{} << QStringList{u"٣٤"_qs};
    QTest::newRow("signs are not digits") << u"-1 +2"_qs << 2 << false << QStringList{}
                                          << QStringList{u"-1"_qs, u"+2"_qs};
    // Group mode also drops pairs (33) and reversals of an earlier number (21 after 12). In
    // three-star groups it drops triples (111) and permutations (321 after 123).
    QTest::newRow("two-star group") << u"12 21 33 5 123"_qs << 2 << true << QStringList{u"12"_qs, u"05"_qs}
                                    << QStringList{u"123"_qs};
    QTest::newRow("three-star group") << u"123 321 111 7 1234"_qs << 3 << true << QStringList{u"123"_qs, u"007"_qs}
                                      << QStringList{u"1234"_qs};
}

void TestPlanEntry::readNumbers() {
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(bool, group);
    QFETCH(QStringList, valid);
    QFETCH(QStringList, bad);
    const NumberReading r = PlanEntryModel::readNumbers(text, length, group);
    QCOMPARE(r.valid, valid);
    QCOMPARE(r.bad, bad);
}

// The hint counts what group mode removed; when nothing is removed there is no hint.
void TestPlanEntry::groupRemovalHints_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("pair and reversal") << 2 << u"12, 21, 33, 5, 123"_qs << u"剔除 1 个对子号，剔除 1 个反转重复号"_qs;
    QTest::newRow("triple and permutation") << 3 << u"123 321 111 7 1234"_qs << u"剔除 1 个豹子号，剔除 1 个排列重复号"_qs;
    QTest::newRow("duplicates only") << 3 << u"123 231 312"_qs << u"剔除 2 个排列重复号"_qs;
    QTest::newRow("nothing removed") << 2 << u"12 34"_qs << QString();
}

void TestPlanEntry::groupRemovalHints() {
    QFETCH(int, length);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    PlanEntryModel m = PlanEntryModel::group(length);
    m.setNumberText(text);
    QCOMPARE(m.removalHint().value_or(QString()), hint);
    QVERIFY(!m.formatError()); // reported only on submit
    m.parseNumbers(true);
    // Bad pieces exist only where a piece is longer than the length: 123 on a two-star page, 1234
    // on a three-star page.
    const bool hasBad = (length == 2 && text.contains(u"123"_qs)) || text.contains(u"1234"_qs);
    QCOMPARE(m.formatError().has_value(), hasBad);
}

// Each selected digit on each position is one bet, so three digits cost 3 × 2 = 6.00 a period.
void TestPlanEntry::positionDigits() {
    PlanEntryModel m = dingweidanWith({{0, {3, 5}}, {4, {0}}});
    QCOMPARE(m.bets(), 3);
    QCOMPARE(m.summary().at(1).text, u"单期成本：6.00 元"_qs);
    QCOMPARE(m.selectedNumbers(), (QMap<int, Ints>{{0, {3, 5}}, {4, {0}}}));

    m.toggleDigit(0, 3); // a second tap removes
    QCOMPARE(m.positionDigits()[0], Ints{5});

    m = dingweidanWith({{1, {1, 2, 3}}});
    // Invert swaps selected and unselected digits, so on an empty position it selects all ten.
    m.quickAction(1, PlanEntryModel::Invert);
    QCOMPARE(m.positionDigits()[1], (Ints{0, 4, 5, 6, 7, 8, 9}));
    m.quickAction(2, PlanEntryModel::Invert);
    QCOMPARE(m.positionDigits()[2].size(), 10);
    m.quickAction(1, PlanEntryModel::Clear);
    QVERIFY(m.positionDigits()[1].isEmpty());

    m = PlanEntryModel::dingweidan();
    m.quickAction(0, PlanEntryModel::All);
    m.quickAction(4, PlanEntryModel::All);
    // Ten digits on each of two positions make 20 bets.
    QCOMPARE(m.bets(), 20);
    QCOMPARE(m.compute(), std::nullopt);
    QVERIFY(!m.form.betRows.isEmpty());
    // clearAll also drops the computed schedule.
    m.clearAll();
    QCOMPARE(m.bets(), 0);
    QVERIFY(m.form.betRows.isEmpty());
}

// Two-star direct offers the ten position pairs. Invert selects the eight not picked, and a combo
// picked again after removal moves to the end of the selection order.
void TestPlanEntry::comboSelection() {
    PlanEntryModel two = PlanEntryModel::direct(2);
    QCOMPARE(two.combos().size(), 10);
    QVERIFY(two.showsComboButtons());
    two.toggleCombo(1); // 万百
    two.toggleCombo(5); // 千十
    two.invertCombos();
    QCOMPARE(two.selectedCombos(), (Ints{0, 2, 3, 4, 6, 7, 8, 9}));
    two.toggleCombo(0);
    two.toggleCombo(0); // selected again goes to the end
    QCOMPARE(two.selectedCombos().last(), 0);

    QStringList four;
    const PlanEntryModel fourStars = PlanEntryModel::direct(4);
    for (const auto& c : fourStars.combos())
        four << c.label;
    QCOMPARE(four, (QStringList{u"万千百十(前四)"_qs, u"万千百个"_qs, u"万千十个"_qs, u"万百十个"_qs, u"千百十个(后四)"_qs}));
    // Only the three-star heading shows the combination count; the two-star heading does not.
    QCOMPARE(PlanEntryModel::direct(3).comboHeading(), u"位置组合（10 种）："_qs);
    QCOMPARE(PlanEntryModel::direct(2).comboHeading(), u"位置组合："_qs);
    // Five-star has a single combination and shows no buttons.
    QVERIFY(!PlanEntryModel::direct(5).showsComboButtons());
    QVERIFY(PlanEntryModel::direct(4).showsComboButtons());
    QVERIFY(PlanEntryModel::group(3).showsComboButtons());
    QCOMPARE(PlanEntryModel::direct(3).inputHint(),
             u"输入3位数号码，用空格、逗号或换行分隔。\n例如: 000 001 002 003 004 005"_qs);
}

// Each row is a page that submit() must refuse, with the exact message. The two-star direct page
// words its bad-piece message differently from the three-star and group pages.
void TestPlanEntry::submitChecks_data() {
    QTest::addColumn<int>("kind"); // 0 dingweidan, 1 direct, 2 group
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pickCombo");
    QTest::addColumn<QString>("message");
    QTest::newRow("dingweidan without digits") << 0 << 1 << QString() << false << u"请至少在每个参与的位上选择一个号码"_qs;
    QTest::newRow("two-star bad piece") << 1 << 2 << u"12 123"_qs << true
                                        << u"计划内容中存在位数不符合的号码，请重新输入！\n存在位数不符的号码: 123"_qs;
    QTest::newRow("star page bad piece") << 1 << 3 << u"123 12a"_qs << true
                                         << u"计划内容中存在位数不符合的号码: 存在位数不符的号码: 12a"_qs;
    QTest::newRow("group bad piece") << 2 << 2 << u"12 1x"_qs << true
                                     << u"计划内容中存在位数不符合的号码: 存在位数不符的号码: 1x"_qs;
    QTest::newRow("no numbers") << 1 << 2 << u"  "_qs << true << u"请输入号码"_qs;
    // Numbers removed as pairs leave nothing valid, which reads as no input.
    QTest::newRow("only removed numbers") << 2 << 2 << u"11 22"_qs << true << u"请输入号码"_qs;
    QTest::newRow("no combination") << 1 << 3 << u"123"_qs << false << u"请至少选择一个位置组合"_qs;
}

void TestPlanEntry::submitChecks() {
    QFETCH(int, kind);
    QFETCH(int, length);
    QFETCH(QString, text);
    QFETCH(bool, pickCombo);
    QFETCH(QString, message);
    PlanEntryModel m = kind == 0 ? PlanEntryModel::dingweidan()
                       : kind == 1 ? PlanEntryModel::direct(length)
                                   : PlanEntryModel::group(length);
    if (kind != 0) {
        m.setNumberText(text);
        if (pickCombo)
            m.toggleCombo(0);
    }
    // A well-formed latest issue is supplied, so only the page content can cause the refusal.
    const auto out = m.submit(at(u"20260521-0957"_qs));
    QVERIFY(!out.plan);
    QCOMPARE(out.message, message);
}

// Issues run from the one after the latest for the given number of periods. With 1440 a day, 1439
// is followed by 1440 and then the next day's 0001 and 0002.
void TestPlanEntry::publishedPlan_data() {
    QTest::addColumn<QString>("latest");
    QTest::addColumn<int>("periods");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("same day") << u"20260521-0957"_qs << 3 << u"20260521-0958"_qs << u"20260521-0960"_qs;
    QTest::newRow("across midnight") << u"20260521-1439"_qs << 3 << u"20260521-1440"_qs << u"20260522-0002"_qs;
}

void TestPlanEntry::publishedPlan() {
    QFETCH(QString, latest);
    QFETCH(int, periods);
    QFETCH(QString, start);
    QFETCH(QString, end);

    // Three bets over two positions, submitted without calling compute() first.
    PlanEntryModel ding = dingweidanWith({{0, {3, 5}}, {4, {0}}});
    ding.form.totalPeriods = periods;
    auto out = ding.submit(at(latest));
    QVERIFY(out.plan);
    QCOMPARE(out.message, u"计划已提交: "_qs + start + u"~"_qs + end + u" 3注"_qs);
    QCOMPARE(out.plan->playType, u"定位胆"_qs);
    QCOMPARE(out.plan->startIssue, start);
    QCOMPARE(out.plan->endIssue, end);
    QCOMPARE(out.plan->totalPeriods, periods);
    QCOMPARE(out.plan->totalBets, 3);
    QCOMPARE(out.plan->selectedNumbers, (QMap<int, Ints>{{0, {3, 5}}, {4, {0}}}));
    QCOMPARE(out.plan->multipliers.size(), periods); // computed on submit, without a prior compute
    QCOMPARE(out.plan->unitCost, 2.0);
    QCOMPARE(out.plan->odds, 1980.0);
    QVERIFY(out.plan->extraCombos.isEmpty());

    PlanEntryModel group = PlanEntryModel::group(3);
    // Group numbers are stored in sorted digit order, so 321 becomes 123 and the plan lists the
    // numbers sorted; 111 is dropped as a triple.
    group.setNumberText(u"321 111 7"_qs);
    group.toggleCombo(9); // 百十个(后三)
    group.toggleCombo(0); // 万千百(前三)
    group.form.totalPeriods = periods;
    out = group.submit(at(latest));
    QVERIFY(out.plan);
    QCOMPARE(out.plan->playType, u"三星混选"_qs);
    QCOMPARE(out.plan->singleStyleNumbers, (QStringList{u"007"_qs, u"123"_qs}));
    // Extra combos keep the order they were picked in, not index order, so combo 9 comes before
    // combo 0.
    QCOMPARE(out.plan->extraCombos, (QList<Ints>{{2, 3, 4}, {0, 1, 2}}));
    // Two numbers on two combinations make 4 bets.
    QCOMPARE(out.plan->totalBets, 4);
    QVERIFY(out.plan->selectedNumbers.isEmpty());

    PlanEntryModel direct = PlanEntryModel::direct(2);
    // Direct numbers are deduplicated and sorted; free mode starts at 1 and then uses 3.
    direct.setNumberText(u"31 07 31"_qs);
    direct.toggleCombo(0);
    direct.form.profitMode = FreeMode;
    direct.form.freeMultiplierText = u"3"_qs;
    direct.form.totalPeriods = periods;
    out = direct.submit(at(latest));
    QVERIFY(out.plan);
    QCOMPARE(out.plan->playType, u"二星直选"_qs);
    QCOMPARE(out.plan->singleStyleNumbers, (QStringList{u"07"_qs, u"31"_qs}));
    Ints expected(periods, 3);
    expected[0] = 1;
    QCOMPARE(out.plan->multipliers, expected);
}

// A latest issue that is missing or not in issue form blocks publishing, because no start issue
// can follow it.
void TestPlanEntry::unknownLatestIssueIsRefused_data() {
    QTest::addColumn<QString>("latest");
    QTest::newRow("not drawn yet") << u"----"_qs;
    QTest::newRow("empty") << QString();
    QTest::newRow("garbage") << u"abc-xyz"_qs;
}

void TestPlanEntry::unknownLatestIssueIsRefused() {
    QFETCH(QString, latest);
    PlanEntryModel m = dingweidanWith({{0, {1}}});
    const auto out = m.submit(at(latest));
    QVERIFY(!out.plan);
    QCOMPARE(out.message, u"最新期号未知，请等开奖数据更新后再提交计划"_qs);
}

// Two submits in the same millisecond must still get different ids; the first takes the plain id
// for that time.
void TestPlanEntry::quickSubmitsGetDistinctIds() {
    PlanEntryModel m = dingweidanWith({{0, {1}}});
    const qint64 sameMs = 1'800'000'000'000;
    const auto a = m.submit(at(u"20260521-0957"_qs, sameMs));
    const auto b = m.submit(at(u"20260521-0957"_qs, sameMs));
    QVERIFY(a.plan && b.plan);
    QVERIFY(a.plan->id != b.plan->id);
    QCOMPARE(a.plan->id, PlanRecord::newId(sameMs));
}

// Index 7 is the 2-unit cost and index 6 the 1-unit cost, and the group prizes halve with it.
void TestPlanEntry::summaryTexts_data() {
    QTest::addColumn<int>("unitCostIndex");
    QTest::addColumn<QString>("prizes");
    QTest::newRow("2 yuan") << 7 << u"组六奖金 330.00 / 组三奖金 660.00"_qs;
    QTest::newRow("1 yuan") << 6 << u"组六奖金 165.00 / 组三奖金 330.00"_qs;
}

void TestPlanEntry::summaryTexts() {
    QFETCH(int, unitCostIndex);
    QFETCH(QString, prizes);
    PlanEntryModel m = PlanEntryModel::group(3);
    m.form.unitCostIndex = unitCostIndex;
    // 111 is dropped as a triple, leaving 5 valid numbers, and on 3 combinations that makes 15
    // bets.
    m.setNumberText(u"012 013 111 014 015 016"_qs);
    for (int i : {0, 1, 2})
        m.toggleCombo(i);
    QStringList texts;
    for (const auto& p : m.summary())
        texts << p.text;
    QCOMPARE(texts.at(0), u"我的号码：15 注"_qs);
    QCOMPARE(texts.at(2), u"已选 3 个位置组合"_qs);
    QCOMPARE(texts.at(3), u"有效号码 5 个"_qs);
    QCOMPARE(texts.at(4), prizes);
    QCOMPARE(texts.at(5), u"提示: 剔除 1 个豹子号"_qs);
    // The removal hint is given the Hint tone.
    QCOMPARE(m.summary().at(5).tone, SummaryPart::Hint);
}

// Five-star direct starts with its single combination selected, and clearAll keeps it. Only an
// explicit toggle removes it, after which submit refuses.
void TestPlanEntry::clearAllKeepsFiveStarCombo() {
    PlanEntryModel five = PlanEntryModel::direct(5);
    QCOMPARE(five.selectedCombos(), Ints{0});
    QCOMPARE(five.combos().first().label, u"万千百十个(全五)"_qs);
    five.setNumberText(u"12345"_qs);
    five.clearAll();
    QCOMPARE(five.selectedCombos(), Ints{0});
    QVERIFY(five.validNumbers().isEmpty());
    five.toggleCombo(0);
    five.setNumberText(u"12345"_qs);
    QCOMPARE(five.submit(at(u"20260521-0957"_qs)).message, u"请至少选择一个位置组合"_qs);
}

// digitsText writes one line per position that has picks. applyDigitsText reads that form back and
// returns false on anything else.
void TestPlanEntry::digitsTextRoundTrip() {
    const PlanEntryModel m = dingweidanWith({{0, {3, 5}}, {4, {0}}});
    QCOMPARE(m.digitsText(), u"万位: 3 5\n个位: 0"_qs);
    PlanEntryModel other = PlanEntryModel::dingweidan();
    QVERIFY(other.applyDigitsText(m.digitsText()));
    QCOMPARE(other.selectedNumbers(), m.selectedNumbers());
    QVERIFY(!other.applyDigitsText(u"hello 123"_qs));
    QCOMPARE(other.selectedNumbers(), m.selectedNumbers()); // unrecognised text changes nothing
}

QTEST_GUILESS_MAIN(TestPlanEntry)
#include "tst_plan_entry.moc"
