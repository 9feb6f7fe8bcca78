#include "calc/calc_table.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isSeparator(QChar ch) {
    return ch.isSpace() || ch == u',' || ch == u';' || ch == u'、' || ch == u'，' || ch == u'；';
}

} // namespace

namespace CalcTable {

std::optional<double> readNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> readInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QStringList splitList(const QString& text) {
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text.at(i)))
            continue;
        if (i > start)
            out << text.mid(start, i - start);
        start = i + 1;
    }
    return out;
}

QString amount(double value) {
    const QString s = QString::number(value, 'f', 2);
    return s == u"-0.00"_s ? u"0.00"_s : s;
}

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
        line[0] = QString::number(r.period);
        text += line.join(u'\t') + u'\n';
    }
    return {text, u"已复制完整表格到剪贴板"_s};
}

} // namespace CalcTable
