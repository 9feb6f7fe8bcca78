#pragma once
#include "calc/calc_dialog.h"
#include "calc/chase_calculator.h"

class QComboBox;

// 追号计算器: the player sets the multiplier sequence and reads the profit of every period.
class ChaseCalculatorDialog : public BoundCalcDialog<ChaseCalculator> {
    Q_OBJECT
public:
    explicit ChaseCalculatorDialog(QWidget* parent = nullptr);

protected:
    void syncChoices() override;

private:
    QComboBox* _strategy;
    QList<QPair<QWidget*, QString ChaseForm::*>> _strategyRows;
};
