/*
 * Builds the chase calculator form: the basics section, then a strategy section with a strategy
 * combo and one row for each strategy field. syncChoices sets the combo from the form's strategy
 * and shows only the rows the calculator says that strategy uses.
 */
#include "calc/chase_calculator_dialog.h"

#include <QComboBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ChaseCalculatorDialog::ChaseCalculatorDialog(QWidget* parent)
    : BoundCalcDialog(u"calculate"_s, 420, parent) {
    setObjectName(u"zhuihaoCalculator"_s);
    addBasics();

    QVBoxLayout* strategy = addSection(ChaseCalculator::texts().targetTitle);
    const QStringList labels = ChaseCalculator::strategyLabels();
    // The combo index is taken as the ChaseStrategy value, so the labels must come in enum order.
    _strategy = addChoice(strategy, u"strategy"_s, u"策略"_s, labels, labels.at(int(_calc.form().strategy)));
    connect(_strategy, &QComboBox::activated, this, [this](int index) {
        _calc.form().strategy = ChaseStrategy(index);
        syncChoices();
    });
    for (const CalcField<ChaseForm>& f : ChaseCalculator::strategyFields()) {
        QString* text = &(_calc.form().*f.text);
        // A field with a hint becomes a two-line text area; any other field becomes a line edit
        // with its suffix.
        QWidget* row = f.hint.isEmpty() ? addField(strategy, f.name, f.label, f.suffix, text)
                                        : addTextArea(strategy, f.name, f.label, f.hint, text);
        // The row is kept together with its member pointer so that syncChoices can ask whether it
        // is shown.
        _strategyRows.append({row, f.text});
    }
    // Called from this constructor, finishForm's syncChoices already runs this class's override.
    finishForm();
}

void ChaseCalculatorDialog::syncChoices() {
    // setCurrentIndex does not emit activated, so this does not call back into the handler above.
    _strategy->setCurrentIndex(int(_calc.form().strategy));
    for (const auto& [row, field] : _strategyRows)
        row->setVisible(_calc.shows(field));
}
