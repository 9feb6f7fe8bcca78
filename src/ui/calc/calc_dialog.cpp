#include "calc/calc_dialog.h"

#include "components/icon_button.h"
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
#include <QMessageBox>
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
constexpr int kDialogMargin = 16;

const QColor kSuccessBackground{0xE8, 0xF5, 0xE9};
const QColor kSuccessText{0x2E, 0x7D, 0x32};
const QColor kNoteBackground{0xFF, 0xF8, 0xE1};
const QColor kNoteBorder{0xFF, 0xE0, 0x82};

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFixedWidth(kLabelWidth);
    l->setStyleSheet(u"color: %1;"_s.arg(Theme::textSecondary.name()));
    return l;
}

QScrollArea* scrollArea(QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return s;
}

} // namespace

CalcDialog::CalcDialog(const CalcDialogTexts& texts, const QString& iconName, int formWidth, QWidget* parent)
    : QDialog(parent), _texts(texts), _formWidth(formWidth) {
    setWindowTitle(_texts.title);
    setModal(true);
    // The red bar is the title bar; the dialog lies over the main window like a sheet and
    // follows it when the window moves or changes size.
    setWindowFlag(Qt::FramelessWindowHint);
    setStyleSheet(u"CalcDialog { background: %1; border: 1px solid %2; }"
                  u" QLineEdit:disabled { background: %3; color: %4; }"_s.arg(
                      Theme::pageBackground.name(), Theme::border.name(), Theme::divider.name(), Theme::muted.name()));
    if (parent)
        parent->window()->installEventFilter(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTitleBar(iconName));

    _form = new QWidget(this);
    _form->setObjectName(u"calcForm"_s);
    _formLayout = new QVBoxLayout(_form);
    _formLayout->setContentsMargins(12, 12, 12, 12);
    _formLayout->setSpacing(12);
    _result = buildResultArea();

    _body = new QStackedWidget(this);
    _wide = new QWidget(_body);
    auto* wideLay = new QHBoxLayout(_wide);
    wideLay->setContentsMargins(0, 12, 12, 12);
    wideLay->setSpacing(0);
    _formScroll = scrollArea(_wide);
    _formScroll->setFixedWidth(_formWidth);
    wideLay->addWidget(_formScroll);
    _column = scrollArea(_body);
    _column->setObjectName(u"calcColumn"_s);
    auto* columnInner = new QWidget;
    _columnLayout = new QVBoxLayout(columnInner);
    _columnLayout->setContentsMargins(12, 12, 12, 12);
    _columnLayout->setSpacing(0);
    _column->setWidget(columnInner);
    _body->addWidget(_wide);
    _body->addWidget(_column);
    root->addWidget(_body, 1);

    placeInParent();
}

QWidget* CalcDialog::buildTitleBar(const QString& iconName) {
    auto* bar = new QWidget(this);
    bar->setObjectName(u"calcTitleBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(u"QWidget#calcTitleBar { background: %1; }"_s.arg(Theme::accent.name()));
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(16, 8, 8, 8);
    auto* icon = new QLabel(bar);
    icon->setPixmap(Icon::pixmap(iconName, Qt::white, 24, devicePixelRatioF()));
    auto* title = new QLabel(_texts.title, bar);
    title->setObjectName(u"calcTitle"_s);
    title->setStyleSheet(u"color: white; font-size: 17px; font-weight: bold;"_s);
    auto* help = new IconButton(u"help_outline"_s, u"使用说明"_s, Qt::white, 22, bar);
    help->setObjectName(u"calcHelp"_s);
    connect(help, &QToolButton::clicked, this, &CalcDialog::showHelp);
    auto* close = new IconButton(u"close"_s, u"关闭"_s, Qt::white, 22, bar);
    close->setObjectName(u"calcClose"_s);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    lay->addWidget(icon);
    lay->addSpacing(6);
    lay->addWidget(title, 1);
    lay->addWidget(help);
    lay->addWidget(close);
    return bar;
}

QWidget* CalcDialog::buildResultArea() {
    auto* area = new QFrame(this);
    area->setObjectName(u"calcResult"_s);
    area->setStyleSheet(u"QFrame#calcResult { background: white; border: 1px solid %1; border-radius: 8px; }"_s.arg(
        Theme::border.name()));
    auto* lay = new QVBoxLayout(area);
    lay->setContentsMargins(12, 10, 12, 12);
    lay->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(_texts.resultTitle, area);
    title->setObjectName(u"calcResultTitle"_s);
    title->setStyleSheet(u"color: %1; font-size: 15px; font-weight: bold;"_s.arg(Theme::textPrimary.name()));
    _copy = new QPushButton(Icon::make(u"content_copy"_s, Theme::accent, 18), u"复制表格"_s, area);
    _copy->setObjectName(u"calcCopy"_s);
    _copy->setCursor(Qt::PointingHandCursor);
    _copy->setAutoDefault(false);
    _copy->setStyleSheet(u"QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 6px;"
                         u" padding: 4px 10px; } QPushButton:hover { background: %2; }"_s.arg(
                             Theme::accent.name(), Theme::selectedBackground.name()));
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
    lay->addWidget(_message);

    _table = new QTableWidget(area);
    _table->setObjectName(u"calcTable"_s);
    _table->setColumnCount(int(_texts.headers.size()));
    _table->setHorizontalHeaderLabels(_texts.headers);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->verticalHeader()->hide();
    _table->horizontalHeader()->setMinimumSectionSize(kMinColumnWidth);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lay->addWidget(_table, 1);

    _empty = new QLabel(_texts.emptyText, area);
    _empty->setObjectName(u"calcEmpty"_s);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(Theme::muted.name()));
    lay->addWidget(_empty, 1);
    _tail = new QSpacerItem(0, 0);
    lay->addItem(_tail);
    setWaveLook(false);
    return area;
}

void CalcDialog::setWaveLook(bool on) {
    _waveLook = on;
    const QColor head = on ? Theme::selectedBackground : Theme::pageBackground;
    _table->setStyleSheet(u"QTableWidget { border: 1px solid %1; gridline-color: %1; }"
                          u" QHeaderView::section { background: %2; color: %3; font-weight: bold; border: none;"
                          u" border-right: 1px solid %1; border-bottom: 1px solid %1; padding: 6px; }"_s.arg(
                              Theme::border.name(), head.name(), Theme::textPrimary.name()));
}

void CalcDialog::placeInParent() {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    if (!host)
        return;
    const QRect r = host->rect().adjusted(kDialogMargin, kDialogMargin, -kDialogMargin, -kDialogMargin);
    resize(r.size());
    move(host->mapToGlobal(r.topLeft()));
}

void CalcDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    applyLayout();
}

void CalcDialog::applyLayout(bool force) {
    const bool wide = width() > kSideBySideAbove;
    if (wide == _sideBySide && !force)
        return;
    _sideBySide = wide;
    QPointer<QWidget> focused = focusWidget(); // reparenting drops the focus
    // Move the one form and one result area between the two arrangements.
    if (_formScroll->widget() == _form)
        _formScroll->takeWidget();
    _columnLayout->removeWidget(_form);
    _columnLayout->removeWidget(_result);
    if (wide) {
        _formScroll->setWidget(_form);
        _result->setMinimumHeight(0);
        _result->setMaximumHeight(QWIDGETSIZE_MAX);
        _result->setParent(_wide);
        static_cast<QHBoxLayout*>(_wide->layout())->addWidget(_result, 1);
        _result->show();
        _body->setCurrentWidget(_wide);
    } else {
        _form->setParent(_column->widget());
        _result->setParent(_column->widget());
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
    lay->addSpacing(kSuffixWidth + lay->spacing());
    section->addWidget(row);
    addFocusable(combo);
    return combo;
}

void CalcDialog::addPlayTypeAndCost(QVBoxLayout* section, QString* playType, QString* unitCost,
                                    const std::function<void(const QString&)>& choosePlayType) {
    QComboBox* play = addChoice(section, u"playType"_s, u"彩种玩法"_s, CalcTables::playTypeLabels(), *playType);
    connect(play, &QComboBox::textActivated, this, [this, choosePlayType](const QString& label) {
        choosePlayType(label);
        refreshForm();
    });
    QComboBox* cost = addChoice(section, u"unitCost"_s, u"单注成本"_s, CalcTables::unitCostLabels(), *unitCost);
    connect(cost, &QComboBox::textActivated, this, [unitCost](const QString& label) { *unitCost = label; });
}

QLineEdit* CalcDialog::bindLine(QLineEdit* edit, QString* text, const QString& accessibleName) {
    edit->setAccessibleName(accessibleName);
    edit->setText(*text);
    connect(edit, &QLineEdit::textEdited, this, [text](const QString& t) { *text = t; });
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
    bindLine(edit, text, label);
    auto* unit = new QLabel(suffix, row);
    unit->setFixedWidth(kSuffixWidth);
    unit->setStyleSheet(u"color: %1;"_s.arg(Theme::textSecondary.name()));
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
    caption->setStyleSheet(u"color: %1;"_s.arg(Theme::textSecondary.name()));
    auto* edit = new QPlainTextEdit(row);
    edit->setObjectName(u"field:"_s + name);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    edit->setTabChangesFocus(true);
    edit->setPlainText(*text);
    edit->setStyleSheet(u"QPlainTextEdit { border: 1px solid %1; border-radius: 6px; padding: 4px; background: white; }"
                        u" QPlainTextEdit:focus { border: 1px solid %2; }"_s.arg(Theme::border.name(),
                                                                               Theme::primary.name()));
    const int line = edit->fontMetrics().lineSpacing();
    edit->setFixedHeight(line * 2 + 20); // two lines
    edit->installEventFilter(this);      // Enter calculates here as in every other field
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

void CalcDialog::finishForm(const QString& note) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _run = new QPushButton(Icon::make(u"calculate"_s, Qt::white, 18), _texts.runLabel, _form);
    _run->setObjectName(u"calcRun"_s);
    _run->setProperty("role", u"primary"_s);
    _run->setMinimumHeight(38);
    _run->setCursor(Qt::PointingHandCursor);
    connect(_run, &QPushButton::clicked, this, &CalcDialog::calculate);
    auto* reset = new QPushButton(Icon::make(u"refresh"_s, Theme::textPrimary, 18), u"重置"_s, _form);
    reset->setObjectName(u"calcReset"_s);
    reset->setProperty("role", u"secondary"_s);
    reset->setMinimumHeight(38);
    reset->setAutoDefault(false);
    reset->setCursor(Qt::PointingHandCursor);
    connect(reset, &QPushButton::clicked, this, &CalcDialog::resetForm);
    buttons->addWidget(_run, 1);
    buttons->addWidget(reset, 1);
    _formLayout->addLayout(buttons);
    addFocusable(_run);
    addFocusable(reset);
    if (!note.isEmpty()) {
        auto* box = new QLabel(note, _form);
        box->setObjectName(u"calcNote"_s);
        box->setWordWrap(true);
        box->setStyleSheet(u"QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                           u" padding: 8px; }"_s.arg(kNoteBackground.name(), Theme::textPrimary.name(),
                                                     kNoteBorder.name()));
        _formLayout->addWidget(box);
    }
    _formLayout->addStretch(1);
    for (qsizetype i = 1; i < _tabChain.size(); ++i)
        setTabOrder(_tabChain.at(i - 1), _tabChain.at(i));
    syncChoices();
    showResult();
    applyLayout(true);
    // Enter in any field calculates. Set once the button sits in the dialog, so the dialog
    // keeps it as its main default after focus passes over other buttons.
    _run->setDefault(true);
    if (!_tabChain.isEmpty())
        _tabChain.first()->setFocus();
}

bool CalcDialog::belowTarget(int) const {
    return false;
}

void CalcDialog::syncChoices() {}

void CalcDialog::refreshForm() {
    for (const auto& refresh : _refreshers)
        refresh();
    syncChoices();
}

void CalcDialog::calculate() {
    runCalculate();
    showResult();
}

void CalcDialog::resetForm() {
    runReset();
    refreshForm();
    showResult();
}

void CalcDialog::copyTable() {
    const std::optional<CalcCopy> copy = tableCopy();
    if (!copy)
        return;
    Clipboard::setText(copy->text);
    Snackbar::show(this, copy->notice, kCopyNoticeMs);
}

void CalcDialog::showHelp() {
    auto* box = new QMessageBox(this);
    box->setObjectName(u"calcHelpBox"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(_texts.helpTitle);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(_texts.helpTitle);
    box->setInformativeText(_texts.helpText);
    QPushButton* ok = box->addButton(u"知道了"_s, QMessageBox::AcceptRole);
    ok->setObjectName(u"calcHelpOk"_s);
    box->setDefaultButton(ok);
    box->open();
}

void CalcDialog::showResult() {
    const QList<CalcRow>& list = rows();
    const QString text = message();
    const bool hasRows = !list.isEmpty();
    _copy->setVisible(hasRows);
    _message->setVisible(!text.isEmpty());
    _message->setText(text);
    const QColor bg = messageIsError() ? Theme::selectedBackground : kSuccessBackground;
    const QColor fg = messageIsError() ? Theme::error : kSuccessText;
    _message->setStyleSheet(u"QLabel { background: %1; color: %2; border: 1px solid %2; border-radius: 6px;"
                            u" padding: 8px; }"_s.arg(bg.name(), fg.name()));
    _table->setVisible(hasRows);
    _empty->setVisible(!hasRows && text.isEmpty());
    // A message on its own stays at the top instead of spreading over the area.
    _tail->changeSize(0, 0, QSizePolicy::Minimum,
                      !hasRows && !text.isEmpty() ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    _result->layout()->invalidate();

    _table->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const QStringList cells = rowCells(r);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(Qt::AlignCenter);
            _table->setItem(r, c, item);
        }
    }
    restyleRows();
}

void CalcDialog::restyleRows() {
    enum Column { Cumulative = 3, Win = 4, Profit = 5, Rate = 6 };
    const QList<CalcRow>& list = rows();
    QFont bold = _table->font();
    bold.setBold(true);
    for (int r = 0; r < list.size() && r < _table->rowCount(); ++r) {
        const bool below = belowTarget(r);
        const QColor profitColor = below || !list.at(r).profitable() ? Theme::error : kSuccessText;
        for (int c = 0; c < _table->columnCount(); ++c) {
            QTableWidgetItem* item = _table->item(r, c);
            if (!item)
                continue;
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
    if (parentWidget() && watched == parentWidget()->window() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeInParent();
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            calculate();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
