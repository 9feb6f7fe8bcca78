#pragma once
#include "calc/calc_dialog.h"
#include "calc/wave_calculator.h"

class QButtonGroup;

// 推波计算器: a run of wins staked from the first period's principal.
class WaveCalculatorDialog : public BoundCalcDialog<WaveCalculator> {
    Q_OBJECT
public:
    explicit WaveCalculatorDialog(QWidget* parent = nullptr);

protected:
    void syncChoices() override;
    bool belowTarget(int row) const override;

private:
    QButtonGroup* _modes;
    QList<QPair<WaveTargetMode, QWidget*>> _modeFields;
};
