#pragma once
#include "calc/calc_dialog.h"
#include "calc/multiplier_calculator.h"

class QButtonGroup;
class QTabBar;

// 倍投计算器: the player sets a profit target and reads the smallest multiplier of every period.
class MultiplierCalculatorDialog : public BoundCalcDialog<MultiplierCalculator> {
    Q_OBJECT
public:
    explicit MultiplierCalculatorDialog(QWidget* parent = nullptr);

protected:
    void syncChoices() override;

private:
    QWidget* buildTargetRow(const ProfitTargetRow& row, QWidget* parent);

    QTabBar* _tabs;
    QButtonGroup* _targets;
    struct TargetRow {
        ProfitTarget target;
        QWidget* row;
        QList<QWidget*> fields;
    };
    QList<TargetRow> _targetRows;
};
