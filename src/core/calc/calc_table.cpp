/*
 * Gives the calculators their shared number reading, base-input checks, cell and clipboard
 * formatting, and outcome holder. A calculator checks its form with readBaseInputs and builds its
 * rows. It then passes them to CalcOutcome::succeed, which turns rows with any non-finite amount
 * into a failure. cells and copy render the rows that were kept.
 */
#include "calc/calc_table.h"
#include "util/text_pieces.h"

#include "util/text_numbers.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

void CalcOutcome::clear() {
    rows.clear();
    message.clear();
    isError = false;
}

void CalcOutcome::fail(const QString& text) {
    rows.clear();
    message = u"⚠ "_s + text;
    isError = true;
}

// fail clears the previous rows, so an overflowing calculation leaves no table beside its message.
void CalcOutcome::succeed(const QList<CalcRow>& newRows, const QString& text) {
    if (CalcTable::overflows(newRows))
        return fail(CalcTable::overflowText());
    rows = newRows;
    message = text;
    isError = false;
}

namespace CalcTable {

std::optional<double> readNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> readInt(const QString& text) {
    int v = 0;
    if (!TextNumbers::readInt(QStringView(text).trimmed(), v))
        return std::nullopt;
    return v;
}

QStringList splitList(const QString& text) { return TextPieces::split(text); }

BaseInputs readBaseInputs(const QString& prize, const QString& bets, const QString& periods) {
    BaseInputs in;
    const std::optional<double> p = readNumber(prize);
    const std::optional<int> b = readInt(bets);
    const std::optional<int> n = readInt(periods);
    // The first failing check is the only one reported: with prize "0" and bets "x", only the
    // prize error shows. Periods must be 1 to 100, so callers always get at least one row.
    if (!p || *p <= 0)
        in.error = QStringLiteral("单注奖金不能为空或非正数");
    else if (!b || *b <= 0)
        in.error = QStringLiteral("投注注数不能为空或非正数");
    else if (!n || *n < 1 || *n > 100)
        in.error = QStringLiteral("投注期数应在 1~100 之间");
    else
        in = BaseInputs{*p, *b, *n, {}};
    return in;
}

bool overflows(const QList<CalcRow>& rows) {
    for (const CalcRow& r : rows)
        // The rate as shown: a finite fraction can still print as "inf%" once multiplied by 100.
        for (double v : {r.multiplier, r.cost, r.cumulative, r.win, r.profit, r.rate * 100})
            if (!std::isfinite(v))
                return true;
    return false;
}

QString overflowText() {
    return u"金额超出可计算范围，请减小奖金、倍数、注数或期数"_s;
}

QString periodSummary(int periods, const CalcRow& last) {
    return u"✓ 总计 "_s + QString::number(periods) + u" 期，累计投入 "_s + amount(last.cumulative) +
           u" 元，末期中奖 "_s + amount(last.win) + u" 元，末期净利润 "_s + amount(last.profit) + u" 元（利率 "_s +
           amount(last.rate * 100) + u"%）"_s;
}

QString amount(double value) { return TextNumbers::money(value); }

QString multiplier(double value) {
    if (std::isfinite(value) && std::floor(value) == value)
        return QString::number(value, 'f', 0);
    return amount(value);
}

QString rate(double fraction) {
    return amount(fraction * 100) + u"%"_s;
}

QString shortestDecimal(double value) {
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // 3 becomes "3.0" while 0.1 stays "0.1"; non-finite values get no point added.
    if (std::isfinite(value) && !s.contains(u'.'))
        s += u".0"_s;
    return s;
}

QStringList chaseHeaders() {
    return {u"期数"_s, u"倍数"_s, u"当期投入"_s, u"累计投入"_s, u"当期中奖"_s, u"合计利润"_s, u"利润率"_s};
}

QStringList waveHeaders() {
    return {u"波数"_s, u"倍数"_s, u"当期投入"_s, u"累计投入"_s, u"收益"_s, u"利润"_s, u"回报率"_s};
}

QStringList cells(const CalcRow& row, const QString& unit) {
    return {u"第"_s + QString::number(row.period) + unit,
            multiplier(row.multiplier),
            amount(row.cost),
            amount(row.cumulative),
            amount(row.win),
            amount(row.profit),
            rate(row.rate)};
}

CalcCopy copy(const QStringList& headers, const QList<CalcRow>& rows) {
    QString text = headers.join(u'\t') + u'\n';
    for (const CalcRow& r : rows) {
        QStringList line = cells(r, QString());
        // Replaces the first cell with the bare period number, so a pasted row starts with a plain
        // number.
        line[0] = QString::number(r.period);
        text += line.join(u'\t') + u'\n';
    }
    return {text, u"已复制完整表格到剪贴板"_s};
}

} // namespace CalcTable
