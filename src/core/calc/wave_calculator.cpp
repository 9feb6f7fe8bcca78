/*
 * Builds a 推波 schedule in which the first wave's principal is the only money staked and each later
 * multiplier is the last win divided by that principal. The constructor and reset fill the default
 * texts, and choosePlayType refills the prize at the 198 rate. calculate checks the form, refuses
 * when the first win cannot beat the principal, then writes the rows and a summary into _out. The
 * profit target does not shape the rows: isBelowTarget reads it from the form each time it marks a
 * row.
 */
#include "calc/wave_calculator.h"

#include "calc/calc_tables.h"

#include <cmath>

using namespace Qt::StringLiterals;

WaveCalculator::WaveCalculator() {
    _form.playType = u"二星 (满注100)"_s;
    _form.unitCost = u"2元 (2)"_s;
    _form.prize = u"198"_s;
    _form.bets = u"70"_s;
    _form.start = u"1"_s;
    _form.waves = u"5"_s;
    _form.rate = u"10"_s;
    _form.amount = u"100"_s;
}

CalcDialogTexts WaveCalculator::texts() {
    return {
        u"推波计算器"_s,
        u"基础参数"_s,
        u"利润目标（参考线）"_s,
        u"推波计算"_s,
        u"推波方案"_s,
        u"左侧设置参数后点「推波计算」\n生成滚雪球方案"_s,
        u"什么是推波（滚雪球）？"_s,
        u"只有第1期拿真本金投注，之后每期都用「上期赢的钱」再押下去。\n\n"
        u"关键点：\n"
        u"  • 累计投入 = 第1期本金（永远不变）\n"
        u"  • 任意一期挂掉，实际损失只有第1期那笔本金\n"
        u"  • 中得越多，下一期倍数越大，回报率指数级增长\n\n"
        u"示例：2元后二，70注，奖金198元，连中5期\n"
        u"  第1期：本金140  倍数1     收益198    利润58\n"
        u"  第2期：倍数1.41  收益279   利润139\n"
        u"  第3期：倍数1.99  收益394   利润254\n"
        u"  ...继续翻番，但最大风险始终只是 140 元\n\n"
        u"与「倍投/追号」的区别：\n"
        u"  • 倍投/追号：连挂多期，越投越多，希望某期中回本\n"
        u"  • 推波：连中多期，越赢越多，挂一次重置\n\n"
        u"利润目标：\n"
        u"  • 固定利润 X 元：单期利润 < X 时标红警告\n"
        u"  • 百分比利润 X%：单期回报率 < X% 时标红警告"_s,
        CalcTable::waveHeaders(),
    };
}

QList<CalcField<WaveForm>> WaveCalculator::baseFields() {
    return {
        {u"prize"_s, u"单注奖金"_s, u"元"_s, &WaveForm::prize},
        {u"bets"_s, u"投注注数"_s, u"注"_s, &WaveForm::bets},
        {u"start"_s, u"开始倍数"_s, u"倍"_s, &WaveForm::start},
        {u"waves"_s, u"推波期数"_s, u"期"_s, &WaveForm::waves},
    };
}

QList<WaveTargetOption> WaveCalculator::targetOptions() {
    return {
        {WaveTargetMode::Percent, u"百分比利润"_s, &WaveForm::rate, u" %"_s},
        {WaveTargetMode::Fixed, u"固定利润    "_s, &WaveForm::amount, u" 元"_s},
    };
}

QString WaveCalculator::note() {
    return u"推波核心：累计投入永远 = 第1期本金。\n挂了只损失第1期那笔，连中越多倍数越大。"_s;
}

// The prize is overwritten even when the player had typed one.
void WaveCalculator::choosePlayType(const QString& label) {
    _form.playType = label;
    _form.prize = CalcTables::prizeText(label, 198);
}

void WaveCalculator::calculate() {
    const std::optional<double> prize = CalcTable::readNumber(_form.prize);
    if (!prize || *prize <= 0)
        return _out.fail(u"单注奖金应为正数"_s);
    const std::optional<int> bets = CalcTable::readInt(_form.bets);
    if (!bets || *bets <= 0)
        return _out.fail(u"注数应为正整数"_s);
    // Only 1 to 50 waves are accepted; anything outside gives the range message.
    const std::optional<int> waves = CalcTable::readInt(_form.waves);
    if (!waves || *waves < 1 || *waves > 50)
        return _out.fail(u"推波期数应在 1~50 之间"_s);
    // The start is read as a number, not an integer, since later waves run at fractional
    // multipliers anyway.
    const std::optional<double> start = CalcTable::readNumber(_form.start);
    if (!start || *start <= 0)
        return _out.fail(u"开始倍数应为正数"_s);

    const double unitCost = CalcTables::unitCostOf(_form.unitCost);
    // Seventy bets at a unit cost of 2 with start 1 give a principal of 140.
    const double principal = *bets * unitCost * *start;
    // A win that does not exceed the principal would make wave 1 lose money, so there would be
    // nothing to push forward.
    if (*prize <= principal)
        return _out.fail(u"单注奖金("_s + CalcTable::shortestDecimal(*prize) + u")≤本金("_s +
                     CalcTable::shortestDecimal(principal) +
                     u")，第1期就亏，无法推波。\n请提高奖金或降低本金/注数/倍数。"_s);

    QList<CalcRow> rows;
    double m = *start;
    for (int k = 1; k <= *waves; ++k) {
        CalcRow r;
        r.period = k;
        r.multiplier = m;
        r.cost = *bets * unitCost * m;
        // Every row keeps the principal as its cumulative stake, because later stakes are paid
        // from winnings.
        r.cumulative = principal;
        r.win = *prize * m;
        // Profit and rate are measured against the principal, not against this wave's own stake.
        r.profit = r.win - principal;
        r.rate = r.profit / principal;
        rows << r;
        // Rounded down to cents; the small allowance keeps 1.41 from turning into 1.40 when the
        // quotient lands a hair below it in binary.
        m = std::floor(r.win / principal * 100 + 1e-9) / 100;
    }
    // The wave check above guarantees at least one row here.
    const CalcRow& last = rows.last();
    const QString n = QString::number(*waves);
    const QString p = CalcTable::amount(principal);
    _out.succeed(rows, u"✓ 共 "_s + n + u" 期，本金 "_s + p + u" 元始终不变；若 "_s + n +
                           u" 期连中，末期利润 "_s + CalcTable::amount(last.profit) + u" 元，总回报率 "_s +
                           CalcTable::amount(last.rate * 100) + u"%。\n（最大风险："_s + p +
                           u" 元，即第1期挂时损失）"_s);
}

// Play type and unit cost are kept; the prize follows the kept play type and the target mode goes
// back to Percent.
void WaveCalculator::reset() {
    _out.clear();
    _form.prize = CalcTables::prizeText(_form.playType, 198);
    _form.bets = u"70"_s;
    _form.waves = u"5"_s;
    _form.start = u"1"_s;
    _form.rate = u"10"_s;
    _form.amount = u"100"_s;
    _form.mode = WaveTargetMode::Percent;
}

QStringList WaveCalculator::cells(int row) const {
    return CalcTable::cells(_out.rows.at(row), u"波"_s);
}

// An unreadable target counts as 0; in Percent mode the typed percent is divided by 100 to match
// the row's rate fraction.
bool WaveCalculator::isBelowTarget(int row) const {
    const CalcRow& r = _out.rows.at(row);
    if (_form.mode == WaveTargetMode::Fixed)
        return r.profit < CalcTable::readNumber(_form.amount).value_or(0);
    return r.rate < CalcTable::readNumber(_form.rate).value_or(0) / 100;
}

std::optional<CalcCopy> WaveCalculator::copyTable() const {
    if (_out.rows.isEmpty())
        return std::nullopt;
    return CalcTable::copy(CalcTable::waveHeaders(), _out.rows);
}
