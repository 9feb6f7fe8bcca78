/*
 * Builds the calculator frame shared by all calculator dialogs. One form widget and one result
 * area are created once, and applyLayout moves them between two pages chosen by the dialog width:
 * beside each other, or stacked in one scrolling column. Subclasses add form rows that bind
 * widgets to QStrings in their calculator's form. An edit writes its string at once, and
 * refreshForm copies the strings back into the widgets through _refreshers. finishForm must come
 * after all rows are added. calculate, resetForm and showResult read rows and messages through the
 * pure virtuals and rebuild the table, and an optional ChaseRiskPanel adds columns and a summary.
 */
#include "calc/calc_dialog.h"

#include "components/section_frame.h"
#include "components/snackbar.h"
#include "platform/clipboard.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLabelWidth = 72;
constexpr int kSuffixWidth = 20;
constexpr int kMinColumnWidth = 100; // seven columns: the table is at least 700 wide
constexpr int kRiskColumnWidth = 84;


// The fixed width lines up every field's edit in one column.
QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFixedWidth(kLabelWidth);
    Theme::setRole(l, Theme::Role::SecondaryText);
    return l;
}

// The widget is resized to the viewport and the horizontal bar is off, so the content must fit the
// width.
QScrollArea* scrollArea(QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return s;
}

} // namespace

// The form and the result area are built here but not yet placed. finishForm's applyLayout(true)
// places them the first time.
CalcDialog::CalcDialog(const CalcDialogTexts& texts, const QString& iconName, int formWidth, QWidget* parent)
    : ToolDialog(texts.title, iconName, parent), _texts(texts), _formWidth(formWidth) {
    setHelp(_texts.helpTitle, _texts.helpText);

    _form = new QWidget(this);
    _form->setObjectName(u"calcForm"_s);
    _formLayout = new QVBoxLayout(_form);
    _formLayout->setContentsMargins(12, 12, 12, 12);
    _formLayout->setSpacing(12);
    _result = buildResultArea();

    _body = new QStackedWidget(this);
    _wide = new QWidget(_body);
    auto* wideLay = new QHBoxLayout(_wide);
    // The left margin is 0 because, in this arrangement, the form's own layout adds the 12-unit
    // left gutter.
    wideLay->setContentsMargins(0, 12, 12, 12);
    wideLay->setSpacing(0);
    _formScroll = scrollArea(_wide);
    // The form keeps a fixed width; the result added later takes the rest with stretch 1.
    _formScroll->setFixedWidth(_formWidth);
    wideLay->addWidget(_formScroll);
    _column = scrollArea(_body);
    _column->setObjectName(u"calcColumn"_s);
    // columnInner has no parent here; setWidget gives it to the scroll area.
    auto* columnInner = new QWidget;
    _columnLayout = new QVBoxLayout(columnInner);
    _columnLayout->setContentsMargins(12, 12, 12, 12);
    _columnLayout->setSpacing(0);
    _column->setWidget(columnInner);
    // Page 0 is the side-by-side arrangement, page 1 the stacked column.
    _body->addWidget(_wide);
    _body->addWidget(_column);
    content()->addWidget(_body, 1);
}

QWidget* CalcDialog::buildResultArea() {
    auto* area = new QFrame(this);
    area->setObjectName(u"calcResult"_s);
    Theme::setRole(area, Theme::Role::Card);
    auto* lay = new QVBoxLayout(area);
    lay->setContentsMargins(12, 10, 12, 12);
    lay->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(_texts.resultTitle, area);
    title->setObjectName(u"calcResultTitle"_s);
    Theme::setRole(title, Theme::Role::Heading);
    _copy = new QPushButton(Icon::make(u"content_copy"_s, Theme::accent, 18), u"复制表格"_s, area);
    _copy->setObjectName(u"calcCopy"_s);
    _copy->setCursor(Qt::PointingHandCursor);
    _copy->setAutoDefault(false);
    Theme::setRole(_copy, Theme::Role::OutlineButton);
    connect(_copy, &QPushButton::clicked, this, &CalcDialog::copyTable);
    title->setMinimumHeight(_copy->sizeHint().height()); // the heading keeps its place when 复制表格 hides
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(_copy);
    lay->addLayout(header);

    _message = new QLabel(area);
    _message->setObjectName(u"calcMessage"_s);
    _message->setWordWrap(true);
    _message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Theme::setRole(_message, Theme::Role::Notice, Theme::Tone::Success);
    lay->addWidget(_message);

    // The columns come from the calculator's headers only; addRisk widens the table later.
    _table = new QTableWidget(area);
    _table->setObjectName(u"calcTable"_s);
    _table->setColumnCount(int(_texts.headers.size()));
    _table->setHorizontalHeaderLabels(_texts.headers);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->verticalHeader()->hide();
    // Stretch fills the width, but no section shrinks below the minimum. When the viewport is
    // narrower than columns × minimum (7 × 100 = 700), the horizontal bar appears.
    _table->horizontalHeader()->setMinimumSectionSize(kMinColumnWidth);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lay->addWidget(_table, 1);

    // showResult shows this label only when there are neither rows nor a message.
    _empty = new QLabel(_texts.emptyText, area);
    _empty->setObjectName(u"calcEmpty"_s);
    _empty->setAlignment(Qt::AlignCenter);
    Theme::setRole(_empty, Theme::Role::Muted);
    lay->addWidget(_empty, 1);
    // A zero-size spacer whose vertical policy showResult switches between Fixed and Expanding.
    _tail = new QSpacerItem(0, 0);
    lay->addItem(_tail);
    setWaveLook(false);
    return area;
}

void CalcDialog::setWaveLook(bool on) {
    _waveLook = on;
    // _waveLook is read by restyleRows to colour the cumulative column. This method does not
    // restyle rows that are already filled.
    Theme::setRole(_table, Theme::Role::Table, on ? Theme::Tone::On : Theme::Tone::None);
}

void CalcDialog::resizeEvent(QResizeEvent* e) {
    ToolDialog::resizeEvent(e);
    applyLayout();
}

void CalcDialog::applyLayout(bool force) {
    // The check is on the dialog's width and is strict: at 900 the parts are stacked, at 901 they
    // stand side by side.
    const bool wide = width() > kSideBySideAbove;
    // The rearrangement runs only when the width crosses the threshold. force makes the first
    // placement happen even though _sideBySide starts false.
    if (wide == _sideBySide && !force)
        return;
    _sideBySide = wide;
    QPointer<QWidget> focused = focusWidget(); // reparenting drops the focus
    // Move the one form and one result area between the two arrangements.
    if (_formScroll->widget() == _form)
        _formScroll->takeWidget();
    // Removing a widget that is not in the layout does nothing, so both calls are safe in either
    // direction.
    _columnLayout->removeWidget(_form);
    _columnLayout->removeWidget(_result);
    if (wide) {
        _formScroll->setWidget(_form);
        // Undoes the fixed height set for the stacked arrangement.
        _result->setMinimumHeight(0);
        _result->setMaximumHeight(QWIDGETSIZE_MAX);
        _result->setParent(_wide);
        // The wide layout already holds _formScroll, so the result goes to its right.
        static_cast<QHBoxLayout*>(_wide->layout())->addWidget(_result, 1);
        // A widget that changes parent is hidden, so each moved part must be shown again.
        _result->show();
        _body->setCurrentWidget(_wide);
    } else {
        _form->setParent(_column->widget());
        _result->setParent(_column->widget());
        // A fixed height gives the table room, and the whole column scrolls instead.
        _result->setFixedHeight(kStackedResultHeight);
        _columnLayout->addWidget(_form);
        _columnLayout->addWidget(_result);
        _form->show();
        _result->show();
        _body->setCurrentWidget(_column);
    }
    // One 12-unit gutter around and between the parts in either arrangement.
    _formLayout->setContentsMargins(wide ? 12 : 0, 0, wide ? 12 : 0, 12);
    if (focused)
        focused->setFocus();
}

QVBoxLayout* CalcDialog::addSection(const QString& title) {
    // Sections are added in call order, and that order is also the form order.
    auto* section = new SectionFrame(title, _form);
    _formLayout->addWidget(section);
    section->contentLayout()->setSpacing(8);
    return section->contentLayout();
}

QComboBox* CalcDialog::addChoice(QVBoxLayout* section, const QString& name, const QString& label,
                                 const QStringList& items, const QString& current) {
    auto* row = new QWidget(_form);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* combo = new QComboBox(row);
    combo->setObjectName(u"choice:"_s + name);
    combo->setAccessibleName(label);
    combo->addItems(items);
    combo->setCurrentText(current);
    combo->setMinimumHeight(32);
    lay->addWidget(fieldLabel(label, row));
    lay->addWidget(combo, 1);
    // An empty gap as wide as the suffix column makes combos end where line edits do.
    lay->addSpacing(kSuffixWidth + lay->spacing());
    section->addWidget(row);
    // The tab order follows the order of addFocusable calls.
    addFocusable(combo);
    return combo;
}

void CalcDialog::addPlayTypeAndCost(QVBoxLayout* section, QString* playType, QString* unitCost,
                                    const std::function<void(const QString&)>& choosePlayType) {
    QComboBox* play = addChoice(section, u"playType"_s, u"彩种玩法"_s, CalcTables::playTypeLabels(), *playType);
    // textActivated fires only on a choice made by the user. choosePlayType may rewrite other form
    // strings, so refreshForm pushes them back into the widgets.
    connect(play, &QComboBox::textActivated, this, [this, choosePlayType](const QString& label) {
        choosePlayType(label);
        refreshForm();
    });
    QComboBox* cost = addChoice(section, u"unitCost"_s, u"单注成本"_s, CalcTables::unitCostLabels(), *unitCost);
    // The unit cost is only stored; nothing else depends on it here.
    connect(cost, &QComboBox::textActivated, this, [unitCost](const QString& label) { *unitCost = label; });
}

QLineEdit* CalcDialog::bindLine(QLineEdit* edit, QString* text, const QString& accessibleName) {
    edit->setAccessibleName(accessibleName);
    edit->setText(*text);
    // textEdited is not emitted for setText, so a refresher writing back does not come round again
    // as an edit.
    connect(edit, &QLineEdit::textEdited, this, [text](const QString& t) { *text = t; });
    // The refresher compares first, so an unchanged edit keeps its cursor.
    _refreshers << [edit, text] {
        if (edit->text() != *text)
            edit->setText(*text);
    };
    addFocusable(edit);
    return edit;
}

QWidget* CalcDialog::addField(QVBoxLayout* section, const QString& name, const QString& label, const QString& suffix,
                              QString* text) {
    auto* row = new QWidget(_form);
    row->setObjectName(u"row:"_s + name);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(row);
    edit->setObjectName(u"field:"_s + name);
    // bindLine also registers the edit's refresher and its tab position.
    bindLine(edit, text, label);
    auto* unit = new QLabel(suffix, row);
    unit->setFixedWidth(kSuffixWidth);
    Theme::setRole(unit, Theme::Role::SecondaryText);
    lay->addWidget(fieldLabel(label, row));
    lay->addWidget(edit, 1);
    lay->addWidget(unit);
    section->addWidget(row);
    return row;
}

QWidget* CalcDialog::addTextArea(QVBoxLayout* section, const QString& name, const QString& label, const QString& hint,
                                 QString* text) {
    auto* row = new QWidget(_form);
    row->setObjectName(u"row:"_s + name);
    auto* lay = new QVBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    auto* caption = new QLabel(label, row);
    Theme::setRole(caption, Theme::Role::SecondaryText);
    auto* edit = new QPlainTextEdit(row);
    edit->setObjectName(u"field:"_s + name);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    edit->setTabChangesFocus(true);
    edit->setPlainText(*text);
    Theme::setRole(edit, Theme::Role::Input);
    const int line = edit->fontMetrics().lineSpacing();
    // Two line heights plus 20 for frame and margins; with a 17-pixel line spacing the box is 54
    // high.
    edit->setFixedHeight(line * 2 + 20); // two lines
    edit->installEventFilter(this);      // Enter calculates here as in every other field
    // textChanged also fires when a refresher calls setPlainText, which then only stores the same
    // text again.
    connect(edit, &QPlainTextEdit::textChanged, this, [edit, text] { *text = edit->toPlainText(); });
    _refreshers << [edit, text] {
        if (edit->toPlainText() != *text)
            edit->setPlainText(*text);
    };
    lay->addWidget(caption);
    lay->addWidget(edit);
    section->addWidget(row);
    addFocusable(edit);
    return row;
}

void CalcDialog::addFocusable(QWidget* w) {
    _tabChain << w;
}

// Must run once, after every form row is added. It closes the form, sets the tab order and places
// the parts for the first time.
void CalcDialog::finishForm(const QString& note) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _run = new QPushButton(Icon::make(u"calculate"_s, Qt::white, 18), _texts.runLabel, _form);
    _run->setObjectName(u"calcRun"_s);
    Theme::setRole(_run, Theme::Role::PrimaryButton);
    _run->setMinimumHeight(38);
    _run->setCursor(Qt::PointingHandCursor);
    connect(_run, &QPushButton::clicked, this, &CalcDialog::calculate);
    auto* reset = new QPushButton(Icon::make(u"refresh"_s, Theme::textPrimary, 18), u"重置"_s, _form);
    reset->setObjectName(u"calcReset"_s);
    Theme::setRole(reset, Theme::Role::SecondaryButton);
    reset->setMinimumHeight(38);
    reset->setAutoDefault(false);
    reset->setCursor(Qt::PointingHandCursor);
    connect(reset, &QPushButton::clicked, this, &CalcDialog::resetForm);
    buttons->addWidget(_run, 1);
    buttons->addWidget(reset, 1);
    // The button row is the first layout item in the form; addRisk looks for it there.
    _formLayout->addLayout(buttons);
    addFocusable(_run);
    addFocusable(reset);
    if (!note.isEmpty()) {
        auto* box = new QLabel(note, _form);
        box->setObjectName(u"calcNote"_s);
        box->setWordWrap(true);
        Theme::setRole(box, Theme::Role::Notice, Theme::Tone::Warning);
        _formLayout->addWidget(box);
    }
    // The stretch keeps the sections at the top when the form is taller than its content.
    _formLayout->addStretch(1);
    // Links each widget to the next one: with a chain [a, b, c] the order is a→b, then b→c.
    for (qsizetype i = 1; i < _tabChain.size(); ++i)
        setTabOrder(_tabChain.at(i - 1), _tabChain.at(i));
    syncChoices();
    showResult();
    // Places the parts for the first time, since _sideBySide starts false and would otherwise stop
    // the first pass.
    applyLayout(true);
    // Enter in any field calculates. Set once the button sits in the dialog, so the dialog
    // keeps it as its main default after focus passes over other buttons.
    _run->setDefault(true);
    if (!_tabChain.isEmpty())
        _tabChain.first()->setFocus();
}

// Expects finishForm to have run: the button row must be in the form and _run in _tabChain.
void CalcDialog::addRisk(ChaseRiskPanel* risk) {
    _risk = risk;
    risk->setParent(_form);
    int at = 0; // before the buttons, the first layout of the form
    // Sections are widgets, so the first item that holds a layout is the button row. If there is
    // none, at ends as count and the risk panel is appended.
    while (at < _formLayout->count() && !_formLayout->itemAt(at)->layout())
        ++at;
    _formLayout->insertWidget(at, risk);
    // The field takes its place in the tab order, right before 立即计算.
    const qsizetype run = _tabChain.indexOf(_run);
    // indexOf gives -1 if _run is missing, so run > 0 also skips the case where nothing comes
    // before the button. _tabChain itself is not updated.
    if (auto* field = risk->findChild<QLineEdit*>(); field && run > 0) {
        setTabOrder(_tabChain.at(run - 1), field);
        setTabOrder(field, _run);
    }
    auto* result = static_cast<QVBoxLayout*>(_result->layout());
    // The summary label leaves the panel and sits directly below the message.
    result->insertWidget(result->indexOf(_message) + 1, risk->summaryLabel());
    _table->setColumnCount(int(_texts.headers.size() + ChaseRisk::headers().size()));
    // The risk headers follow the calculator's own headers, matching the order in which showResult
    // appends cells.
    _table->setHorizontalHeaderLabels(_texts.headers + ChaseRisk::headers());
    // Nine columns still fit beside the form of a 1280 window, and stay over 700 wide together.
    _table->horizontalHeader()->setMinimumSectionSize(kRiskColumnWidth);
    // Each edit of the probability redraws the results, and the risk is evaluated again there.
    connect(risk, &ChaseRiskPanel::changed, this, &CalcDialog::showResult);
    showResult();
}

// By default no row is marked as below target.
bool CalcDialog::belowTarget(int) const {
    return false;
}

void CalcDialog::syncChoices() {}

// Widgets are brought in line first, then the choices, then the risk takes the current play type
// and bet count.
void CalcDialog::refreshForm() {
    for (const auto& refresh : _refreshers)
        refresh();
    syncChoices();
    if (_risk)
        _risk->follow();
}

void CalcDialog::calculate() {
    runCalculate();
    showResult();
}

void CalcDialog::resetForm() {
    // The calculator is reset first, so the risk reset reads the reset play type and bets before
    // the widgets are refilled.
    runReset();
    if (_risk)
        _risk->reset();
    refreshForm();
    showResult();
}

void CalcDialog::copyTable() {
    // No copy means nothing goes to the clipboard and no notice is shown.
    std::optional<CalcCopy> copy = tableCopy();
    if (!copy)
        return;
    // The risk adds its columns to the copied text.
    if (_risk)
        copy = _risk->extendCopy(*copy);
    Clipboard::setText(copy->text);
    Snackbar::show(this, copy->notice, kCopyNoticeMs);
}

void CalcDialog::showResult() {
    const QList<CalcRow>& list = rows();
    const QString text = message();
    const bool hasRows = !list.isEmpty();
    _copy->setVisible(hasRows);
    _message->setVisible(!text.isEmpty());
    _message->setText(text);
    Theme::setTone(_message, messageIsError() ? Theme::Tone::Error : Theme::Tone::Success);
    _table->setVisible(hasRows);
    // Three cases: rows show the table, a message without rows shows only the message, and nothing
    // at all shows the empty label.
    _empty->setVisible(!hasRows && text.isEmpty());
    // A message on its own stays at the top instead of spreading over the area.
    _tail->changeSize(0, 0, QSizePolicy::Minimum,
                      !hasRows && !text.isEmpty() ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // The layout is invalidated so the changed spacer policy takes effect.
    _result->layout()->invalidate();
    if (_risk)
        _risk->evaluate(list);

    // setRowCount trims or grows the table; setItem deletes any item already in that cell.
    _table->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        QStringList cells = rowCells(r);
        if (_risk)
            cells += _risk->cells(r);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(Qt::AlignCenter);
            _table->setItem(r, c, item);
        }
    }
    // Colours depend on the new rows and on belowTarget, so they are applied after the fill.
    restyleRows();
}

void CalcDialog::restyleRows() {
    // Fixed indexes into the calculator's own columns; the risk columns come after them and keep
    // the default style.
    enum Column { Cumulative = 3, Win = 4, Profit = 5, Rate = 6 };
    const QList<CalcRow>& list = rows();
    QFont bold = _table->font();
    bold.setBold(true);
    // Limited by both counts, in case rows() and the table differ.
    for (int r = 0; r < list.size() && r < _table->rowCount(); ++r) {
        const bool below = belowTarget(r);
        // Profit and rate turn red when the row is below target or not profitable.
        const QColor profitColor = below || !list.at(r).profitable() ? Theme::error : Theme::successText;
        for (int c = 0; c < _table->columnCount(); ++c) {
            QTableWidgetItem* item = _table->item(r, c);
            if (!item)
                continue;
            // Background, colour and font are reset first, so repeated calls leave no earlier
            // style behind.
            item->setBackground(below ? QBrush(Theme::selectedBackground) : QBrush());
            item->setForeground(Theme::textPrimary);
            item->setFont(_table->font());
            if (c == Win) {
                item->setForeground(Theme::error);
                item->setFont(bold);
            } else if (c == Cumulative && _waveLook) {
                item->setForeground(Theme::blue);
                item->setFont(bold);
            } else if (c == Profit || c == Rate) {
                item->setForeground(profitColor);
            }
        }
    }
}

bool CalcDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only plain text edits are handled; line edits reach 立即计算 as the default button.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Shift+Enter is passed on and inserts a new line.
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            calculate();
            return true;
        }
    }
    return ToolDialog::eventFilter(watched, event);
}
