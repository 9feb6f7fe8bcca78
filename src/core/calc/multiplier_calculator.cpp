#include "calc/multiplier_calculator.h"

#include "calc/calc_tables.h"

using namespace Qt::StringLiterals;

namespace {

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

ProfitTab MultiplierCalculator::tab() const {
    return _form.target == ProfitTarget::TotalRate || _form.target == ProfitTarget::SegmentRate
               ? ProfitTab::Rate
               : ProfitTab::Amount;
}

void MultiplierCalculator::chooseTab(ProfitTab tab) {
    if (this->tab() != tab)
        _form.target = tab == ProfitTab::Rate ? ProfitTarget::TotalRate : ProfitTarget::TotalAmount;
}

void MultiplierCalculator::choosePlayType(const QString& label) {
    _form.playType = label;
    _form.prize = QString::number(CalcTables::prizeOf(label, 1980), 'f', 2);
}

void MultiplierCalculator::_fail(const QString& text) {
    _rows.clear();
    _message = u"⚠️ "_s + text;
    _messageIsError = true;
}

MultiplierCalculator::Target MultiplierCalculator::_target() const {
    Target t;
    switch (_form.target) {
    case ProfitTarget::TotalRate:
        t.byRate = true;
        t.before = t.after = numberOrZero(_form.rate) / 100;
        break;
    case ProfitTarget::SegmentRate:
        t.byRate = true;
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
    const CalcTable::BaseInputs base = CalcTable::readBaseInputs(_form.prize, _form.bets, _form.periods);
    if (!base.error.isEmpty())
        return _fail(base.error);
    const double prize = base.prize;
    const int bets = base.bets;
    const int periods = base.periods;
    const std::optional<int> start = CalcTable::readInt(_form.start);
    if (!start || *start <= 0)
        return _fail(u"起始倍数应大于 0"_s);

    const Target target = _target();
    const double unitCost = CalcTables::unitCostOf(_form.unitCost);
    double cumulative = numberOrZero(_form.invested);
    int m = *start;
    _rows.clear();
    for (int k = 1; k <= periods; ++k) {
        const double threshold = k <= target.splitPeriods ? target.before : target.after;
        std::optional<CalcRow> found;
        // Multipliers never fall: each period searches upward from the previous one.
        for (int i = m; i <= kMaxMultiplier && !found; ++i) {
            const double total = cumulative + bets * double(i) * unitCost;
            const double profit = i * prize - total;
            const double rate = total > 0 ? profit / total : 0;
            if ((target.byRate ? rate : profit) >= threshold)
                found = CalcRow{k, double(i), bets * double(i) * unitCost, total, i * prize, profit, rate};
        }
        if (!found) {
            // The rows found so far stay.
            _message =
                u"⚠️ 第 "_s + QString::number(k) +
                u" 期所需倍数过大（>=100000），不适合继续追号。请降低利润目标或增加注数/赔率/期数限制。"_s;
            _messageIsError = true;
            return;
        }
        _rows << *found;
        cumulative = found->cumulative;
        m = int(found->multiplier);
    }
    const CalcRow& last = _rows.last();
    _message = u"✓ 总计 "_s + QString::number(periods) + u" 期，累计投入 "_s +
               CalcTable::amount(last.cumulative) + u" 元，末期中奖 "_s + CalcTable::amount(last.win) +
               u" 元，末期净利润 "_s + CalcTable::amount(last.profit) + u" 元（利率 "_s +
               CalcTable::amount(last.rate * 100) + u"%）"_s;
    _messageIsError = false;
}

void MultiplierCalculator::reset() {
    const MultiplierCalculator fresh;
    const QString playType = _form.playType;
    const QString unitCost = _form.unitCost;
    _form = fresh._form;
    _form.playType = playType;
    _form.unitCost = unitCost;
    _form.prize = QString::number(CalcTables::prizeOf(playType, 1980), 'f', 2);
    _rows.clear();
    _message.clear();
    _messageIsError = false;
}

QStringList MultiplierCalculator::cells(int row) const {
    return CalcTable::cells(_rows.at(row), u"期"_s);
}

std::optional<CalcCopy> MultiplierCalculator::copyTable() const {
    if (_rows.isEmpty())
        return std::nullopt;
    return CalcTable::copy(CalcTable::chaseHeaders(), _rows);
}
