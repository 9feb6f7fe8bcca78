/*
 * Holds the 倍投 form as text, turns the chosen profit target into numbers and builds a chase
 * schedule one period at a time. The constructor and reset fill the default texts, and
 * choosePlayType refills the prize from CalcTables at the 1980 rate. calculate reads the form,
 * searches each period's smallest multiplier and stores the rows and a message in _out. rows,
 * cells and copyTable only read what the last calculate or reset left there.
 */
#include "calc/multiplier_calculator.h"

#include "calc/calc_tables.h"

using namespace Qt::StringLiterals;

namespace {

// Unreadable text counts as 0, so an empty target field asks for no profit and an empty invested
// field means nothing spent yet, instead of failing the calculation.
double numberOrZero(const QString& text) {
    return CalcTable::readNumber(text).value_or(0);
}
int intOrZero(const QString& text) {
    return CalcTable::readInt(text).value_or(0);
}

} // namespace

MultiplierCalculator::MultiplierCalculator() {
    _form.playType = u"三星 (满注1000)"_s;
    _form.unitCost = u"2元 (2)"_s;
    _form.prize = u"1980"_s;
    _form.invested = u"0"_s;
    _form.bets = u"1"_s;
    _form.periods = u"10"_s;
    _form.start = u"1"_s;
    _form.rate = u"5"_s;
    _form.rateSplitPeriods = u"5"_s;
    _form.rateBefore = u"5"_s;
    _form.rateAfter = u"3"_s;
    _form.amount = u"100"_s;
    _form.amountSplitPeriods = u"5"_s;
    _form.amountBefore = u"100"_s;
    _form.amountAfter = u"100"_s;
}

CalcDialogTexts MultiplierCalculator::texts() {
    return {
        u"倍投计算器"_s,
        u"基础参数"_s,
        u"盈利目标"_s,
        u"立即计算"_s,
        u"计算结果"_s,
        u"左侧设置参数后点「立即计算」\n生成倍投方案"_s,
        u"使用说明"_s,
        u"1. 选择玩法 → 自动带入 2 元模式 1980 赔率下的单注奖金，可改\n"
        u"2. 设置单注成本（1厘~2元）、注数、期数、起始倍数\n"
        u"3. 选择盈利模式：\n"
        u"   • 全程盈利率：每期保证盈利率不低于设定值\n"
        u"   • 分段盈利率：前 N 期一个利率，之后另一个\n"
        u"   • 全程利润：每期保证利润金额不低于设定值\n"
        u"   • 分段利润：前 N 期一个金额，之后另一个\n"
        u"4. 算法逐期搜索最小倍数，使该期中奖即可达到目标\n"
        u"5. 注：奖金可以手动修改，但派奖以实际平台奖金为准"_s,
        CalcTable::chaseHeaders(),
    };
}

QList<CalcField<MultiplierForm>> MultiplierCalculator::baseFields() {
    return {
        {u"prize"_s, u"单注奖金"_s, u"元"_s, &MultiplierForm::prize},
        {u"invested"_s, u"已经投入"_s, u"元"_s, &MultiplierForm::invested},
        {u"bets"_s, u"投注注数"_s, u"注"_s, &MultiplierForm::bets},
        {u"periods"_s, u"投注期数"_s, u"期"_s, &MultiplierForm::periods},
        {u"start"_s, u"起始倍数"_s, u"倍"_s, &MultiplierForm::start},
    };
}

QString MultiplierCalculator::tabLabel(ProfitTab tab) {
    return tab == ProfitTab::Rate ? u"按利润率计算"_s : u"按利润计算"_s;
}

// Each row pairs a target with its label pieces and the form fields it edits; the rate tab offers
// only the two rate targets and the amount tab only the two amount targets.
QList<ProfitTargetRow> MultiplierCalculator::targetRows(ProfitTab tab) {
    using F = MultiplierForm;
    if (tab == ProfitTab::Rate)
        return {
            {ProfitTarget::TotalRate, {u"全程盈利率"_s, u"  %"_s}, {&F::rate}, {u"全程盈利率"_s}},
            {ProfitTarget::SegmentRate,
             {u"分段盈利率：前"_s, u"期利率"_s, u"%, 之后"_s, u"%"_s},
             {&F::rateSplitPeriods, &F::rateBefore, &F::rateAfter},
             {u"分段期数"_s, u"前段盈利率"_s, u"之后盈利率"_s}},
        };
    return {
        {ProfitTarget::TotalAmount, {u"全程利润"_s, u" 元"_s}, {&F::amount}, {u"全程利润"_s}},
        {ProfitTarget::SegmentAmount,
         {u"分段利润：前"_s, u"期利润"_s, u"元, 之后"_s, u"元"_s},
         {&F::amountSplitPeriods, &F::amountBefore, &F::amountAfter},
         {u"分段期数"_s, u"前段利润"_s, u"之后利润"_s}},
    };
}

// The tab is derived from the target alone, so there is no separate tab state to keep in step.
ProfitTab MultiplierCalculator::tab() const {
    return _form.target == ProfitTarget::TotalRate || _form.target == ProfitTarget::SegmentRate
               ? ProfitTab::Rate
               : ProfitTab::Amount;
}

void MultiplierCalculator::chooseTab(ProfitTab tab) {
    if (this->tab() != tab)
        _form.target = tab == ProfitTab::Rate ? ProfitTarget::TotalRate : ProfitTarget::TotalAmount;
}

// The prize is overwritten even when the player had typed one.
void MultiplierCalculator::choosePlayType(const QString& label) {
    _form.playType = label;
    _form.prize = CalcTables::prizeText(label, 1980);
}

// For the two whole-run targets splitPeriods stays 0, so every period takes `after`, which there
// equals `before`.
MultiplierCalculator::Target MultiplierCalculator::currentTarget() const {
    Target t;
    switch (_form.target) {
    case ProfitTarget::TotalRate:
        t.byRate = true;
        // Percentages become fractions here: a typed 5 becomes 0.05, which is then compared
        // against profit divided by total staked.
        t.before = t.after = numberOrZero(_form.rate) / 100;
        break;
    case ProfitTarget::SegmentRate:
        t.byRate = true;
        // A split of 0, or unreadable text, makes every period use the later value.
        t.splitPeriods = intOrZero(_form.rateSplitPeriods);
        t.before = numberOrZero(_form.rateBefore) / 100;
        t.after = numberOrZero(_form.rateAfter) / 100;
        break;
    case ProfitTarget::TotalAmount:
        t.before = t.after = numberOrZero(_form.amount);
        break;
    case ProfitTarget::SegmentAmount:
        t.splitPeriods = intOrZero(_form.amountSplitPeriods);
        t.before = numberOrZero(_form.amountBefore);
        t.after = numberOrZero(_form.amountAfter);
        break;
    }
    return t;
}

void MultiplierCalculator::calculate() {
    // Prize, bets and periods are read together; the first error text that comes back ends the
    // calculation as the message.
    const CalcTable::BaseInputs base = CalcTable::readBaseInputs(_form.prize, _form.bets, _form.periods);
    if (!base.error.isEmpty())
        return _out.fail(base.error);
    const double prize = base.prize;
    const int bets = base.bets;
    const int periods = base.periods;
    const std::optional<int> start = CalcTable::readInt(_form.start);
    if (!start || *start <= 0)
        return _out.fail(u"起始倍数应大于 0"_s);

    const Target target = currentTarget();
    const double unitCost = CalcTables::unitCostOf(_form.unitCost);
    // Money already spent counts as staked before period 1, so the first period must already
    // recover it.
    double cumulative = numberOrZero(_form.invested);
    int m = *start;
    QList<CalcRow> rows;
    for (int k = 1; k <= periods; ++k) {
        // With split 5, before 5% and after 3%, periods 1 to 5 need 0.05 and period 6 onward needs
        // 0.03.
        const double threshold = k <= target.splitPeriods ? target.before : target.after;
        std::optional<CalcRow> found;
        // Multipliers never fall: each period searches upward from the previous one.
        for (int i = m; i <= kMaxMultiplier && !found; ++i) {
            // With unit cost 2, one bet, nothing invested and a 5% target, i = 1 gives total 2,
            // profit 1980 - 2 = 1978 and rate 989, so period 1 is played at 1x.
            const double total = cumulative + bets * double(i) * unitCost;
            const double profit = i * prize - total;
            // A zero total, as with a zero unit cost and nothing invested, gives rate 0 rather
            // than a division by zero.
            const double rate = total > 0 ? profit / total : 0;
            if ((target.byRate ? rate : profit) >= threshold)
                found = CalcRow{k, double(i), bets * double(i) * unitCost, total, i * prize, profit, rate};
        }
        // No multiplier up to kMaxMultiplier meets this period's target; the message's 100000 is
        // one past that limit.
        if (!found) {
            // The rows found so far stay.
            if (CalcTable::overflows(rows))
                return _out.fail(CalcTable::overflowText());
            _out.rows = rows;
            _out.message =
                u"⚠ 第 "_s + QString::number(k) +
                u" 期所需倍数过大（>=100000），不适合继续追号。请降低利润目标或增加注数/赔率/期数限制。"_s;
            _out.isError = true;
            return;
        }
        rows << *found;
        // The carried total includes every earlier stake, so each later period must win back all
        // of it, which is what pushes the multipliers up.
        cumulative = found->cumulative;
        m = int(found->multiplier);
    }
    // The summary is built from the period count and the last row.
    _out.succeed(rows, CalcTable::periodSummary(periods, rows.last()));
}

// A freshly constructed calculator supplies the defaults; only the play type and unit cost
// survive, and the prize is recomputed for that play type.
void MultiplierCalculator::reset() {
    const MultiplierCalculator fresh;
    const QString playType = _form.playType;
    const QString unitCost = _form.unitCost;
    _form = fresh._form;
    _form.playType = playType;
    _form.unitCost = unitCost;
    _form.prize = CalcTables::prizeText(playType, 1980);
    _out.clear();
}

// `row` must be below rows().size().
QStringList MultiplierCalculator::cells(int row) const {
    return CalcTable::cells(_out.rows.at(row), u"期"_s);
}

// With no rows there is nothing to copy, so the caller gets no copy at all.
std::optional<CalcCopy> MultiplierCalculator::copyTable() const {
    if (_out.rows.isEmpty())
        return std::nullopt;
    return CalcTable::copy(CalcTable::chaseHeaders(), _out.rows);
}
