/*
 * Splits a number pool into groups: the left card holds the pool text, a check field and the
 * split-type chips, and the right card lists the resulting groups with copy and view buttons. All
 * state lives in the GoldenSplit model; the widgets forward edits to it, and refreshCount,
 * refreshCheck and refreshGroups redraw the labels and group rows from it. The two cards are built
 * once and then reparented by placePanels into either a side-by-side body or one scrolling column,
 * as arrange decides whenever the parent window is resized or moved. Pool edits reach the model
 * through PoolTextSync, so copying, splitting and currentPool flush it first to make the model
 * hold the latest text.
 */
#include "pool/golden_split_dialog.h"

#include "components/chip.h"
#include "components/flow_layout.h"
#include "components/snackbar.h"
#include "platform/clipboard.h"
#include "plans/paste_helper.h"
#include "pool/pool_widgets.h"
#include "theme/roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives each card its object name and the Card theme role; the caller adds the layout.
QWidget* panel(const QString& objectName, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(objectName);
    Theme::setRole(w, Theme::Role::Card);
    return w;
}

} // namespace

// The refresh calls come after both builders because they touch widgets from both cards (the count
// and check strip on the left, the group list and copy-all button on the right); arrange comes
// last because placePanels needs both cards to exist.
GoldenSplitDialog::GoldenSplitDialog(QWidget* parent)
    : ToolDialog(u"大底黄金分割"_s, u"call_split"_s, parent), _root(content()) {
    setObjectName(u"goldenSplitDialog"_s);
    setHelp(GoldenSplit::helpTitle(), GoldenSplit::helpText());
    _left = buildLeft();
    _right = buildRight();
    refreshCount();
    refreshCheck();
    refreshGroups();
    arrange();
}

// The count label, check field, check strip, pool field and chip group are kept as members so the
// refresh methods and actions can reach them later.
QWidget* GoldenSplitDialog::buildLeft() {
    QWidget* w = panel(u"splitLeft"_s, this);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(12, 10, 12, 12);
    lay->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->addWidget(PoolUi::label(u"大底号码设置区"_s, Theme::Role::Heading, w));
    head->addStretch(1);
    _count = PoolUi::label(QString(), Theme::Role::AccentText, w);
    _count->setObjectName(u"poolCount"_s);
    head->addWidget(_count);
    lay->addLayout(head);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    auto* clear = makeButton(u"清空"_s, Theme::Role::SecondaryButton, w, u"poolClear"_s);
    auto* copy = makeButton(u"复制"_s, Theme::Role::SecondaryButton, w, u"poolCopy"_s);
    auto* paste = makeButton(u"粘贴"_s, Theme::Role::SecondaryButton, w, u"poolPaste"_s);
    connect(clear, &QPushButton::clicked, this, [this] { clearInput(); });
    connect(copy, &QPushButton::clicked, this, [this] { copyInput(); });
    connect(paste, &QPushButton::clicked, this, [this] { pasteInput(); });
    for (QPushButton* b : {clear, copy, paste})
        actions->addWidget(b);
    actions->addStretch(1);
    actions->addWidget(PoolUi::label(u"验证中奖："_s, Theme::Role::None, w));
    _check = new QLineEdit(w);
    _check->setObjectName(u"checkNumber"_s);
    _check->setAccessibleName(u"验证中奖："_s);
    _check->setFixedWidth(80);
    _check->setFont(PoolUi::monospace());
    // Each keystroke only stores the text in the model; verification runs on Enter or on the
    // verify button.
    connect(_check, &QLineEdit::textChanged, this, [this](const QString& t) { _model.setCheckText(t); });
    connect(_check, &QLineEdit::returnPressed, this, [this] { checkNumbers(); });
    auto* verify = makeButton(u"验证"_s, Theme::Role::PrimaryButton, w, u"checkRun"_s);
    connect(verify, &QPushButton::clicked, this, [this] { checkNumbers(); });
    actions->addWidget(_check);
    actions->addWidget(verify);
    lay->addLayout(actions);

    _checkStrip = new QLabel(w);
    _checkStrip->setObjectName(u"checkMessage"_s);
    _checkStrip->setWordWrap(true);
    _checkStrip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Starts in the Success tone; refreshCheck switches it to Error when the model reports a
    // failed check.
    Theme::setRole(_checkStrip, Theme::Role::Notice, Theme::Tone::Success);
    lay->addWidget(_checkStrip);

    _pool = PoolUi::poolField(u"poolText"_s, GoldenSplit::poolHint(), w);
    _pool->setPoolText(_model.poolText());
    // Only the count is redrawn on each edit; the check strip and the group list are left as they
    // are.
    _poolSync = new PoolTextSync(_pool, [this](const QString& t) {
        _model.setPoolText(t);
        refreshCount();
    }, this);
    lay->addWidget(_pool, 1);

    auto* split = new QWidget(w);
    split->setObjectName(u"splitTypes"_s);
    Theme::setRole(split, Theme::Role::Band, Theme::Tone::On);
    auto* splitLay = new QVBoxLayout(split);
    splitLay->setContentsMargins(10, 8, 10, 8);
    splitLay->setSpacing(6);
    splitLay->addWidget(PoolUi::label(u"请选择分割类型"_s, Theme::Role::Strong, split));
    auto* chooseRow = new QHBoxLayout;
    auto* chipsHost = new QWidget(split);
    auto* chips = new FlowLayout(chipsHost, 6, 6);
    chips->setContentsMargins(0, 0, 0, 0);
    // Chip i carries the id kMinGroups + i, so the id is the group count itself: if kMinGroups
    // were 2, the third label would carry 4, and setCheckedId below expects the model's splitN to
    // be one of these ids.
    _types = new ChipGroup(this);
    const QStringList labels = GoldenSplit::splitTypeLabels();
    for (int i = 0; i < labels.size(); ++i) {
        auto* chip = new Chip(labels.at(i), chipsHost);
        chip->setObjectName(u"splitType:"_s + labels.at(i));
        chip->setAccessibleName(labels.at(i));
        chips->addWidget(chip);
        _types->addChip(chip, GoldenSplit::kMinGroups + i);
    }
    _types->setCheckedId(_model.splitN());
    // Choosing a type stores the new group count and redraws the check message and the groups from
    // the model.
    connect(_types, &ChipGroup::idSelected, this, [this](int n) {
        _model.setSplitN(n);
        refreshCheck();
        refreshGroups();
    });
    // The line break gives a two-line button; the minimum size keeps it as tall as the chip rows
    // beside it.
    auto* run = makeButton(u"立刻\n分割"_s, Theme::Role::PrimaryButton, split, u"splitRun"_s);
    run->setMinimumSize(64, 56);
    connect(run, &QPushButton::clicked, this, [this] { runSplit(); });
    chooseRow->addWidget(chipsHost, 1);
    chooseRow->addWidget(run, 0, Qt::AlignVCenter);
    splitLay->addLayout(chooseRow);
    auto* note = PoolUi::label(GoldenSplit::splitNote(), Theme::Role::Hint, split);
    note->setWordWrap(true);
    splitLay->addWidget(note);
    lay->addWidget(split);
    return w;
}

QWidget* GoldenSplitDialog::buildRight() {
    QWidget* w = panel(u"splitRight"_s, this);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(12, 10, 12, 12);
    lay->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(PoolUi::label(u"分割结果处理区"_s, Theme::Role::Heading, w));
    head->addStretch(1);
    _copyAllButton = makeButton(u"复制全部"_s, Theme::Role::PrimaryButton, w, u"groupsCopyAll"_s);
    connect(_copyAllButton, &QPushButton::clicked, this, [this] { copyAll(); });
    head->addWidget(_copyAllButton);
    lay->addLayout(head);

    // The group cards scroll inside this area; refreshGroups empties and refills _groupsHost's
    // layout.
    auto* scroll = new QScrollArea(w);
    scroll->setObjectName(u"groupsScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _groupsHost = new QWidget(scroll);
    _groupsHost->setObjectName(u"groupsHost"_s);
    Theme::setRole(_groupsHost, Theme::Role::Surface);
    _groupsLayout = new QVBoxLayout(_groupsHost);
    _groupsLayout->setContentsMargins(0, 0, 0, 0);
    _groupsLayout->setSpacing(0);
    scroll->setWidget(_groupsHost);
    lay->addWidget(scroll, 1);
    return w;
}

// The base filter's answer is passed on unchanged; in addition, a resize or move of the parent's
// top-level window re-runs arrange, which rebuilds only when the layout has to change.
bool GoldenSplitDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = ToolDialog::eventFilter(watched, event);
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && parentWidget() &&
        watched == parentWidget()->window())
        arrange();
    return handled;
}

void GoldenSplitDialog::arrange() {
    // With no parent, a 1280x800 window is assumed, which counts as wide; with kWideFrom at 901, a
    // window 900 px wide gives the column and one 901 px wide gives the side-by-side body.
    const QSize window = parentWidget() ? parentWidget()->window()->size() : QSize(1280, 800);
    const bool wide = window.width() >= kWideFrom;
    // _placed forces the first call to build a body even though _wide already starts out true.
    if (!_placed || wide != _wide)
        placePanels(wide);
}

// The previous body is held in old and removed only after both cards have been moved out of it,
// since its children would be deleted with it.
void GoldenSplitDialog::placePanels(bool wide) {
    _wide = wide;
    _placed = true;
    QWidget* old = _body;
    // The panels outlive the container they sit in.
    _left->setParent(this);
    _right->setParent(this);
    // Size limits are reset because each layout sets its own: without this, the 460 px fixed width
    // of the wide layout would carry over into the column, and the fixed heights of the column
    // would carry over into the wide layout.
    _left->setMinimumSize(0, 0);
    _left->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    _right->setMinimumSize(0, 0);
    _right->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (wide) {
        auto* body = new QWidget(this);
        auto* lay = new QHBoxLayout(body);
        lay->setContentsMargins(12, 12, 12, 12);
        lay->setSpacing(12);
        // The left card keeps 460 px and the right card takes all the remaining width through its
        // stretch factor.
        _left->setFixedWidth(460);
        lay->addWidget(_left);
        lay->addWidget(_right, 1);
        _body = body;
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(u"splitColumn"_s);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* column = new QWidget(scroll);
        auto* lay = new QVBoxLayout(column);
        lay->setContentsMargins(8, 8, 8, 8);
        lay->setSpacing(8);
        // The pool field keeps its height when a panel sits under it.
        _left->setFixedHeight(400 + (_poolPanel ? _poolPanel->sizeHint().height() + 8 : 0));
        // Fixed heights make the column scroll as a whole instead of squeezing each card to fit
        // the window.
        _right->setFixedHeight(500);
        lay->addWidget(_left);
        lay->addWidget(_right);
        scroll->setWidget(column);
        _body = scroll;
    }
    _root->addWidget(_body, 1);
    _left->show();
    _right->show();
    // Deletion is deferred to the event loop, because placePanels can run from inside eventFilter
    // while the old body is still in use.
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

void GoldenSplitDialog::refreshCount() {
    _count->setText(_model.countText());
}

// An empty message hides the strip; the failed property and the tone are both set, so styles can
// key on either one.
void GoldenSplitDialog::refreshCheck() {
    const QString message = _model.checkMessage();
    _checkStrip->setVisible(!message.isEmpty());
    _checkStrip->setText(message);
    const bool failed = _model.checkFailed();
    _checkStrip->setProperty("failed", failed);
    Theme::setTone(_checkStrip, failed ? Theme::Tone::Error : Theme::Tone::Success);
}

void GoldenSplitDialog::refreshGroups() {
    // Every item is taken out, the trailing stretch included; stretch items have no widget, so
    // deleting item->widget() is deleting null for them, which does nothing.
    while (QLayoutItem* item = _groupsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const int groups = _model.groupCount();
    _copyAllButton->setVisible(groups > 0);
    // With no groups, the hint sits centred between two stretches and copy-all is hidden.
    if (groups == 0) {
        auto* hint = PoolUi::label(GoldenSplit::emptyGroupsHint(), Theme::Role::Muted, _groupsHost);
        hint->setObjectName(u"groupsHint"_s);
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        _groupsLayout->addStretch(1);
        _groupsLayout->addWidget(hint);
        _groupsLayout->addStretch(1);
        return;
    }
    for (int i = 0; i < groups; ++i) {
        auto* card = new QWidget(_groupsHost);
        card->setObjectName(u"group:"_s + QString::number(i + 1));
        // Alternating rows: the second card (i = 1) is odd and the first is not.
        card->setProperty("odd", i % 2 == 1);
        Theme::setRole(card, Theme::Role::ListRow);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 8, 6, 8);
        auto* title = PoolUi::label(_model.groupTitle(i), Theme::Role::None, card);
        title->setObjectName(u"groupTitle"_s);
        auto* copy = makeButton(u"复制号码"_s, Theme::Role::SecondaryButton, card, u"groupCopy"_s);
        auto* view = makeButton(u"查看完整"_s, Theme::Role::SecondaryButton, card, u"groupView"_s);
        // The index is captured by value; all rows are rebuilt whenever the groups change, so each
        // index matches the model's current groups.
        connect(copy, &QPushButton::clicked, this, [this, i] { copyGroup(i); });
        connect(view, &QPushButton::clicked, this, [this, i] { viewGroup(i); });
        row->addWidget(title, 1);
        row->addWidget(copy);
        row->addWidget(view);
        _groupsLayout->addWidget(card);
    }
    // The trailing stretch keeps the cards at the top when they are fewer than the height.
    _groupsLayout->addStretch(1);
}

void GoldenSplitDialog::notice(const QString& text) {
    Snackbar::show(this, text);
}

void GoldenSplitDialog::pasteInput() {
    // Bound to this dialog: a paste that returns after it closed is dropped.
    PasteHelper::tryPaste(this, u"粘贴大底号码"_s, [this](const std::optional<QString>& text) {
        // An empty optional (nothing pasted) leaves the pool as it was.
        if (text && isVisible())
            replacePool(*text);
    });
}

// The panel goes directly below the pool field; in the column layout the cards are rebuilt so that
// the left card's fixed height makes room for the panel, while the wide layout adjusts by itself.
void GoldenSplitDialog::addPoolPanel(QWidget* panel) {
    _poolPanel = panel;
    auto* lay = static_cast<QVBoxLayout*>(_left->layout());
    panel->setParent(_left);
    lay->insertWidget(lay->indexOf(_pool) + 1, panel);
    if (_placed && !_wide)
        placePanels(false);
}

// Flushing first makes the returned text include edits that PoolTextSync has not yet passed on.
QString GoldenSplitDialog::currentPool() {
    _poolSync->flush();
    return _model.poolText();
}

// The field is set silently so the sync callback does not send the same text back to the model;
// all three views are redrawn because the model drops the groups and the check message.
void GoldenSplitDialog::replacePool(const QString& text) {
    _model.pasteInput(text);
    _poolSync->setTextSilently(text);
    refreshCount();
    refreshCheck();
    refreshGroups();
}

// Same path as replacePool, with an empty pool.
void GoldenSplitDialog::clearInput() {
    _model.clearInput();
    _poolSync->setTextSilently(QString());
    refreshCount();
    refreshCheck();
    refreshGroups();
}

// The model chooses both the copied text and the notice shown afterwards.
void GoldenSplitDialog::copyInput() {
    _poolSync->flush();
    const GoldenSplitCopy c = _model.copyInput();
    Clipboard::setText(c.text);
    notice(c.notice);
}

void GoldenSplitDialog::runSplit() {
    _poolSync->flush();
    // A refusal message leaves the previous groups in place and is only shown as a notice.
    if (const auto refused = _model.split()) {
        notice(*refused);
        return;
    }
    refreshCheck();
    refreshGroups();
}

void GoldenSplitDialog::checkNumbers() {
    // The field's text is sent again before verifying, so the check uses exactly what the field
    // shows.
    _model.setCheckText(_check->text());
    _model.verify();
    refreshCheck();
}

void GoldenSplitDialog::copyGroup(int index) {
    const GoldenSplitCopy c = _model.copyGroup(index);
    Clipboard::setText(c.text);
    notice(c.notice);
}

void GoldenSplitDialog::viewGroup(int index) {
    auto* view = new PoolTextDialog(_model.groupViewTitle(index), _model.group(index), this);
    view->setObjectName(u"groupViewDialog"_s);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // The view is capped at 600x400 and kept 16 px smaller than this dialog: a dialog 500 px wide
    // gives a view 484 px wide.
    view->resize(qMin(600, width() - 16), qMin(400, height() - 16));
    // The copy of the group as it was opened, even if a new split happens behind the view.
    const GoldenSplitCopy copy = _model.copyViewedGroup(index);
    // The lambda holds its own copy of the group, so it stays valid after the view is freed by
    // WA_DeleteOnClose.
    view->addButton(u"复制本组"_s, u"groupViewCopy"_s, [view, copy] {
        Clipboard::setText(copy.text);
        Snackbar::show(view, copy.notice);
    });
    view->addButton(u"关闭"_s, u"groupViewClose"_s, [view] { view->accept(); });
    view->open();
}

void GoldenSplitDialog::copyAll() {
    // An empty result (nothing to copy) does nothing, with no notice.
    if (const auto c = _model.copyAll()) {
        Clipboard::setText(c->text);
        notice(c->notice);
    }
}

