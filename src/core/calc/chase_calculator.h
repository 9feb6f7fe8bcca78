#pragma once
#include "calc/calc_table.h"

#include <QList>
#include <QString>
#include <optional>

enum class ChaseStrategy { Flat, Double, Arithmetic, Custom }; // 平投, 翻倍, 等差, 自定义

// The texts of the chase calculator's fields, as typed.
struct ChaseForm {
    QString playType;
    QString unitCost;
    QString prize;
    QString invested;
    QString bets;
    QString periods;
    ChaseStrategy strategy = ChaseStrategy::Double;
    QString start;
    QString increment;
    QString sequence;
};

// 追号计算器: expands a multiplier sequence period by period. Holds the form, the rows and the
// message; the dialog binds its fields to form() and shows what the calculator returns.
class ChaseCalculator {
public:
    ChaseCalculator();

    ChaseForm& form() { return _form; }
    const ChaseForm& form() const { return _form; }
    static QStringList strategyLabels();

    // Records the play type and writes its prize with two decimals.
    void choosePlayType(const QString& label);
    // "立即计算"
    void calculate();
    // "重置": keeps the play type and the unit cost.
    void reset();

    const QList<CalcRow>& rows() const { return _rows; }
    QString message() const { return _message; } // as shown, with "⚠️ " on errors
    bool messageIsError() const { return _messageIsError; }
    QStringList cells(int row) const;
    std::optional<CalcCopy> copyTable() const; // "复制表格", offered while there are rows

private:
    void _fail(const QString& text);
    std::optional<QList<double>> _multipliers(int periods, double start);

    ChaseForm _form;
    QList<CalcRow> _rows;
    QString _message;
    bool _messageIsError = false;
};
