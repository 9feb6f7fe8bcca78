/*
 * Builds the 中奖概率 section for the chase-type calculators. It reads play type and bet count through
 * the inputs callback, keeps its ChaseRisk model in step with them, and writes the model's
 * probability text into the field. Edits to the field go to the model and emit changed. The
 * summary label is created here but hidden, and addRisk moves it into the result area, where
 * evaluate fills it.
 */
#include "calc/chase_risk_panel.h"

#include "theme/roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The inputs callback runs during construction through follow, so it must be callable already.
ChaseRiskPanel::ChaseRiskPanel(std::function<ChaseRiskInputs()> inputs, QWidget* parent)
    : SectionFrame(u"中奖风险"_s, parent), _inputs(std::move(inputs)) {
    setObjectName(u"chaseRisk"_s);
    contentLayout()->setSpacing(6);
    auto* row = new QWidget(this);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(u"中奖概率"_s, row);
    label->setFixedWidth(72); // as the calculator's other field labels
    Theme::setRole(label, Theme::Role::SecondaryText);
    _field = new QLineEdit(row);
    _field->setObjectName(u"field:hitProbability"_s);
    _field->setAccessibleName(u"每期中奖概率"_s);
    label->setBuddy(_field);
    lay->addWidget(label);
    lay->addWidget(_field, 1);
    lay->addSpacing(20 + lay->spacing()); // lines up with the fields' unit column
    contentLayout()->addWidget(row);
    auto* hint =
        new QLabel(u"每期中奖的概率，按玩法和注数自动填入（三星 1 注 = 1/1000），可改成分数或小数"_s, this);
    hint->setWordWrap(true);
    Theme::setRole(hint, Theme::Role::Hint);
    contentLayout()->addWidget(hint);

    _summary = new QLabel(this); // moves to the result area with addRisk
    _summary->setObjectName(u"chaseRiskSummary"_s);
    _summary->setWordWrap(true);
    _summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Theme::setRole(_summary, Theme::Role::Notice, Theme::Tone::Warning);
    _summary->hide();

    // Fills the field from the current inputs before any edit. setText does not emit textEdited,
    // so this sends no changed signal.
    follow();
    connect(_field, &QLineEdit::textEdited, this, [this](const QString& t) {
        _risk.setProbabilityText(t);
        Q_EMIT changed();
    });
}

void ChaseRiskPanel::showField() {
    // Compares first, so an unchanged text keeps the cursor where the user left it.
    if (_field->text() != _risk.probabilityText())
        _field->setText(_risk.probabilityText());
}

void ChaseRiskPanel::follow() {
    // The inputs are read again on each call, so the model always follows the current form values.
    const ChaseRiskInputs in = _inputs();
    _risk.follow(in.playType, in.bets);
    showField();
}

void ChaseRiskPanel::reset() {
    const ChaseRiskInputs in = _inputs();
    _risk.reset(in.playType, in.bets);
    showField();
}

void ChaseRiskPanel::evaluate(const QList<CalcRow>& rows) {
    // Follows the current play type and bets first, so the rows are judged with the matching
    // probability.
    follow();
    _risk.evaluate(rows);
    const QString text = _risk.summaryText();
    _summary->setText(text);
    // The label is hidden while the model has no summary text.
    _summary->setVisible(!text.isEmpty());
    Theme::setTone(_summary, _risk.summaryIsError() ? Theme::Tone::Error : Theme::Tone::Warning);
}
