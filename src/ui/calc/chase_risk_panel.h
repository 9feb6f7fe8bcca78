#pragma once
#include "calc/chase_risk.h"
#include "components/section_frame.h"

#include <functional>

class QLabel;
class QLineEdit;

struct ChaseRiskInputs {
    QString playType;
    QString bets;
};

// 中奖风险 in a chase or multiplier form: the per-period hit probability, two more table columns
// and a summary line above the table (CalcDialog::addRisk places them).
class ChaseRiskPanel : public SectionFrame {
    Q_OBJECT
public:
    ChaseRiskPanel(std::function<ChaseRiskInputs()> inputs, QWidget* parent = nullptr);

    QLabel* summaryLabel() const { return _summary; }
    const ChaseRisk& model() const { return _risk; }

    // After a calculation: follows the play type and bet count unless a probability was typed.
    void evaluate(const QList<CalcRow>& rows);
    // The play type changed.
    void follow();
    // "重置"
    void reset();
    QStringList cells(int row) const { return _risk.cells(row); }
    CalcCopy extendCopy(const CalcCopy& table) const { return _risk.extendCopy(table); }

Q_SIGNALS:
    // The player typed a probability: the table shows it again.
    void changed();

private:
    void showField();

    std::function<ChaseRiskInputs()> _inputs;
    ChaseRisk _risk;
    QLineEdit* _field;
    QLabel* _summary;
};
