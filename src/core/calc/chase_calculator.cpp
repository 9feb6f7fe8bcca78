/*
 * Keeps the chase form's texts and the last outcome. calculate checks the base inputs, start
 * multiplier and amount already invested. It gets one multiplier per period from
 * scheduleMultipliers and builds one row per period, with the stake accumulating on top of the
 * invested amount. Every failure becomes an error outcome with no rows. shows picks the strategy
 * fields to display, and reset restores defaults without touching the play type or unit cost.
 */
#include "calc/chase_calculator.h"

#include "calc/calc_tables.h"

using namespace Qt::StringLiterals;

namespace {

const QString kDefaultSequence = u"1, 2, 4, 8, 16, 32, 64, 128, 256, 512"_s;

} // namespace

// strategy keeps the struct default, Double, which is also what reset chooses.
ChaseCalculator::ChaseCalculator() {
    _form.playType = u"三星 (满注1000)"_s;
    _form.unitCost = u"2元 (2)"_s;
    _form.prize = u"1980"_s;
    _form.invested = u"0"_s;
    _form.bets = u"1"_s;
    _form.periods = u"10"_s;
    _form.start = u"1"_s;
    _form.increment = u"1"_s;
    _form.sequence = kDefaultSequence;
}

CalcDialogTexts ChaseCalculator::texts() {
    return {
        u"追号计算器"_s,
        u"基础参数"_s,
        u"倍数策略"_s,
        u"立即计算"_s,
        u"计算结果"_s,
        u"左侧设置参数后点「立即计算」\n生成追号方案"_s,
        u"使用说明"_s,
        u"追号计算器：直接按\"倍数序列\"展开每期投入和盈亏\n\n"
        u"4 种倍数策略：\n"
        u"  1. 平投：每期都用同一倍数\n"
        u"  2. 翻倍：每期翻倍（1, 2, 4, 8...）\n"
        u"  3. 等差：首期起始倍数，每期递增固定值\n"
        u"  4. 自定义：直接填倍数序列（如：1, 2, 4, 8, 16）\n\n"
        u"与「倍投计算器」的区别：\n"
        u"  • 倍投：你定盈利目标，软件反推最小倍数\n"
        u"  • 追号：你定倍数序列，软件算盈亏\n\n"
        u"注：奖金可以手动修改，但派奖以实际平台奖金为准"_s,
        CalcTable::chaseHeaders(),
    };
}

QStringList ChaseCalculator::strategyLabels() {
    return {u"平投"_s, u"翻倍"_s, u"等差"_s, u"自定义"_s};
}

QList<CalcField<ChaseForm>> ChaseCalculator::baseFields() {
    return {
        {u"prize"_s, u"单注奖金"_s, u"元"_s, &ChaseForm::prize},
        {u"invested"_s, u"已经投入"_s, u"元"_s, &ChaseForm::invested},
        {u"bets"_s, u"投注注数"_s, u"注"_s, &ChaseForm::bets},
        {u"periods"_s, u"投注期数"_s, u"期"_s, &ChaseForm::periods},
    };
}

QList<CalcField<ChaseForm>> ChaseCalculator::strategyFields() {
    return {
        {u"start"_s, u"起始倍数"_s, u"倍"_s, &ChaseForm::start},
        {u"increment"_s, u"每期递增"_s, u"倍"_s, &ChaseForm::increment},
        {u"sequence"_s, u"倍数序列（逗号/空格分隔）"_s, QString(), &ChaseForm::sequence, u"1, 2, 4, 8, 16"_s},
    };
}

bool ChaseCalculator::shows(QString ChaseForm::*field) const {
    if (field == &ChaseForm::start)
        return _form.strategy != ChaseStrategy::Custom;
    if (field == &ChaseForm::increment)
        return _form.strategy == ChaseStrategy::Arithmetic;
    if (field == &ChaseForm::sequence)
        return _form.strategy == ChaseStrategy::Custom;
    return true;
}

void ChaseCalculator::choosePlayType(const QString& label) {
    _form.playType = label;
    // An unknown label writes the fallback prize of 1980.
    _form.prize = CalcTables::prizeText(label, 1980);
}

// Returns nullopt only after writing the failure into _out, so calculate simply returns.
std::optional<QList<double>> ChaseCalculator::scheduleMultipliers(int periods, double start) {
    QList<double> out;
    switch (_form.strategy) {
    case ChaseStrategy::Flat:
        for (int k = 0; k < periods; ++k)
            out << start;
        break;
    case ChaseStrategy::Double:
        // Start 1 over 4 periods gives 1, 2, 4, 8; the loop stops on the count, not on the value.
        for (double m = start; out.size() < periods; m *= 2)
            out << m;
        break;
    case ChaseStrategy::Arithmetic: {
        // An unreadable increment counts as 1, and 0 gives flat betting. Start 2 with step 3 over
        // 3 periods gives 2, 5, 8.
        const double step = CalcTable::readNumber(_form.increment).value_or(1);
        if (step < 0) {
            _out.fail(u"等差值应 ≥ 0"_s);
            return std::nullopt;
        }
        for (int k = 0; k < periods; ++k)
            out << start + k * step;
        break;
    }
    case ChaseStrategy::Custom: {
        const QStringList parts = CalcTable::splitList(_form.sequence);
        if (parts.isEmpty()) {
            _out.fail(u"自定义倍数序列为空"_s);
            return std::nullopt;
        }
        for (const QString& part : parts) {
            const std::optional<double> m = CalcTable::readNumber(part);
            // Any unreadable or non-positive piece fails the whole sequence, and the message names
            // that piece.
            if (!m || *m <= 0) {
                _out.fail(u"自定义倍数解析失败：「"_s + part + u"」"_s);
                return std::nullopt;
            }
            out << *m;
        }
        // Too short: repeat the last value; too long: cut.
        while (out.size() < periods)
            out << out.last();
        // "1, 2, 4" over 5 periods becomes 1, 2, 4, 4, 4; over 2 periods it becomes 1, 2.
        out.resize(periods);
        break;
    }
    }
    return out;
}

void ChaseCalculator::calculate() {
    const CalcTable::BaseInputs base = CalcTable::readBaseInputs(_form.prize, _form.bets, _form.periods);
    if (!base.error.isEmpty())
        return _out.fail(base.error);
    const double prize = base.prize;
    const int bets = base.bets;
    const int periods = base.periods;
    const std::optional<double> start = CalcTable::readNumber(_form.start);
    if (!start || *start <= 0)
        return _out.fail(u"起始倍数应大于 0"_s);
    // An empty or unreadable invested amount counts as 0.
    const double invested = CalcTable::readNumber(_form.invested).value_or(0);
    const std::optional<QList<double>> multipliers = scheduleMultipliers(periods, *start);
    if (!multipliers)
        return;

    const double unitCost = CalcTables::unitCostOf(_form.unitCost);
    double cumulative = invested;
    QList<CalcRow> rows;
    // With the defaults (prize 1980, 1 bet at 2 yuan, doubling from 1, nothing invested), period 1
    // costs 2, wins 1980 and earns 1978 at rate 989. Period 2 costs 4 for a total of 6, wins 3960
    // and earns 3954.
    for (int k = 0; k < periods; ++k) {
        const double m = multipliers->at(k);
        CalcRow r;
        r.period = k + 1;
        r.multiplier = m;
        r.cost = bets * m * unitCost;
        cumulative += r.cost;
        r.cumulative = cumulative;
        // The win is the prize times the multiplier, whatever the bet count, while the cost counts
        // every bet.
        r.win = prize * m;
        r.profit = r.win - cumulative;
        // The rate is 0 while nothing has been staked, which avoids dividing by zero.
        r.rate = cumulative > 0 ? r.profit / cumulative : 0;
        rows << r;
    }
    _out.succeed(rows, CalcTable::periodSummary(periods, rows.last()));
}

void ChaseCalculator::reset() {
    _out.clear();
    _form.prize = CalcTables::prizeText(_form.playType, 1980);
    _form.bets = u"1"_s;
    _form.periods = u"10"_s;
    _form.start = u"1"_s;
    _form.invested = u"0"_s;
    _form.increment = u"1"_s;
    _form.sequence = kDefaultSequence;
    _form.strategy = ChaseStrategy::Double;
}

QStringList ChaseCalculator::cells(int row) const {
    // row must be a valid index into rows().
    return CalcTable::cells(_out.rows.at(row), u"期"_s);
}

std::optional<CalcCopy> ChaseCalculator::copyTable() const {
    if (_out.rows.isEmpty())
        return std::nullopt;
    return CalcTable::copy(CalcTable::chaseHeaders(), _out.rows);
}
