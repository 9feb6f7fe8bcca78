#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One row of a calculator table: a chase or multiplier period, or a wave.
struct CalcRow {
    int period = 0;
    double multiplier = 0;
    double cost = 0;       // of this period
    double cumulative = 0; // staked so far
    double win = 0;        // if this period wins
    double profit = 0;
    double rate = 0; // profit rate as a fraction

    bool profitable() const { return profit >= 0; } // green when true, red otherwise
};

struct CalcCopy {
    QString text;
    QString notice;
};

// Number reading and the table texts the three calculators share.
namespace CalcTable {
// A finite number from the trimmed text, or nothing.
std::optional<double> readNumber(const QString& text);
// An integer from the trimmed text, or nothing ("1.0" is not an integer).
std::optional<int> readInt(const QString& text);
// The pieces of a list text split at white space, commas, semicolons, "、", "，" and "；".
QStringList splitList(const QString& text);

// The prize, bet count and period count both chase and multiplier forms start with, checked
// in that order; `error` names the first field that is wrong.
struct BaseInputs {
    double prize = 0;
    int bets = 0;
    int periods = 0;
    QString error;
};
BaseInputs readBaseInputs(const QString& prize, const QString& bets, const QString& periods);

QString amount(double value);          // two decimals
QString multiplier(double value);      // whole numbers without decimals, otherwise two decimals
QString rate(double fraction);         // percent with two decimals and "%"
QString shortestDecimal(double value); // shortest text that reads back the same, always with a point

QStringList chaseHeaders(); // 期数 … 利润率
QStringList waveHeaders();  // 波数 … 回报率
// Table cells: "第" + k + unit, the multiplier, four amounts and the rate.
QStringList cells(const CalcRow& row, const QString& unit);
// Tab-separated header line and one line per row, each ending with a line break.
CalcCopy copy(const QStringList& headers, const QList<CalcRow>& rows);
} // namespace CalcTable
