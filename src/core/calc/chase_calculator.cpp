#include "calc/chase_calculator.h"

#include "calc/calc_tables.h"

using namespace Qt::StringLiterals;

namespace {

const QString kDefaultSequence = u"1, 2, 4, 8, 16, 32, 64, 128, 256, 512"_s;

} // namespace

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

QStringList ChaseCalculator::strategyLabels() {
    return {u"平投"_s, u"翻倍"_s, u"等差"_s, u"自定义"_s};
}

void ChaseCalculator::choosePlayType(const QString& label) {
    _form.playType = label;
    _form.prize = QString::number(CalcTables::prizeOf(label, 1980), 'f', 2);
}

void ChaseCalculator::_fail(const QString& text) {
    _rows.clear();
    _message = u"⚠️ "_s + text;
    _messageIsError = true;
}

std::optional<QList<double>> ChaseCalculator::_multipliers(int periods, double start) {
    QList<double> out;
    switch (_form.strategy) {
    case ChaseStrategy::Flat:
        for (int k = 0; k < periods; ++k)
            out << start;
        break;
    case ChaseStrategy::Double:
        for (double m = start; out.size() < periods; m *= 2)
            out << m;
        break;
    case ChaseStrategy::Arithmetic: {
        const double step = CalcTable::readNumber(_form.increment).value_or(1);
        if (step < 0) {
            _fail(u"等差值应 ≥ 0"_s);
            return std::nullopt;
        }
        for (int k = 0; k < periods; ++k)
            out << start + k * step;
        break;
    }
    case ChaseStrategy::Custom: {
        const QStringList parts = CalcTable::splitList(_form.sequence);
        if (parts.isEmpty()) {
            _fail(u"自定义倍数序列为空"_s);
            return std::nullopt;
        }
        for (const QString& part : parts) {
            const std::optional<double> m = CalcTable::readNumber(part);
            if (!m || *m <= 0) {
                _fail(u"自定义倍数解析失败：「"_s + part + u"」"_s);
                return std::nullopt;
            }
            out << *m;
        }
        // Too short: repeat the last value; too long: cut.
        while (out.size() < periods)
            out << out.last();
        out.resize(periods);
        break;
    }
    }
    return out;
}

void ChaseCalculator::calculate() {
    const CalcTable::BaseInputs base = CalcTable::readBaseInputs(_form.prize, _form.bets, _form.periods);
    if (!base.error.isEmpty())
        return _fail(base.error);
    const double prize = base.prize;
    const int bets = base.bets;
    const int periods = base.periods;
    const std::optional<double> start = CalcTable::readNumber(_form.start);
    if (!start || *start <= 0)
        return _fail(u"起始倍数应大于 0"_s);
    const double invested = CalcTable::readNumber(_form.invested).value_or(0);
    const std::optional<QList<double>> multipliers = _multipliers(periods, *start);
    if (!multipliers)
        return;

    const double unitCost = CalcTables::unitCostOf(_form.unitCost);
    double cumulative = invested;
    QList<CalcRow> rows;
    for (int k = 0; k < periods; ++k) {
        const double m = multipliers->at(k);
        CalcRow r;
        r.period = k + 1;
        r.multiplier = m;
        r.cost = bets * m * unitCost;
        cumulative += r.cost;
        r.cumulative = cumulative;
        r.win = prize * m;
        r.profit = r.win - cumulative;
        r.rate = cumulative > 0 ? r.profit / cumulative : 0;
        rows << r;
    }
    _rows = rows;
    const CalcRow& last = _rows.last();
    _message = u"✓ 总计 "_s + QString::number(periods) + u" 期，累计投入 "_s +
               CalcTable::amount(last.cumulative) + u" 元，末期中奖 "_s + CalcTable::amount(last.win) +
               u" 元，末期净利润 "_s + CalcTable::amount(last.profit) + u" 元（利率 "_s +
               CalcTable::amount(last.rate * 100) + u"%）"_s;
    _messageIsError = false;
}

void ChaseCalculator::reset() {
    _rows.clear();
    _message.clear();
    _messageIsError = false;
    _form.prize = QString::number(CalcTables::prizeOf(_form.playType, 1980), 'f', 2);
    _form.bets = u"1"_s;
    _form.periods = u"10"_s;
    _form.start = u"1"_s;
    _form.invested = u"0"_s;
    _form.increment = u"1"_s;
    _form.sequence = kDefaultSequence;
    _form.strategy = ChaseStrategy::Double;
}

QStringList ChaseCalculator::cells(int row) const {
    return CalcTable::cells(_rows.at(row), u"期"_s);
}

std::optional<CalcCopy> ChaseCalculator::copyTable() const {
    if (_rows.isEmpty())
        return std::nullopt;
    return CalcTable::copy(CalcTable::chaseHeaders(), _rows);
}
