/*
 * Builds the plan-entry form for one play type around a PlanEntryModel. A selection card holds
 * either a five-position digit grid (Dingweidan) or combo chips plus a number box, followed by
 * copy, paste, clear, period count and submit. Below it sit a summary band, a parameter card and a
 * bet table. Each widget writes into the model and then calls the refresh methods, which redraw
 * from the model: selection marks, summary labels and table rows. `computeSchedule` and
 * `submitPlan` take results from the model, report them through snackbars, and hand a finished
 * plan to the plan provider.
 */
#include "plans/plan_entry_page.h"

#include "components/chip.h"
#include "components/flow_layout.h"
#include "components/button.h"
#include "components/snackbar.h"
#include "lottery/issue_calculator.h"
#include "lottery/lottery_provider.h"
#include "plans/paste_helper.h"
#include "plans/plan_provider.h"
#include "plans/play_types.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "theme/theme.h"
#include "util/text_numbers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

// Shared height of the combo boxes and line edits. The two digit constants below also size
// DigitRow's hint and its FlowLayout spacing.
constexpr int kFieldHeight = 32;
constexpr int kDigitSize = 28;
constexpr int kDigitSpacing = 5;

// A themed Card frame with an object name; the caller gives it a layout and content.
QFrame* card(const QString& name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    Theme::setRole(f, Theme::Role::Card);
    return f;
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// A digit of the position grid: a disc, red with white bold text when picked.
QPushButton* digitButton(int digit, QWidget* parent) {
    auto* b = new QPushButton(QString::number(digit), parent);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(kDigitSize, kDigitSize); // the style's 14 px radius makes it a disc
    Theme::setRole(b, Theme::Role::DigitButton);
    return b;
}

// The ten digits of a position: always one line in windows from 700 px up (the page asks for
// that width); in narrower windows they wrap when there is no room.
class DigitRow : public QWidget {
public:
    using QWidget::QWidget;
    // Window width at which a digit row must stay on one line. `resizeEvent` uses the same
    // threshold.
    static constexpr int kWholeFrom = 700;
    // Ten discs plus nine gaps: 10 × 28 + 9 × 5 = 325 px.
    QSize sizeHint() const override { return {10 * kDigitSize + 9 * kDigitSpacing, kDigitSize}; }
    // At 700 px and wider, reporting the full row as the minimum stops the FlowLayout from
    // wrapping. Below that, the default minimum lets it wrap. The answer depends on window width,
    // so `resizeEvent` calls `updateGeometry` when that width crosses the threshold.
    QSize minimumSizeHint() const override {
        return window()->width() >= kWholeFrom ? sizeHint() : QWidget::minimumSizeHint();
    }
};

// Zero counts with the non-negative side and gets the accent colour; only negative values get
// successDark.
QColor profitColor(double v) { return v >= 0 ? Theme::accent : Theme::successDark; }

} // namespace

// The model is moved in before the builders run, because they read it. Only one of
// `buildDigitGrid` and `buildComboSelector` runs, so either the digit lists or the chips and
// `_numbers` are filled and the others stay empty or null. The refresh calls at the end bring the
// new widgets in line with the model's initial state.
PlanEntryPage::PlanEntryPage(PlanEntryModel model, PlanPageDeps deps, QWidget* parent)
    : QWidget(parent), _model(std::move(model)), _deps(std::move(deps)) {
    setObjectName(QStringLiteral("planEntryPage"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(10);

    QFrame* selection = card(QStringLiteral("planSelection"), this);
    auto* sel = new QVBoxLayout(selection);
    sel->setContentsMargins(12, 12, 12, 12);
    sel->setSpacing(10);
    // The model's kind picks the selector: the digit grid for Dingweidan, the combo selector for
    // every other kind.
    sel->addWidget(_model.kind() == PlanEntryModel::Kind::Dingweidan ? buildDigitGrid() : buildComboSelector());
    sel->addWidget(buildActionRow());
    lay->addWidget(selection);

    // `refreshSummary` empties and refills this host's flow layout on each change.
    _summaryHost = new QWidget(this);
    _summaryHost->setObjectName(QStringLiteral("planSummary"));
    Theme::setRole(_summaryHost, Theme::Role::Band, Theme::Tone::On);
    _summary = new FlowLayout(_summaryHost, 16, 4);
    _summary->setContentsMargins(12, 8, 12, 8);
    lay->addWidget(_summaryHost);

    lay->addWidget(buildParameters());
    lay->addWidget(buildTable());
    lay->addStretch();
    refreshSelection();
    refreshSummary();
    refreshTable();
}

QWidget* PlanEntryPage::buildDigitGrid() {
    auto* host = new QWidget(this);
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    // `_digitButtons[pos][d]` lines up with `positionDigits()[pos]` containing `d`, which
    // `refreshSelection` relies on.
    for (int pos = 0; pos < 5; ++pos) {
        auto* name = new QLabel(PlayTypes::positionLongName(pos), host);
        Theme::setRole(name, Theme::Role::AccentText);
        auto* digits = new DigitRow(host);
        auto* row = new FlowLayout(digits, kDigitSpacing, kDigitSpacing);
        row->setContentsMargins(0, 0, 0, 0);
        QList<QPushButton*> buttons;
        for (int d = 0; d <= 9; ++d) {
            QPushButton* b = digitButton(d, digits);
            b->setObjectName(QStringLiteral("digit:%1:%2").arg(pos).arg(d));
            row->addWidget(b);
            buttons << b;
            // The click only toggles the model. `refreshSelection` then sets every button's
            // checked state from the model, so the view cannot drift from it.
            connect(b, &QPushButton::clicked, this, [this, pos, d] {
                _model.toggleDigit(pos, d);
                refreshSelection();
                refreshSummary();
            });
        }
        _digitButtons << buttons;
        auto* quickBox = new QWidget(host);
        auto* quick = new QHBoxLayout(quickBox);
        quick->setContentsMargins(0, 0, 0, 0);
        quick->setSpacing(4);
        const QList<std::pair<QString, PlanEntryModel::QuickAction>> actions{
            {QStringLiteral("全"), PlanEntryModel::All},
            {QStringLiteral("反"), PlanEntryModel::Invert},
            {QStringLiteral("清"), PlanEntryModel::Clear}};
        // Parallel to `actions`, giving object names such as "quick:0:all".
        static const char* const names[] = {"all", "invert", "clear"};
        for (int i = 0; i < actions.size(); ++i) {
            QPushButton* b = makeButton(actions[i].first, Theme::Role::MiniButton, quickBox,
                                        QStringLiteral("quick:%1:%2").arg(pos).arg(QLatin1String(names[i])));
            b->setFixedSize(30, 26);
            const auto action = actions[i].second;
            connect(b, &QPushButton::clicked, this, [this, pos, action] {
                _model.quickAction(pos, action);
                refreshSelection();
                refreshSummary();
            });
            quick->addWidget(b);
        }
        // Kept so `arrangeDigitGrid` can move these widgets without rebuilding them.
        _digitRows << PositionRow{name, digits, quickBox};
    }
    _digitGrid = grid;
    // Starts in one-line mode; `resizeEvent` may switch it once real widths are known.
    arrangeDigitGrid(true);
    return host;
}

// Returns early for combo pages, where `_digitGrid` is null, and when the grid is already in the
// requested mode. That stops widgets being removed and re-added on every resize. The very first
// call always runs, because the optional starts empty.
void PlanEntryPage::arrangeDigitGrid(bool oneLine) {
    if (!_digitGrid || (_digitGridOneLine && *_digitGridOneLine == oneLine))
        return;
    _digitGridOneLine = oneLine;
    for (const PositionRow& r : std::as_const(_digitRows)) {
        _digitGrid->removeWidget(r.name);
        _digitGrid->removeWidget(r.digits);
        _digitGrid->removeWidget(r.quick);
    }
    // Beside the panel the content is narrow: the quick actions go under their digits instead
    // of wrapping the digits onto two lines.
    for (int pos = 0; pos < _digitRows.size(); ++pos) {
        const PositionRow& r = _digitRows[pos];
        // For example, position 2 uses row 2 in one-line mode. In two-line mode its name and
        // digits go on row 4 and its quick actions on row 5, under the digits.
        const int row = oneLine ? pos : pos * 2;
        _digitGrid->addWidget(r.name, row, 0, oneLine ? Qt::Alignment() : Qt::AlignVCenter);
        _digitGrid->addWidget(r.digits, row, 1);
        if (oneLine)
            _digitGrid->addWidget(r.quick, row, 2, Qt::AlignVCenter);
        else
            _digitGrid->addWidget(r.quick, row + 1, 1, Qt::AlignLeft);
    }
    // Empty column 3 soaks up leftover width, keeping columns 0 to 2 packed to the left.
    _digitGrid->setColumnStretch(3, 1);
}

QWidget* PlanEntryPage::buildComboSelector() {
    auto* host = new QWidget(this);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(_model.comboHeading(), host);
    heading->setObjectName(QStringLiteral("comboHeading"));
    Theme::setRole(heading, Theme::Role::Strong);
    head->addWidget(heading);
    head->addStretch();
    if (_model.showsComboButtons()) {
        // Member function pointers let one loop wire all three buttons. The lambda uses `op = op`
        // because a structured binding cannot be captured directly before C++20.
        const QList<std::tuple<QString, QString, void (PlanEntryModel::*)()>> buttons{
            {QStringLiteral("全选"), QStringLiteral("combosAll"), &PlanEntryModel::selectAllCombos},
            {QStringLiteral("反选"), QStringLiteral("combosInvert"), &PlanEntryModel::invertCombos},
            {QStringLiteral("清空"), QStringLiteral("combosClear"), &PlanEntryModel::clearCombos}};
        for (const auto& [text, name, op] : buttons) {
            QPushButton* b = makeButton(text, Theme::Role::SecondaryButton, host, name);
            connect(b, &QPushButton::clicked, this, [this, op = op] {
                (_model.*op)();
                refreshSelection();
                refreshSummary();
            });
            head->addWidget(b);
        }
    }
    lay->addLayout(head);

    auto* chips = new QWidget(host);
    auto* flow = new FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Chip index `i` is the model's combo index, which is also what `selectedCombos()` holds.
    for (int i = 0; i < _model.combos().size(); ++i) {
        auto* chip = new Chip(_model.combos()[i].label, chips);
        chip->setObjectName(QStringLiteral("combo:%1").arg(i));
        flow->addWidget(chip);
        _comboChips << chip;
        connect(chip, &Chip::clicked, this, [this, i] {
            _model.toggleCombo(i);
            refreshSelection();
            refreshSummary();
        });
    }
    lay->addWidget(chips);

    _numbers = new QPlainTextEdit(host);
    _numbers->setObjectName(QStringLiteral("numberInput"));
    _numbers->setPlaceholderText(_model.inputHint());
    _numbers->setAccessibleName(QStringLiteral("号码"));
    _numbers->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const int line = _numbers->fontMetrics().lineSpacing();
    // Height is kept between four and six text lines plus 14 px of padding.
    _numbers->setMinimumHeight(line * 4 + 14);
    _numbers->setMaximumHeight(line * 6 + 14);
    Theme::setRole(_numbers, Theme::Role::Input);
    // Text changes update the model and the summary only; the chips do not depend on the text.
    // `clearAll` blocks this signal.
    connect(_numbers, &QPlainTextEdit::textChanged, this, [this] {
        _model.setNumberText(_numbers->toPlainText());
        refreshSummary();
    });
    lay->addWidget(_numbers);
    return host;
}

QWidget* PlanEntryPage::buildActionRow() {
    auto* host = new QWidget(this);
    auto* row = new FlowLayout(host, 8, 8);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* copy = makeButton(QStringLiteral("复制"), Theme::Role::SecondaryButton, host, QStringLiteral("copyNumbers"));
    QPushButton* paste = makeButton(QStringLiteral("粘贴"), Theme::Role::SecondaryButton, host, QStringLiteral("pasteNumbers"));
    QPushButton* clear = makeButton(QStringLiteral("清空"), Theme::Role::SecondaryButton, host, QStringLiteral("clearAll"));
    connect(copy, &QPushButton::clicked, this, &PlanEntryPage::copyNumbers);
    connect(paste, &QPushButton::clicked, this, &PlanEntryPage::pasteNumbers);
    connect(clear, &QPushButton::clicked, this, &PlanEntryPage::clearAll);
    row->addWidget(copy);
    row->addWidget(paste);
    row->addWidget(clear);

    auto* periodsBox = new QWidget(host);
    auto* pl = new QHBoxLayout(periodsBox);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* periodsLabel = fieldLabel(QStringLiteral("计划周期："), periodsBox);
    auto* periods = new QComboBox(periodsBox);
    periods->setObjectName(QStringLiteral("totalPeriods"));
    // Item data is the period count, so the index is `totalPeriods - 1`; for example, 5 periods
    // selects index 4.
    for (int i = 1; i <= PlanForm::kMaxPeriods; ++i)
        periods->addItem(QString::number(i), i);
    periods->setCurrentIndex(_model.form.totalPeriods - 1);
    periods->setFixedHeight(kFieldHeight);
    periodsLabel->setBuddy(periods);
    // Only writes the form. The table reflects a new count only after the next compute or submit.
    connect(periods, &QComboBox::currentIndexChanged, this,
            [this, periods](int) { _model.form.totalPeriods = periods->currentData().toInt(); });
    pl->addWidget(periodsLabel);
    pl->addWidget(periods);
    row->addWidget(periodsBox);

    QPushButton* submit = makeButton(QStringLiteral("提交计划"), Theme::Role::PrimaryButton, host, QStringLiteral("submitPlan"));
    connect(submit, &QPushButton::clicked, this, &PlanEntryPage::submitPlan);
    row->addWidget(submit);
    return host;
}

QWidget* PlanEntryPage::buildParameters() {
    QFrame* box = card(QStringLiteral("planParameters"), this);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(10);

    auto* first = new QWidget(box);
    auto* fl = new FlowLayout(first, 16, 8);
    fl->setContentsMargins(0, 0, 0, 0);
    auto* costBox = new QWidget(first);
    auto* cl = new QHBoxLayout(costBox);
    cl->setContentsMargins(0, 0, 0, 0);
    auto* costLabel = fieldLabel(QStringLiteral("单注成本："), costBox);
    auto* cost = new QComboBox(costBox);
    cost->setObjectName(QStringLiteral("unitCost"));
    for (const auto& o : PlanForm::unitCostOptions())
        cost->addItem(o.label, o.value);
    // The model stores the option's index, not its value; the value rides along as item data.
    cost->setCurrentIndex(_model.form.unitCostIndex);
    cost->setFixedHeight(kFieldHeight);
    costLabel->setBuddy(cost);
    connect(cost, &QComboBox::currentIndexChanged, this, [this](int i) {
        _model.form.unitCostIndex = i;
        refreshSummary();
    });
    cl->addWidget(costLabel);
    cl->addWidget(cost);
    fl->addWidget(costBox);

    auto* oddsBox = new QWidget(first);
    auto* ol = new QHBoxLayout(oddsBox);
    ol->setContentsMargins(0, 0, 0, 0);
    auto* oddsLabel = fieldLabel(QStringLiteral("赔率"), oddsBox);
    auto* odds = new QLineEdit(_model.form.oddsText, oddsBox);
    odds->setObjectName(QStringLiteral("odds"));
    odds->setPlaceholderText(QStringLiteral("默认 1980"));
    odds->setAccessibleName(QStringLiteral("赔率"));
    odds->setFixedSize(110, kFieldHeight);
    odds->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    oddsLabel->setBuddy(odds);
    // The raw text is stored and the summary recomputed, so the model decides how to read it.
    connect(odds, &QLineEdit::textChanged, this, [this](const QString& t) {
        _model.form.oddsText = t;
        refreshSummary();
    });
    ol->addWidget(oddsLabel);
    ol->addWidget(odds);
    fl->addWidget(oddsBox);
    lay->addWidget(first);

    auto* modes = new QWidget(box);
    auto* ml = new FlowLayout(modes, 16, 8);
    ml->setContentsMargins(0, 0, 0, 0);
    auto* modeLabel = fieldLabel(QStringLiteral("倍投模式："), modes);
    modeLabel->setFixedHeight(kFieldHeight);
    ml->addWidget(modeLabel);
    auto* group = new QButtonGroup(this);
    // Each choice points at the form string it edits. The pointers stay valid because `_model` is
    // a member of this page.
    const QList<std::tuple<QString, QString*, QString, QString>> choices{
        {QStringLiteral("收益比率"), &_model.form.rateText, QStringLiteral("%"), QStringLiteral("rate")},
        {QStringLiteral("固定收益"), &_model.form.fixedProfitText, QStringLiteral("元"), QStringLiteral("fixedProfit")},
        {QStringLiteral("自由倍数"), &_model.form.freeMultiplierText, QStringLiteral("倍"), QStringLiteral("freeMultiplier")}};
    for (int i = 0; i < choices.size(); ++i) {
        const auto& [label, text, unit, name] = choices[i];
        auto* item = new QWidget(modes);
        auto* il = new QHBoxLayout(item);
        il->setContentsMargins(0, 0, 0, 0);
        il->setSpacing(4);
        auto* radio = new QRadioButton(label, item);
        radio->setObjectName(QStringLiteral("mode:") + name);
        // The button id is the choice's index. That index also selects the entry in `_modeFields`
        // and is stored as `form.profitMode`: 0 for rate, 1 for fixed profit, 2 for free
        // multiplier.
        group->addButton(radio, i);
        auto* field = new QLineEdit(*text, item);
        field->setObjectName(name);
        field->setAccessibleName(label);
        field->setFixedSize(80, kFieldHeight);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QString* target = text;
        // Mode values only write the form text. They do not refresh the summary, and they reach
        // the table only through compute.
        connect(field, &QLineEdit::textChanged, this, [target](const QString& t) { *target = t; });
        _modeFields << field;
        il->addWidget(radio);
        il->addWidget(field);
        il->addWidget(fieldLabel(unit, item));
        ml->addWidget(item);
    }
    // Requires `profitMode` to be 0, 1 or 2; `button()` returns null for any other id.
    group->button(_model.form.profitMode)->setChecked(true);
    // Only the selected mode's field is editable; for example, mode 1 enables the fixed-profit
    // field and disables the other two.
    auto enableFields = [this] {
        for (int i = 0; i < _modeFields.size(); ++i)
            _modeFields[i]->setEnabled(i == _model.form.profitMode);
    };
    connect(group, &QButtonGroup::idClicked, this, [this, enableFields](int id) {
        _model.form.profitMode = id;
        enableFields();
    });
    enableFields();
    lay->addWidget(modes);

    QPushButton* compute =
        makeButton(QStringLiteral("计算追号倍投"), Theme::Role::PrimaryButton, box, QStringLiteral("computeSchedule"));
    connect(compute, &QPushButton::clicked, this, &PlanEntryPage::computeSchedule);
    auto* cr = new QHBoxLayout;
    cr->addWidget(compute);
    cr->addStretch();
    lay->addLayout(cr);
    return box;
}

QWidget* PlanEntryPage::buildTable() {
    _tableStack = new QStackedWidget(this);
    _tableStack->setObjectName(QStringLiteral("betTableStack"));
    // Page 0 of the stack is this placeholder; page 1 is the table.
    auto* empty = new QLabel(QStringLiteral("点击「计算追号倍投」生成投注计划"), _tableStack);
    empty->setObjectName(QStringLiteral("betTablePlaceholder"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(80);
    Theme::setRole(empty, Theme::Role::EmptyBox);
    // Seven columns in header order. Both cell lists in `refreshTable` must keep this count and
    // order.
    _table = new QTableWidget(0, 7, _tableStack);
    _table->setObjectName(QStringLiteral("betTable"));
    _table->setHorizontalHeaderLabels({QStringLiteral("期号"), QStringLiteral("倍数"), QStringLiteral("当期投入"),
                                       QStringLiteral("累计投入"), QStringLiteral("中奖金额"), QStringLiteral("盈亏"),
                                       QStringLiteral("收益率")});
    _table->verticalHeader()->hide();
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    // No vertical scroll bar: `fitTableHeight` makes the stack tall enough for every row.
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // `fitTableHeight` uses this minimum to predict the sideways scroll bar; seven columns need 7
    // × 76 = 532 px.
    _table->horizontalHeader()->setMinimumSectionSize(76);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Theme::setRole(_table, Theme::Role::Table, Theme::Tone::On);
    _tableStack->addWidget(empty);
    _tableStack->addWidget(_table);
    return _tableStack;
}

void PlanEntryPage::refreshSelection() {
    for (int pos = 0; pos < _digitButtons.size(); ++pos) {
        for (int d = 0; d < _digitButtons[pos].size(); ++d)
            _digitButtons[pos][d]->setChecked(_model.positionDigits()[pos].contains(d));
    }
    for (int i = 0; i < _comboChips.size(); ++i)
        _comboChips[i]->setChecked(_model.selectedCombos().contains(i));
}

void PlanEntryPage::refreshSummary() {
    // Deletes every label from the last refresh. `takeAt(0)` returns null once the layout is
    // empty, which ends the loop.
    while (QLayoutItem* item = _summary->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto parts = _model.summary();
    for (int i = 0; i < parts.size(); ++i) {
        auto* l = new QLabel(parts[i].text, _summaryHost);
        l->setObjectName(QStringLiteral("summary:%1").arg(i));
        // Only error parts wrap. Hint parts become Warning, Error parts become Error, and every
        // other tone becomes None.
        l->setWordWrap(parts[i].tone == SummaryPart::Error);
        Theme::Tone tone = Theme::Tone::None;
        if (parts[i].tone == SummaryPart::Hint)
            tone = Theme::Tone::Warning;
        else if (parts[i].tone == SummaryPart::Error)
            tone = Theme::Tone::Error;
        Theme::setRole(l, Theme::Role::Text, tone);
        _summary->addWidget(l);
    }
}

void PlanEntryPage::refreshTable() {
    const auto& rows = _model.form.betRows;
    // With no rows the placeholder shows at a fixed 80 px. The table keeps its old contents but
    // stays hidden.
    if (rows.isEmpty()) {
        _tableStack->setCurrentIndex(0);
        _tableStack->setFixedHeight(80);
        return;
    }
    _table->setRowCount(int(rows.size()));
    QFont bold = _table->font();
    bold.setBold(true);
    for (int i = 0; i < rows.size(); ++i) {
        const BetRow& r = rows[i];
        const QString period = QStringLiteral("第 ") + QString::number(r.period) + QStringLiteral(" 期");
        // Say so rather than print a figure that is not the rule's.
        const QString none = QStringLiteral("-");
        // An out-of-range row puts its message in the multiplier column and five dashes after it,
        // so it still fills all seven cells.
        const QStringList cells =
            r.outOfRange ? QStringList{period, QStringLiteral("超出可计算范围"), none, none, none, none, none}
                         : QStringList{period,
                                       QString::number(r.multiplier) + QStringLiteral(" 倍"),
                                       TextNumbers::money(r.periodCost),
                                       TextNumbers::money(r.totalCost),
                                       TextNumbers::money(r.reward),
                                       TextNumbers::money(r.profit),
                                       TextNumbers::money(r.profitRate) + QLatin1Char('%')};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            // Every cell of an out-of-range row uses the error colour. Otherwise column 5 is bold
            // and coloured by profit, and column 6 is coloured by profit rate.
            if (r.outOfRange) {
                item->setForeground(Theme::error);
            } else if (c == 5) {
                item->setFont(bold);
                item->setForeground(profitColor(r.profit));
            } else if (c == 6) {
                item->setForeground(profitColor(r.profitRate));
            }
            _table->setItem(i, c, item);
        }
    }
    // Row heights must be final before `fitTableHeight` adds them up.
    _table->resizeRowsToContents();
    _tableStack->setCurrentIndex(1);
    fitTableHeight();
}

void PlanEntryPage::fitTableHeight() {
    // The placeholder's height is set by `refreshTable`, so there is nothing to fit here.
    if (_tableStack->currentWidget() != _table)
        return;
    // The page scrolls as a whole: the table shows every row and scrolls only sideways, and
    // only when its columns do not fit.
    int h = _table->horizontalHeader()->sizeHint().height() + 2 * _table->frameWidth() + 2;
    for (int i = 0; i < _table->rowCount(); ++i)
        h += _table->rowHeight(i);
    // The scroll bar's height is added only when seven minimum-width columns (532 px) exceed the
    // stack's width less its frames.
    const int needed = _table->columnCount() * _table->horizontalHeader()->minimumSectionSize();
    if (needed > _tableStack->width() - 2 * _table->frameWidth())
        h += _table->horizontalScrollBar()->sizeHint().height();
    _tableStack->setFixedHeight(h);
}

QSize PlanEntryPage::minimumSizeHint() const {
    QSize s = QWidget::minimumSizeHint();
    // The quick actions beside the digits move under them when room runs out: they never make
    // the page's minimum wider.
    if (!_digitRows.isEmpty() && _digitGridOneLine.value_or(false))
        s.rwidth() -= _digitRows.first().quick->sizeHint().width() + _digitGrid->horizontalSpacing();
    return s;
}

void PlanEntryPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool whole = window()->width() >= DigitRow::kWholeFrom;
    // Only a crossing of the 700 px threshold makes the digit rows recompute. Their minimum reads
    // the window width, a change layouts would not otherwise notice.
    if (whole != _digitsWhole) {
        _digitsWhole = whole;
        for (const PositionRow& r : std::as_const(_digitRows))
            r.digits->updateGeometry();
    }
    if (!_digitRows.isEmpty()) {
        const PositionRow& r = _digitRows.first();
        const int spacing = _digitGrid->horizontalSpacing();
        // Measured on the first row. For example, a 40 px name, 325 px of digits and quick actions
        // of 3 × 30 + 2 × 4 = 98 px, with spacing 6, need 40 + 325 + 98 + 12 = 475 px.
        const int needed = r.name->sizeHint().width() + r.digits->sizeHint().width() + r.quick->sizeHint().width() +
                           2 * spacing;
        // Compared against the grid host's width, not the page's.
        arrangeDigitGrid(_digitGrid->parentWidget()->width() >= needed);
    }
    // A width change can decide whether the columns fit without a sideways scroll bar.
    fitTableHeight();
}

void PlanEntryPage::notify(const QString& text, bool error) {
    // Errors stay on screen for 3 s, other notices for 2 s.
    Snackbar::show(this, text, error ? 3000 : 2000, error ? Theme::error : Theme::noticeDefault);
}

void PlanEntryPage::computeSchedule() {
    // `compute` returns an error message or nothing. The summary and table are redrawn either way,
    // showing whatever rows the model now holds.
    if (const auto message = _model.compute())
        notify(*message, true);
    refreshSummary();
    refreshTable();
}

void PlanEntryPage::submitPlan() {
    // The publish context is filled from the lottery state at the moment of submitting.
    const QString lottery = _deps.lottery->currentLotteryType();
    PlanEntryModel::PublishContext ctx;
    ctx.latestIssue = _deps.lottery->currentIssue();
    ctx.lottery = lottery;
    ctx.perDay = IssueCalculator::getMaxPerDay(lottery, _deps.catalogue);
    ctx.nowMs = _deps.clock->nowMs();
    const auto outcome = _model.submit(ctx);
    // Redrawn before the outcome is checked, so the view reflects the model whether or not a plan
    // came back.
    refreshSummary();
    refreshTable();
    if (!outcome.plan) {
        notify(outcome.message, true);
        return;
    }
    // The plan reaches the provider before the optional `published` callback and the success
    // notice.
    _deps.plans->submitPlan(*outcome.plan);
    if (_deps.published)
        _deps.published();
    notify(outcome.message, false);
}

void PlanEntryPage::copyNumbers() {
    // Dingweidan pages copy the digit text, other pages the number text. Empty text copies nothing
    // and shows no notice.
    const QString text = _model.kind() == PlanEntryModel::Kind::Dingweidan ? _model.digitsText() : _model.numberText();
    if (text.isEmpty())
        return;
    Clipboard::setText(text);
    notify(QStringLiteral("已复制"), false);
}

void PlanEntryPage::pasteNumbers() {
    const bool digits = _model.kind() == PlanEntryModel::Kind::Dingweidan;
    const QString title = digits ? QStringLiteral("粘贴定位胆号码") : _model.pasteTitle();
    // Capturing `this` raw relies on PasteHelper calling back only while this page, its context,
    // still exists.
    PasteHelper::tryPaste(this, title, [this, digits](const std::optional<QString>& text) {
        if (!text)
            return;
        if (!digits) {
            // `setPlainText` fires `textChanged`, whose handler updates the model and summary, so
            // nothing more is needed here.
            _numbers->setPlainText(*text);
            return;
        }
        // Text the model cannot read as position digits gets an error notice and no redraw.
        if (!_model.applyDigitsText(*text)) {
            notify(QStringLiteral("没有识别到定位胆号码，格式如「万位: 3 5」每行一位"), true);
            return;
        }
        refreshSelection();
        refreshSummary();
    });
}

void PlanEntryPage::clearAll() {
    _model.clearAll();
    if (_numbers) {
        // Blocked so the `textChanged` handler does not write the emptied text back into the
        // just-cleared model. `_numbers` is null on Dingweidan pages.
        const QSignalBlocker block(_numbers);
        _numbers->clear();
    }
    refreshSelection();
    refreshSummary();
    refreshTable();
}

// Each subclass only chooses the model factory. `direct` and `group` take the star count, which
// XingZhixuanPage gets from its caller.
DingweidanPage::DingweidanPage(PlanPageDeps deps, QWidget* parent)
    : PlanEntryPage(PlanEntryModel::dingweidan(), std::move(deps), parent) {}
ErxingZhixuanPage::ErxingZhixuanPage(PlanPageDeps deps, QWidget* parent)
    : PlanEntryPage(PlanEntryModel::direct(2), std::move(deps), parent) {}
XingZhixuanPage::XingZhixuanPage(int stars, PlanPageDeps deps, QWidget* parent)
    : PlanEntryPage(PlanEntryModel::direct(stars), std::move(deps), parent) {}
ErxingHunxuanPage::ErxingHunxuanPage(PlanPageDeps deps, QWidget* parent)
    : PlanEntryPage(PlanEntryModel::group(2), std::move(deps), parent) {}
SanxingHunxuanPage::SanxingHunxuanPage(PlanPageDeps deps, QWidget* parent)
    : PlanEntryPage(PlanEntryModel::group(3), std::move(deps), parent) {}
