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

    static CalcDialogTexts texts();
    static QStringList strategyLabels();
    static QList<CalcField<ChaseForm>> baseFields();     // after the play type and unit cost
    static QList<CalcField<ChaseForm>> strategyFields(); // after the strategy
    // Whether the form shows this field under the chosen strategy.
    bool shows(QString ChaseForm::*field) const;

    ChaseForm& form() { return _form; }
    const ChaseForm& form() const { return _form; }

    // Records the play type and writes its prize with two decimals.
    void choosePlayType(const QString& label);
    // "立即计算"
    void calculate();
    // "重置": keeps the play type and the unit cost.
    void reset();

    const QList<CalcRow>& rows() const { return _out.rows; }
    QString message() const { return _out.message; }
    bool messageIsError() const { return _out.isError; }
    QStringList cells(int row) const;
    std::optional<CalcCopy> copyTable() const; // "复制表格", offered while there are rows

private:
    std::optional<QList<double>> scheduleMultipliers(int periods, double start);

    ChaseForm _form;
    CalcOutcome _out;
};
