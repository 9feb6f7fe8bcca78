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

// What the last calculation left: its rows and the message shown above them.
struct CalcOutcome {
    QList<CalcRow> rows;
    QString message; // as shown, with "⚠ " on errors
    bool isError = false;

    void clear();
    // Clears the rows: a failed calculation never leaves a table that contradicts its message.
    void fail(const QString& text);
    // Takes the rows with a success message, unless an amount overflowed: a table of "inf" and
    // "nan" would read as a result.
    void succeed(const QList<CalcRow>& rows, const QString& text);
};

// A text field of a calculator form, bound to one text of the form record.
template <typename Form> struct CalcField {
    QString name; // stable key
    QString label;
    QString suffix;
    QString Form::*text;
    QString hint = {};
};

// The texts around a calculator's form and table.
struct CalcDialogTexts {
    QString title;
    QString basicsTitle; // first form section
    QString targetTitle; // second form section: the strategy or the target
    QString runLabel;    // the calculate button
    QString resultTitle; // heading of the result area
    QString emptyText;   // result area before the first calculation
    QString helpTitle;
    QString helpText;
    QStringList headers; // table columns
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

// An amount past what a double holds (1e308 doubled, a multiplier doubled a hundred times).
bool overflows(const QList<CalcRow>& rows);
QString overflowText();
// "✓ 总计 …" after the last chase or multiplier period.
QString periodSummary(int periods, const CalcRow& last);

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
