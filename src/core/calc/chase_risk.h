#pragma once
#include "calc/calc_table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One table row seen through the hit probability.
struct ChaseRiskRow {
    double wonBy = 0;  // probability of a win in some period up to this one
    double atRisk = 0; // staked by then, lost if no win came
};

struct ChaseRiskSummary {
    double loseAll = 0;        // no period of the schedule wins
    double expectedProfit = 0; // the chase stops at its first win
    double largestStake = 0;   // staked before a win that comes only in the last period
};

// 中奖风险 beside the chase and multiplier tables: a per-period hit probability (filled in from the
// play type and the bet count until the player types one) and what it makes of the rows.
class ChaseRisk {
public:
    ChaseRisk();

    // "1/1000" for one bet of 三星; bets at or above the full count give "1". Unknown play types
    // count as 三星, bets that are no positive integer as one bet.
    static QString defaultProbabilityText(const QString& playType, const QString& bets);
    // "a/b" or a decimal, greater than 0 and at most 1.
    static std::optional<double> readProbability(const QString& text);
    static QString probabilityError();

    QString probabilityText() const { return _text; }
    bool followsPlayType() const { return !_edited; }
    // Typed by the player: kept until 重置.
    void setProbabilityText(const QString& text);
    // The play type or the bet count changed: refills the field unless the player typed one.
    void follow(const QString& playType, const QString& bets);
    // "重置": follows the play type again.
    void reset(const QString& playType, const QString& bets);

    // Recomputes from the rows of the last calculation.
    void evaluate(const QList<CalcRow>& rows);
    const QList<ChaseRiskRow>& rows() const { return _rows; }
    std::optional<ChaseRiskSummary> summary() const { return _summary; }
    std::optional<QString> error() const { return _error; }

    static QStringList headers(); // "已中概率", "风险金额"
    QStringList cells(int row) const;
    // "整轮全挂概率 <p>% · 期望盈亏 <e> 元 · 最大投入 <s> 元（末期才中）", or the error, or nothing.
    QString summaryText() const;
    bool summaryIsError() const { return _error.has_value(); }
    // The table's copy with the two columns on every line and the summary after it.
    CalcCopy extendCopy(const CalcCopy& table) const;

    static ChaseRiskSummary summarize(const QList<CalcRow>& rows, double p);
    static QList<ChaseRiskRow> riskRows(const QList<CalcRow>& rows, double p);

private:
    QString _text;
    bool _edited = false;
    QList<ChaseRiskRow> _rows;
    std::optional<ChaseRiskSummary> _summary;
    std::optional<QString> _error;
};
