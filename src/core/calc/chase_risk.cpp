/*
 * Turns a chase table's rows into risk figures from a per-period win probability, which is kept as
 * typed text. For each row it gives the chance of having won by that period and the stake at risk,
 * plus a summary with the expected profit. The text follows the play type and bet count until the
 * player edits it. evaluate must run again after the rows or the text change, because cells,
 * summaryText and extendCopy only read what it stored.
 */
#include "calc/chase_risk.h"

#include "calc/calc_tables.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFallbackFullBets = 1000; // as the prize falls back to 三星's

} // namespace

ChaseRisk::ChaseRisk() : _text(defaultProbabilityText(QString(), u"1"_s)) {}

// 5 bets on a 1000-bet play give "5/1000", and bets at or above the full count give "1".
// Unreadable or non-positive bets count as 1.
QString ChaseRisk::defaultProbabilityText(const QString& playType, const QString& bets) {
    const int full = CalcTables::fullBetsOf(playType, kFallbackFullBets);
    const std::optional<int> b = CalcTable::readInt(bets);
    const int count = b && *b > 0 ? *b : 1;
    if (count >= full)
        return u"1"_s;
    return QString::number(count) + u'/' + QString::number(full);
}

// Accepts a decimal, or "a/b" with b > 0 split at the first slash. The result must lie in (0, 1],
// and the test !(*p > 0) also rejects NaN. "1/1000" gives 0.001, while "2/1" and "1/2/3" give
// nothing.
std::optional<double> ChaseRisk::readProbability(const QString& text) {
    const QString t = text.trimmed();
    std::optional<double> p;
    const qsizetype slash = t.indexOf(u'/');
    if (slash < 0) {
        p = CalcTable::readNumber(t);
    } else {
        const std::optional<double> num = CalcTable::readNumber(t.left(slash));
        const std::optional<double> den = CalcTable::readNumber(t.mid(slash + 1));
        if (num && den && *den > 0)
            p = *num / *den;
    }
    if (!p || !(*p > 0) || *p > 1)
        return std::nullopt;
    return p;
}

QString ChaseRisk::probabilityError() {
    return u"每期中奖概率应大于 0 且不超过 1，例如 1/1000 或 0.001"_s;
}

void ChaseRisk::setProbabilityText(const QString& text) {
    _text = text;
    _edited = true;
}

// Once the player has typed a text, changes of play type or bets leave it alone until reset.
void ChaseRisk::follow(const QString& playType, const QString& bets) {
    if (!_edited)
        _text = defaultProbabilityText(playType, bets);
}

void ChaseRisk::reset(const QString& playType, const QString& bets) {
    _edited = false;
    follow(playType, bets);
}

QList<ChaseRiskRow> ChaseRisk::riskRows(const QList<CalcRow>& rows, double p) {
    QList<ChaseRiskRow> out;
    out.reserve(rows.size());
    double noWinYet = 1.0;
    for (const CalcRow& r : rows) {
        // With p = 0.5, the chance of having won by each of three periods is 0.5, 0.75 and 0.875.
        noWinYet *= 1.0 - p;
        out.append({1.0 - noWinYet, r.cumulative});
    }
    return out;
}

ChaseRiskSummary ChaseRisk::summarize(const QList<CalcRow>& rows, double p) {
    ChaseRiskSummary s;
    if (rows.isEmpty())
        return s;
    // The first win in period k has probability p (1 − p)^(k − 1) and ends the chase with that
    // row's profit; with no win the whole schedule's stake is lost.
    double noWinYet = 1.0;
    for (const CalcRow& r : rows) {
        s.expectedProfit += noWinYet * p * r.profit;
        noWinYet *= 1.0 - p;
    }
    // With p = 0.5 over two doubling rows (profits 1978 and 3954, final stake 6), the expected
    // profit is 989 + 988.5 − 1.5 = 1976 and loseAll is 0.25.
    s.loseAll = noWinYet;
    s.expectedProfit -= noWinYet * rows.last().cumulative;
    s.largestStake = rows.last().cumulative;
    return s;
}

void ChaseRisk::evaluate(const QList<CalcRow>& rows) {
    // Clears the earlier results first, so an empty table or a bad probability never leaves stale
    // figures.
    _rows.clear();
    _summary.reset();
    _error.reset();
    if (rows.isEmpty())
        return;
    const std::optional<double> p = readProbability(_text);
    if (!p) {
        _error = probabilityError();
        return;
    }
    _rows = riskRows(rows, *p);
    _summary = summarize(rows, *p);
}

QStringList ChaseRisk::headers() {
    return {u"已中概率"_s, u"风险金额"_s};
}

QStringList ChaseRisk::cells(int row) const {
    // An out-of-range row gives two empty cells, which keeps every extended copy line the same
    // width.
    if (row < 0 || row >= _rows.size())
        return {QString(), QString()};
    const ChaseRiskRow& r = _rows.at(row);
    return {CalcTable::rate(r.wonBy), CalcTable::amount(r.atRisk)};
}

QString ChaseRisk::summaryText() const {
    if (_error)
        return u"⚠ "_s + *_error;
    if (!_summary)
        return QString();
    return u"整轮全挂概率 "_s + CalcTable::rate(_summary->loseAll) + u" · 期望盈亏 "_s +
           CalcTable::amount(_summary->expectedProfit) + u" 元 · 最大投入 "_s +
           CalcTable::amount(_summary->largestStake) + u" 元（末期才中）"_s;
}

CalcCopy ChaseRisk::extendCopy(const CalcCopy& table) const {
    if (!_summary)
        return table;
    // The table must come from the same rows that evaluate saw. The first line gets the risk
    // headers, and each later line gets the risk cells of the row with the same index.
    QStringList lines = table.text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList extra = i == 0 ? headers() : cells(int(i - 1));
        text += lines.at(i) + u'\t' + extra.join(u'\t') + u'\n';
    }
    text += u"每期中奖概率\t"_s + _text.trimmed() + u'\n' + summaryText() + u'\n';
    return {text, table.notice};
}
