/*
 * Builds the multiplier calculator's form: the shared basics, then a profit-target section holding
 * a tab bar for the two ProfitTab kinds and one radio-and-fields row for every target of both
 * tabs. All rows are built once and kept in _targetRows; syncChoices never rebuilds them, it only
 * shows the rows of the current tab and enables the fields of the chosen target. A tab change or a
 * radio click first writes into _calc (chooseTab or form().target) and then calls syncChoices, so
 * the widgets always follow the model. Each field is bound to the form member its row names.
 */
#include "calc/multiplier_calculator_dialog.h"

#include "theme/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fixed width in pixels of every target field, so the fields of all rows line up.
constexpr int kTargetFieldWidth = 52;

} // namespace

MultiplierCalculatorDialog::MultiplierCalculatorDialog(QWidget* parent)
    : BoundCalcDialog(u"calculate"_s, 420, parent), _targets(new QButtonGroup(this)) {
    setObjectName(u"beitouCalculator"_s);
    addBasics();

    QVBoxLayout* target = addSection(MultiplierCalculator::texts().targetTitle);
    QWidget* sectionWidget = target->parentWidget();
    _tabs = new QTabBar(sectionWidget);
    _tabs->setObjectName(u"profitTabs"_s);
    _tabs->setExpanding(true);
    _tabs->setDrawBase(false);
    for (ProfitTab tab : {ProfitTab::Rate, ProfitTab::Amount})
        _tabs->addTab(MultiplierCalculator::tabLabel(tab));
    Theme::setRole(_tabs, Theme::Role::Tabs);
    // The tab index is cast straight to ProfitTab here and back with int(tab) in syncChoices, so
    // the tabs must be added in the enum's order, as the loop above does; an index below zero
    // means no tab is current and is ignored.
    connect(_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0)
            return;
        _calc.chooseTab(ProfitTab(index));
        syncChoices();
    });
    target->addWidget(_tabs);
    addFocusable(_tabs);
    // Rows of both tabs are built now; syncChoices hides the rows that do not belong to the
    // current tab.
    for (ProfitTab tab : {ProfitTab::Rate, ProfitTab::Amount})
        for (const ProfitTargetRow& row : MultiplierCalculator::targetRows(tab))
            target->addWidget(buildTargetRow(row, sectionWidget));
    // Each radio was added with int(row.target) as its id, so the id converts straight back to the
    // target.
    connect(_targets, &QButtonGroup::idClicked, this, [this](int id) {
        _calc.form().target = ProfitTarget(id);
        syncChoices();
    });
    finishForm();
}

QWidget* MultiplierCalculatorDialog::buildTargetRow(const ProfitTargetRow& row, QWidget* parent) {
    auto* w = new QWidget(parent);
    // The target's number names the row, its option and its fields: target 2 gives "target:2",
    // "targetOption:2" and "targetField:2:0" for its first field.
    const QString key = QString::number(int(row.target));
    w->setObjectName(u"target:"_s + key);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    // The first piece is the option's text; piece i + 1 is the label after field i, so pieces
    // holds one more entry than fields.
    auto* radio = new QRadioButton(row.pieces.first(), w);
    radio->setObjectName(u"targetOption:"_s + key);
    _targets->addButton(radio, int(row.target));
    addFocusable(radio);
    // A single field follows its option; a segment's three fields take their own line under
    // it, so the row never outgrows the form.
    auto* fieldsLine = new QHBoxLayout;
    fieldsLine->setSpacing(4);
    if (row.fields.size() == 1) {
        fieldsLine->addWidget(radio);
        outer->addLayout(fieldsLine);
    } else {
        outer->addWidget(radio);
        // Indents the fields by the radio indicator's width plus 6 pixels, so they start under the
        // option's text rather than under its circle.
        fieldsLine->addSpacing(radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) + 6);
        outer->addLayout(fieldsLine);
    }
    TargetRow bound{row.target, w, {}};
    for (qsizetype i = 0; i < row.fields.size(); ++i) {
        auto* edit = new QLineEdit(w);
        edit->setObjectName(u"targetField:"_s + key + u":"_s + QString::number(i));
        edit->setFixedWidth(kTargetFieldWidth);
        edit->setAlignment(Qt::AlignCenter);
        // Each edit writes the form member that the row's member pointer selects, named by the
        // matching entry of fieldNames.
        bindLine(edit, &(_calc.form().*row.fields.at(i)), row.fieldNames.at(i));
        bound.fields << edit;
        fieldsLine->addWidget(edit);
        fieldsLine->addWidget(new QLabel(row.pieces.at(i + 1), w));
    }
    fieldsLine->addStretch(1);
    _targetRows << bound;
    return w;
}

void MultiplierCalculatorDialog::syncChoices() {
    const ProfitTab tab = _calc.tab();
    {
        // Blocks currentChanged, which would otherwise call chooseTab and syncChoices again from
        // inside this call.
        const QSignalBlocker quiet(_tabs);
        _tabs->setCurrentIndex(int(tab));
    }
    // A target with no row has no button; then no radio changes.
    if (QAbstractButton* b = _targets->button(int(_calc.form().target)))
        b->setChecked(true);
    QList<ProfitTarget> shown;
    for (const ProfitTargetRow& row : MultiplierCalculator::targetRows(tab))
        shown << row.target;
    for (const TargetRow& r : _targetRows) {
        // Rows of the other tab are hidden, and the fields of every target except the chosen one
        // are disabled even while visible.
        r.row->setVisible(shown.contains(r.target));
        for (QWidget* f : r.fields)
            f->setEnabled(r.target == _calc.form().target);
    }
}
