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

void WaveCalculator::choosePlayType(const QString& label) {
    _form.playType = label;
    _form.prize = QString::number(CalcTables::prizeOf(label, 198), 'f', 2);
}

void WaveCalculator::_fail(const QString& text) {
    _rows.clear();
    _message = u"⚠️ "_s + text;
    _messageIsError = true;
}

void WaveCalculator::calculate() {
    const std::optional<double> prize = CalcTable::readNumber(_form.prize);
    if (!prize || *prize <= 0)
        return _fail(u"单注奖金应为正数"_s);
    const std::optional<int> bets = CalcTable::readInt(_form.bets);
    if (!bets || *bets <= 0)
        return _fail(u"注数应为正整数"_s);
    const std::optional<int> waves = CalcTable::readInt(_form.waves);
    if (!waves || *waves < 1 || *waves > 50)
        return _fail(u"推波期数应在 1~50 之间"_s);
    const std::optional<double> start = CalcTable::readNumber(_form.start);
    if (!start || *start <= 0)
        return _fail(u"开始倍数应为正数"_s);

    const double unitCost = CalcTables::unitCostOf(_form.unitCost);
    const double principal = *bets * unitCost * *start;
    if (*prize <= principal)
        return _fail(u"单注奖金("_s + CalcTable::shortestDecimal(*prize) + u")≤本金("_s +
                     CalcTable::shortestDecimal(principal) +
                     u")，第1期就亏，无法推波。\n请提高奖金或降低本金/注数/倍数。"_s);

    QList<CalcRow> rows;
    double m = *start;
    for (int k = 1; k <= *waves; ++k) {
        CalcRow r;
        r.period = k;
        r.multiplier = m;
        r.cost = *bets * unitCost * m;
        r.cumulative = principal;
        r.win = *prize * m;
        r.profit = r.win - principal;
        r.rate = r.profit / principal;
        rows << r;
        // Rounded down to cents; the small allowance keeps 1.41 from turning into 1.40 when the
        // quotient lands a hair below it in binary.
        m = std::floor(r.win / principal * 100 + 1e-9) / 100;
    }
    _rows = rows;
    const CalcRow& last = _rows.last();
    const QString n = QString::number(*waves);
    const QString p = CalcTable::amount(principal);
    _message = u"✓ 共 "_s + n + u" 期，本金 "_s + p + u" 元始终不变；若 "_s + n + u" 期连中，末期利润 "_s +
               CalcTable::amount(last.profit) + u" 元，总回报率 "_s + CalcTable::amount(last.rate * 100) +
               u"%。\n（最大风险："_s + p + u" 元，即第1期挂时损失）"_s;
    _messageIsError = false;
}

void WaveCalculator::reset() {
    _rows.clear();
    _message.clear();
    _messageIsError = false;
    _form.prize = QString::number(CalcTables::prizeOf(_form.playType, 198), 'f', 2);
    _form.bets = u"70"_s;
    _form.waves = u"5"_s;
    _form.start = u"1"_s;
    _form.rate = u"10"_s;
    _form.amount = u"100"_s;
    _form.mode = WaveTargetMode::Percent;
}

QStringList WaveCalculator::cells(int row) const {
    return CalcTable::cells(_rows.at(row), u"波"_s);
}

bool WaveCalculator::isBelowTarget(int row) const {
    const CalcRow& r = _rows.at(row);
    if (_form.mode == WaveTargetMode::Fixed)
        return r.profit < CalcTable::readNumber(_form.amount).value_or(0);
    return r.rate < CalcTable::readNumber(_form.rate).value_or(0) / 100;
}

std::optional<CalcCopy> WaveCalculator::copyTable() const {
    if (_rows.isEmpty())
        return std::nullopt;
    return CalcTable::copy(CalcTable::waveHeaders(), _rows);
}
