/*
 * Builds a number-filter dialog for a `size`-digit game out of FilterCatalog data: check-box
 * sections and code-text fields inside a scroll area, a result box, and action buttons in the
 * dialog's foot row. Each widget edit writes straight into _state's criteria. syncOptions copies
 * criteria back into the widgets with their signals blocked, and refreshResult renders the state
 * into the count, the visible result page and which buttons are enabled. Actions pass through
 * run(), which asks _state for a request. Five-digit walks are deferred by a timer and run on the
 * thread pool one at a time, with a token that discards results overtaken by a reset; smaller
 * sizes compute inline. relayout re-places sections and the result box whenever the catalogue's
 * layout for the current width changes.
 */
#include "filters/filter_dialog.h"

#include "components/flow_layout.h"
#include "components/section_frame.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "filters/filter_preset_dialog.h"
#include "filters/filter_result_view.h"
#include "filters/number_filter.h"
#include "platform/clipboard.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Border width on each side; relayout subtracts it twice from the dialog's width.
constexpr int kBorder = 1;

// Tab focus only, so clicking a mini button does not pull focus away from the option boxes.
QPushButton* miniButton(const QString& text, const QString& name, const QString& accessible,
                        QWidget* parent) {
    QPushButton* b = makeButton(text, Theme::Role::MiniButton, parent, name);
    b->setAccessibleName(accessible);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Every item is removed, including stretches, so each relayout starts from empty columns instead
// of piling up spacers.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0))
        delete item; // widgets stay: they are re-added by the next arrangement
}

} // namespace

// Only the five-digit dialog walks asynchronously; _walker defaults to NumberFilter::generate and
// is used both inline and on the worker. The constructor ends with syncOptions, refreshResult and
// then a forced relayout, so the first placement happens even if the computed layout compares
// equal to the default _layout.
FilterDialog::FilterDialog(int size, Preferences& prefs, QWidget* parent)
    : ToolDialog(FilterCatalog::dialogTitle(size), u"filter_alt"_s, parent), _state(size), _presets(prefs, size),
      _async(_state.size() == 5), _walker(&NumberFilter::generate) {
    setObjectName(u"filterDialog"_s);
    addPresetsButton();

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(u"filterBody"_s);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(_scroll);
    body->setObjectName(u"filterBodyContent"_s);
    Theme::setRole(body, Theme::Role::Page);
    auto* bodyLay = new QVBoxLayout(body);
    bodyLay->setContentsMargins(12, 12, 12, 12);
    bodyLay->setSpacing(12);
    _columns = new QHBoxLayout;
    _columns->setSpacing(12);
    _left = new QVBoxLayout;
    _right = new QVBoxLayout;
    _beside = new QVBoxLayout;
    for (QVBoxLayout* col : {_left, _right, _beside}) {
        col->setSpacing(12);
        _columns->addLayout(col);
    }
    _below = new QVBoxLayout;
    bodyLay->addLayout(_columns);
    bodyLay->addLayout(_below);
    bodyLay->addStretch();

    for (const FilterSectionInfo& info : FilterCatalog::sections(size)) {
        _sections << buildSection(info, body);
        _sectionColumns << info.wideColumn;
    }
    _resultBox = buildResultBox(body);
    _scroll->setWidget(body);
    content()->addWidget(_scroll, 1);
    addActionButtons();

    connect(&_watcher, &QFutureWatcher<FilterResult>::finished, this, &FilterDialog::onWalkFinished);

    // A dialog without a parent has no window to lie over, so it gets a fixed starting size.
    if (!parent)
        resize(1000, 760);
    syncOptions();
    refreshResult();
    relayout(true);
}

FilterDialog::~FilterDialog() = default;

// The panel is reparented to the scroll body and inserted at index 0 of its vertical layout, so it
// appears above the section columns.
void FilterDialog::addPanel(QWidget* panel) {
    QWidget* body = _scroll->widget();
    panel->setParent(body);
    // On top: seen without scrolling past every section.
    static_cast<QVBoxLayout*>(body->layout())->insertWidget(0, panel);
}

void FilterDialog::addPresetsButton() {
    auto* presets = new QToolButton(titleBar());
    presets->setObjectName(u"presetsButton"_s);
    presets->setText(u"方案"_s);
    presets->setAccessibleName(u"方案"_s);
    presets->setToolTip(u"保存或载入缩水条件"_s);
    presets->setIcon(Icon::make(u"bookmarks"_s, Qt::white, 18));
    presets->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    presets->setCursor(Qt::PointingHandCursor);
    Theme::setRole(presets, Theme::Role::OutlineButton);
    connect(presets, &QToolButton::clicked, this, &FilterDialog::openPresets);
    titleActions()->addWidget(presets);
}

// A section holds either code fields or option rows: when code fields exist the function returns
// before any rows are built.
SectionFrame* FilterDialog::buildSection(const FilterSectionInfo& info, QWidget* parent) {
    auto* frame = new SectionFrame(info.title, parent);
    frame->setProperty("sectionTitle", info.title);
    // The strip layout is passed as the target for 全 / 清 only when the section has a single row;
    // with several rows, or if the strip is not an HBox and the cast gives null, the buttons go at
    // each row's end.
    auto* strip = qobject_cast<QHBoxLayout*>(frame->titleStrip()->layout());
    if (!info.codeFields.isEmpty()) {
        frame->contentLayout()->addWidget(buildCodeFields(info, frame));
        return frame;
    }
    // A section of one set carries 全 / 清 in its title strip; the 定位排除 rows carry their own.
    for (const FilterOptionRow& row : info.rows)
        frame->contentLayout()->addWidget(
            buildOptionRow(row, info.title, frame, info.rows.size() == 1 ? strip : nullptr));
    frame->contentLayout()->setSpacing(6);
    return frame;
}

// With a null `buttonsAt`, 全 and 清 are added to the row itself, top-aligned after the boxes.
QWidget* FilterDialog::buildOptionRow(const FilterOptionRow& row, const QString& sectionTitle,
                                      QWidget* parent, QHBoxLayout* buttonsAt) {
    auto* w = new QWidget(parent);
    auto* rowLay = new QHBoxLayout(w);
    rowLay->setContentsMargins(0, 0, 0, 0);
    rowLay->setSpacing(8);
    // The set key names the widgets: boxes become "option:<key>:<label>" and the mini buttons
    // "checkAll:<key>" / "clearAll:<key>".
    const QString key = filterOptionSetKey(row.set);
    if (!row.label.isEmpty()) {
        auto* label = new QLabel(row.label, w);
        label->setMinimumWidth(label->sizeHint().width());
        rowLay->addWidget(label, 0, Qt::AlignTop);
    }
    auto* boxes = new QWidget(w);
    auto* flow = new FlowLayout(boxes, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    const QStringList labels = FilterCatalog::optionLabels(size(), row.set);
    QList<QCheckBox*> made;
    int widest = 0;
    for (int i = 0; i < labels.size(); ++i) {
        auto* box = new QCheckBox(labels.at(i), boxes);
        box->setObjectName(u"option:"_s + key + u":"_s + labels.at(i));
        box->setCursor(Qt::PointingHandCursor);
        const FilterOptionSet set = row.set;
        // Each box writes only its own (set, index) into the criteria; syncOptions blocks this
        // signal when it pushes state back, so that does not write again.
        connect(box, &QCheckBox::toggled, this,
                [this, set, i](bool on) { _state.criteria().setChecked(set, i, on); });
        // Every box is recorded so syncOptions can set it from the criteria later.
        _boxes << OptionBox{row.set, i, box};
        made << box;
        widest = qMax(widest, box->sizeHint().width());
        flow->addWidget(box);
    }
    // For example, boxes whose hints are 40, 52 and 46 px all get a fixed width of 52, so the flow
    // layout wraps them into even columns.
    for (QCheckBox* box : made) // one width per set: the options line up in columns
        box->setFixedWidth(widest);
    rowLay->addWidget(boxes, 1);

    // The accessible prefix is the row label without its last character, or the section title when
    // the row has no label.
    const QString name = row.label.isEmpty() ? sectionTitle : row.label.chopped(1);
    auto* all = miniButton(u"全"_s, u"checkAll:"_s + key, name + u" 全选"_s, w);
    auto* none = miniButton(u"清"_s, u"clearAll:"_s + key, name + u" 清空"_s, w);
    const FilterOptionSet set = row.set;
    // checkAll and clearAll change the criteria without touching the boxes, so syncOptions is
    // needed to show the change.
    connect(all, &QPushButton::clicked, this, [this, set] {
        _state.criteria().checkAll(set);
        syncOptions();
    });
    connect(none, &QPushButton::clicked, this, [this, set] {
        _state.criteria().clearAll(set);
        syncOptions();
    });
    if (buttonsAt) {
        buttonsAt->addWidget(all);
        buttonsAt->addWidget(none);
    } else {
        rowLay->addWidget(all, 0, Qt::AlignTop);
        rowLay->addWidget(none, 0, Qt::AlignTop);
    }
    return w;
}

QWidget* FilterDialog::buildCodeFields(const FilterSectionInfo& info, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Labels get at least 75 px in the three-digit dialog and 70 px otherwise, widened to their
    // size hint when that is larger.
    const int labelWidth = size() == 3 ? 75 : 70;
    int r = 0;
    for (const FilterCodeFieldInfo& field : info.codeFields) {
        auto* label = new QLabel(field.label, w);
        label->setMinimumWidth(qMax(labelWidth, label->sizeHint().width()));
        auto* edit = new QLineEdit(w);
        const QString name = field.label.chopped(1);
        edit->setObjectName(u"code:"_s + name);
        edit->setAccessibleName(name);
        edit->setPlaceholderText(field.hint);
        edit->setToolTip(field.hint);
        edit->setClearButtonEnabled(true);
        label->setBuddy(edit);
        const FilterCodeField f = field.field;
        // Text edits go straight to the criteria for this field; syncOptions reads them back
        // through codeText.
        connect(edit, &QLineEdit::textChanged, this,
                [this, f](const QString& t) { _state.criteria().setCodeText(f, t); });
        // Field and edit are paired so syncOptions can refill each edit from its field.
        _codeEdits << std::pair{field.field, edit};
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        ++r;
    }
    return w;
}

QWidget* FilterDialog::buildResultBox(QWidget* parent) {
    auto* frame = new SectionFrame(u"号码生成区"_s, parent);
    frame->setProperty("sectionTitle", u"号码生成区"_s);
    _count = new QLabel(frame);
    _count->setObjectName(u"resultCount"_s);
    // The box is 180 px wide beside the sections: a smaller count keeps "100000 注" whole.
    Theme::setRole(_count, Theme::Role::Count);
    auto* strip = qobject_cast<QHBoxLayout*>(frame->titleStrip()->layout());
    strip->setContentsMargins(8, 8, 8, 8);
    strip->setSpacing(4);
    strip->addWidget(_count);

    // Page order matters: refreshResult switches by index, with 0 as the hint, 1 as the result
    // view and 2 as the spinner page.
    _resultStack = new QStackedWidget(frame);
    _hint = new QLabel(frame);
    _hint->setObjectName(u"resultHint"_s);
    _hint->setAlignment(Qt::AlignCenter);
    _hint->setWordWrap(true);
    Theme::setRole(_hint, Theme::Role::Muted);
    _view = new FilterResultView(frame);
    auto* waiting = new QWidget(frame);
    waiting->setObjectName(u"resultWaiting"_s);
    auto* wl = new QVBoxLayout(waiting);
    wl->addStretch();
    _spinner = new Spinner(32, Theme::accent, waiting);
    _status = new QLabel(waiting);
    _status->setObjectName(u"resultStatus"_s);
    _status->setAlignment(Qt::AlignCenter);
    Theme::setRole(_status, Theme::Role::SecondaryText);
    wl->addWidget(_spinner, 0, Qt::AlignHCenter);
    wl->addWidget(_status);
    wl->addStretch();
    _resultStack->addWidget(_hint);
    _resultStack->addWidget(_view);
    _resultStack->addWidget(waiting);
    frame->contentLayout()->setContentsMargins(4, 4, 4, 4);
    frame->contentLayout()->addWidget(_resultStack, 1);
    return frame;
}

// The buttons appear in the order they are added here.
void FilterDialog::addActionButtons() {
    _generateBtn = addButton(u"生成号码"_s, Theme::Role::PrimaryButton, u"generateButton"_s);
    _inverseBtn = addButton(u"反集"_s, Theme::Role::SecondaryButton, u"inverseButton"_s);
    _resetBtn = addButton(u"重置"_s, Theme::Role::SecondaryButton, u"resetButton"_s);
    _groupBtn = addButton(u"转成组选"_s, Theme::Role::SecondaryButton, u"groupButton"_s);
    _copyBtn = addButton(u"复制号码"_s, Theme::Role::PrimaryButton, u"copyButton"_s);
    _copyBtn->setIcon(Icon::make(u"content_copy"_s, Qt::white, 16));
    for (QPushButton* b : {_generateBtn, _inverseBtn, _resetBtn, _groupBtn, _copyBtn})
        b->setMinimumHeight(34);
    buttonRow()->setContentsMargins(12, 10, 12, 10);
    buttonRow()->setSpacing(8);
    buttonRow()->addStretch(); // the row is centred
    connect(_generateBtn, &QPushButton::clicked, this, &FilterDialog::generate);
    connect(_inverseBtn, &QPushButton::clicked, this, &FilterDialog::generateInverse);
    connect(_resetBtn, &QPushButton::clicked, this, &FilterDialog::resetAll);
    connect(_groupBtn, &QPushButton::clicked, this, &FilterDialog::convertToHunxuan);
    connect(_copyBtn, &QPushButton::clicked, this, &FilterDialog::copyResult);
}

// Every resize asks for a new arrangement; relayout returns at once unless the catalogue's layout
// for the new width differs.
void FilterDialog::resizeEvent(QResizeEvent* e) {
    ToolDialog::resizeEvent(e);
    relayout();
}

void FilterDialog::relayout(bool force) {
    // The catalogue gets the inner width: a 1000 px dialog asks for the layout at 998 px.
    const FilterLayout layout = FilterCatalog::layoutFor(size(), width() - 2 * kBorder);
    if (!force && layout == _layout)
        return;
    _layout = layout;
    // All four columns are emptied, including the result box and old stretches, before everything
    // is placed again.
    for (QLayout* l : std::initializer_list<QLayout*>{_left, _right, _beside, _below})
        clearLayout(l);
    // A section whose wideColumn is 1 goes right only in a two-column layout; otherwise every
    // section stacks on the left.
    for (int i = 0; i < _sections.size(); ++i)
        (layout.twoColumns && _sectionColumns.at(i) == 1 ? _right : _left)->addWidget(_sections.at(i));
    _left->addStretch();
    if (layout.twoColumns)
        _right->addStretch();
    // Left always stretches, right stretches only when used, and the beside column never
    // stretches, so a beside result box keeps its fixed width.
    _columns->setStretch(0, 1);
    _columns->setStretch(1, layout.twoColumns ? 1 : 0);
    _columns->setStretch(2, 0);
    if (layout.resultBeside) {
        _resultBox->setFixedSize(layout.resultWidth, layout.resultHeight);
        _beside->addWidget(_resultBox);
        _beside->addStretch();
    } else {
        // These calls undo the fixed width set by the beside placement, so below the sections the
        // box spans the full width and only its height stays fixed.
        _resultBox->setMinimumWidth(0);
        _resultBox->setMaximumWidth(QWIDGETSIZE_MAX);
        _resultBox->setFixedHeight(layout.resultHeight);
        _below->addWidget(_resultBox);
    }
}

// QSignalBlocker keeps setChecked and setText from firing the handlers that would write the same
// values back into the criteria.
void FilterDialog::syncOptions() {
    const FilterCriteria& c = _state.criteria();
    for (const OptionBox& o : std::as_const(_boxes)) {
        const QSignalBlocker block(o.box);
        o.box->setChecked(c.isChecked(o.set, o.option));
    }
    for (const auto& [field, edit] : std::as_const(_codeEdits)) {
        // An edit whose text already matches is left alone, so its cursor and selection are not
        // reset.
        if (edit->text() != c.codeText(field)) {
            const QSignalBlocker block(edit);
            edit->setText(c.codeText(field));
        }
    }
}

// A running generation takes precedence over an empty list, which in turn takes precedence over
// showing results. 重置 is never disabled here, so a reset can overtake a walk. resultChanged is
// emitted on every call.
void FilterDialog::refreshResult() {
    const bool generating = _state.isGenerating();
    _count->setText(_state.countText());
    if (generating) {
        _status->setText(_state.statusText());
        _resultStack->setCurrentIndex(2);
    } else if (_state.results().isEmpty()) {
        _hint->setText(_state.resultText());
        _resultStack->setCurrentIndex(0);
    } else {
        _view->setResult(_state.results());
        _resultStack->setCurrentIndex(1);
    }
    _generateBtn->setEnabled(!generating);
    _inverseBtn->setEnabled(!generating);
    _groupBtn->setEnabled(!generating);
    _copyBtn->setEnabled(_state.canCopy());
    Q_EMIT resultChanged();
}

// A refused request changes nothing. An accepted one may carry no walk, and is then just shown by
// refreshResult.
void FilterDialog::run(FilterAction action) {
    const FilterRequest request = _state.request(action);
    if (!request.accepted) {
        qDebug() << "[Filter] action refused while a walk runs";
        return;
    }
    // refreshResult runs first so the spinner page shows, and the walk starts only after
    // kWalkDelayMs; the walk is copied into the timer lambda.
    if (request.walk && _async) {
        refreshResult();
        const FilterWalk walk = *request.walk;
        QTimer::singleShot(kWalkDelayMs, this, [this, walk] { startWalk(walk); });
        return;
    }
    // The inline path publishes the walker's list at once under the request's own token.
    if (request.walk)
        _state.publishGeneration(request.walk->token, _walker(request.walk->criteria));
    refreshResult();
}

// The token check drops a walk that a reset has outdated while the timer was pending.
void FilterDialog::startWalk(const FilterWalk& walk) {
    if (!_state.isCurrentWalk(walk.token))
        return; // 重置 came in between
    if (_watcher.isRunning()) {
        // Only one walk waits: a later queued walk replaces an earlier one that has not started.
        _queued = walk; // a dropped walk is still finishing; one walk at a time
        return;
    }
    // Remembers which walk the watcher's result belongs to, for onWalkFinished.
    _runningToken = walk.token;
    auto promise = std::make_shared<QPromise<FilterResult>>();
    _watcher.setFuture(promise->future());
    // The walker and criteria are copied into the task, and the task reads no dialog member.
    QThreadPool::globalInstance()->start([promise, walker = _walker, criteria = walk.criteria] {
        promise->start();
        promise->addResult(walker(criteria));
        promise->finish();
    });
}

void FilterDialog::onWalkFinished() {
    const QFuture<FilterResult> future = _watcher.future();
    // publishGeneration refuses a token that is no longer current, so a reset's cleared state is
    // not overwritten by a stale list.
    if (future.resultCount() > 0 && _state.publishGeneration(_runningToken, future.result()))
        refreshResult();
    else
        qDebug() << "[Filter] dropped the list of a walk overtaken by a reset";
    // std::exchange clears _queued before startWalk runs; the watcher has finished by now, so the
    // queued walk starts unless its token is stale.
    if (_queued)
        startWalk(*std::exchange(_queued, std::nullopt));
}

void FilterDialog::generate() {
    run(FilterAction::Generate);
}
void FilterDialog::generateInverse() {
    run(FilterAction::Inverse);
}
void FilterDialog::convertToHunxuan() {
    run(FilterAction::Group);
}

// The state is reset first, then pushed into the widgets and the result box.
void FilterDialog::resetAll() {
    _state.resetAll();
    syncOptions();
    refreshResult();
}

// Does nothing when the state has no text to copy.
void FilterDialog::copyResult() {
    const std::optional<FilterCopy> copy = _state.copyResult();
    if (!copy)
        return;
    Clipboard::setText(copy->text);
    Snackbar::show(this, copy->notice);
}

// The presets dialog is deleted when it closes. A load that fails leaves it open with the criteria
// unchanged. A successful load replaces the whole criteria, refreshes the widgets and closes the
// dialog; its notice stays 5000 ms when some entries were dropped and 2000 ms otherwise.
void FilterDialog::openPresets() {
    auto* d = new FilterPresetDialog(_presets, _state.criteria(), this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &FilterPresetDialog::loadRequested, this, [this, d](const QString& name) {
        const std::optional<FilterPresetLoad> loaded = _presets.load(name);
        if (!loaded)
            return;
        _state.criteria() = loaded->criteria;
        syncOptions();
        d->accept();
        const QString notice = FilterPresets::loadNotice(name, loaded->dropped);
        Snackbar::show(this, notice, loaded->dropped.isEmpty() ? 2000 : 5000);
    });
    d->open();
}

// Four subclasses fix the digit count at 2, 3, 4 and 5; only the last runs walks on the worker.
ErxingSuoshuiDialog::ErxingSuoshuiDialog(Preferences& prefs, QWidget* parent)
    : FilterDialog(2, prefs, parent) {}
SanxingSuoshuiDialog::SanxingSuoshuiDialog(Preferences& prefs, QWidget* parent)
    : FilterDialog(3, prefs, parent) {}
SixingSuoshuiDialog::SixingSuoshuiDialog(Preferences& prefs, QWidget* parent)
    : FilterDialog(4, prefs, parent) {}
WuxingSuoshuiDialog::WuxingSuoshuiDialog(Preferences& prefs, QWidget* parent)
    : FilterDialog(5, prefs, parent) {}
