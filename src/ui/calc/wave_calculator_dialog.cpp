/*
 * Builds the wave calculator's form: the shared basics, then one row per WaveTargetOption with a
 * radio, a line edit bound to the option's form member and a suffix label. A radio click stores
 * the mode in _calc.form(), then syncChoices checks that radio and enables only that mode's field,
 * and restyleRows re-marks the table. Typing in a target field restyles the rows too, since the
 * target only marks them. belowTarget hands each row's question to the model.
 */
#include "calc/wave_calculator_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fixed width in pixels of each target field.
constexpr int kTargetFieldWidth = 72;

// Gives object names that stay the same for each mode; every mode other than Percent maps to
// "fixed".
QString modeKey(WaveTargetMode mode) {
    return mode == WaveTargetMode::Percent ? u"percent"_s : u"fixed"_s;
}

} // namespace

WaveCalculatorDialog::WaveCalculatorDialog(QWidget* parent)
    : BoundCalcDialog(u"trending_up"_s, 380, parent), _modes(new QButtonGroup(this)) {
    setObjectName(u"tuiboCalculator"_s);
    setWaveLook(true);
    addBasics();

    QVBoxLayout* target = addSection(WaveCalculator::texts().targetTitle);
    for (const WaveTargetOption& option : WaveCalculator::targetOptions()) {
        auto* row = new QWidget(target->parentWidget());
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(4);
        auto* radio = new QRadioButton(option.label, row);
        radio->setObjectName(u"mode:"_s + modeKey(option.mode));
        _modes->addButton(radio, int(option.mode));
        addFocusable(radio);
        auto* edit = new QLineEdit(row);
        edit->setObjectName(u"field:"_s + modeKey(option.mode));
        edit->setFixedWidth(kTargetFieldWidth);
        edit->setAlignment(Qt::AlignCenter);
        // The trimmed option label is the name the binding uses for this field.
        bindLine(edit, &(_calc.form().*option.text), option.label.trimmed());
        // The target only marks rows, so the table follows it as it is typed.
        connect(edit, &QLineEdit::textEdited, this, [this] { restyleRows(); });
        lay->addWidget(radio);
        lay->addWidget(edit);
        lay->addWidget(new QLabel(option.suffix, row));
        lay->addStretch(1);
        target->addWidget(row);
        _modeFields.append({option.mode, edit});
    }
    // A new mode changes which target applies, so the rows are restyled after the choice is shown.
    connect(_modes, &QButtonGroup::idClicked, this, [this](int id) {
        _calc.form().mode = WaveTargetMode(id);
        syncChoices();
        restyleRows();
    });
    finishForm(WaveCalculator::note());
}

void WaveCalculatorDialog::syncChoices() {
    // With no button for the stored mode, no radio is checked, but the field loop below still
    // runs.
    if (QAbstractButton* b = _modes->button(int(_calc.form().mode)))
        b->setChecked(true);
    for (const auto& [mode, field] : _modeFields)
        field->setEnabled(mode == _calc.form().mode);
}

// The base dialog asks row by row; the answer comes from the model.
bool WaveCalculatorDialog::belowTarget(int row) const {
    return _calc.isBelowTarget(row);
}
