/*
 * Builds the draw-verification dialog. It has three parts: a header with the lottery choice and
 * the fetch range, a draw list read through DrawListModel, and a settings pane with positions,
 * verify mode, result figures and a pool text editor. Every part reads from and writes to one
 * DadiVerifyModel. Model signals drive the refresh functions: historyChanged resets the table and
 * picks the list page, and resultChanged repaints the outcome column and the result box. The whole
 * content is deleted and built again whenever the parent window crosses kNarrowBelow, which
 * switches between a tabbed narrow layout and a side-by-side wide one. Pool text is flushed
 * through PoolTextSync before each rebuild and before the model's numbers are read.
 */
#include "pool/dadi_verify_dialog.h"

#include "components/snackbar.h"
#include "components/spinner.h"
#include "platform/clipboard.h"
#include "plans/paste_helper.h"
#include "pool/pool_widgets.h"
#include "pool/verify_service.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <functional>
#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The draw list, newest first, read straight from the verification model: 5000 draws make no widgets.
class DrawListModel : public QAbstractTableModel {
public:
    // The verification model is not owned and must outlive this object. Both icons are made once
    // here, so data() hands out the same two QIcons for every row.
    DrawListModel(const DadiVerifyModel* model, QObject* parent)
        : QAbstractTableModel(parent), _model(model),
          _hit(Icon::make(u"check_circle"_s, Theme::accent, 18)), _miss(Icon::make(u"close"_s, Theme::successDark, 18)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // The row count follows the model's history directly, so any change in its size has to be
        // followed by reload() before views ask again.
        return parent.isValid() ? 0 : int(_model->history().size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        // Rows are reversed into history indices: with 5 draws, row 0 reads index 4 and row 4
        // reads index 0, which puts the newest draw first.
        const qsizetype at = _model->history().size() - 1 - index.row();
        // A row at or past the history size, or a column past 2, yields an empty variant instead
        // of an out-of-range read.
        if (at < 0 || index.column() > 2)
            return {};
        const DrawRecord& draw = _model->history().at(at);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (index.column() == 0 && role == Qt::DisplayRole)
            return draw.issue;
        // The draw code is shown without its commas, so "1,2,3,4,5" displays as "12345".
        if (index.column() == 1 && role == Qt::DisplayRole)
            return QString(draw.code).remove(u',');
        if (index.column() == 1 && role == Qt::FontRole)
            return PoolUi::monospace();
        if (index.column() == 2 && (role == Qt::DecorationRole || role == Qt::AccessibleTextRole)) {
            // An empty optional from outcomeAt leaves the cell blank for both the icon and the
            // accessible text.
            const std::optional<bool> hit = _model->outcomeAt(at);
            if (!hit)
                return {};
            if (role == Qt::AccessibleTextRole)
                return *hit ? u"中"_s : u"未中"_s;
            return *hit ? _hit : _miss;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QStringList titles{u"开奖期数"_s, u"开奖号码"_s, u"结果"_s};
        return titles.value(section);
    }

    // An empty reset bracket: the data has already changed in the model, so views simply re-query
    // the row count and every cell.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    // A finished verification changes only the result column, so just column 2 and its two roles
    // are signalled instead of a full reset. Nothing is emitted for an empty list, where index(-1,
    // 2) would be invalid.
    void outcomesChanged() {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 2), index(rowCount() - 1, 2), {Qt::DecorationRole, Qt::AccessibleTextRole});
    }

private:
    const DadiVerifyModel* _model;
    QIcon _hit;
    QIcon _miss;
};

namespace {

// One display name per position index, from 0 to kPositions - 1. The array size is tied to
// kPositions, so the two cannot drift apart.
const QString kPositionNames[DadiVerifyModel::kPositions] = {u"万"_s, u"千"_s, u"百"_s, u"十"_s, u"个"_s};

struct Figure {
    QString label;
    Theme::Tone tone;
};

// The order must match the values array in refreshResult, which fills _figures by index: hit
// periods, miss periods, longest hit streak, longest miss streak, current omission.
const QList<Figure>& figures() {
    static const QList<Figure> list{{u"正确期数"_s, Theme::Tone::Hit},
                                    {u"错误期数"_s, Theme::Tone::Miss},
                                    {u"连中期数"_s, Theme::Tone::Hit},
                                    {u"连错期数"_s, Theme::Tone::Miss},
                                    {u"当前遗漏"_s, Theme::Tone::Warning}};
    return list;
}

// Draws a 270° arc on a 16×16 transparent pixmap. QPainter angles are in sixteenths of a degree
// and run counter-clockwise, so a start of -angle*16 turns the gap clockwise as angle grows.
QIcon spinnerIcon(int angle) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::accent, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2, 2, 12, 12), -angle * 16, 270 * 16);
    return QIcon(pm);
}

// Returns a widget whose layout is a margin-free QHBoxLayout; hbox() depends on exactly that
// layout type.
QWidget* row(QWidget* parent, int spacing = 8) {
    auto* w = new QWidget(parent);
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(spacing);
    return w;
}

QHBoxLayout* hbox(QWidget* w) {
    // The static_cast is only valid for widgets made by row(); a widget with any other layout must
    // not be passed here.
    return static_cast<QHBoxLayout*>(w->layout());
}

QFrame* box(const QString& objectName, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(objectName);
    Theme::setRole(f, Theme::Role::Card);
    return f;
}

} // namespace

// _root is taken from content() before arrange() first builds into it. The opening lottery is set
// on the model before the first build, so the combo box can select it.
DadiVerifyDialog::DadiVerifyDialog(VerifyService* service, const Clock* clock, const QList<LotteryMeta>& kinds,
                                   const QString& currentLotteryName, QWidget* parent)
    : ToolDialog(u"出号验证（大底验证）"_s, u"fact_check"_s, parent, QSize(kLargestWidth, kLargestHeight)),
      _service(service), _kinds(kinds), _model(new DadiVerifyModel(service, clock, this)),
      _draws(new DrawListModel(_model, this)), _root(content()), _spinTimer(new QTimer(this)) {
    setObjectName(u"dadiVerifyDialog"_s);
    setHelp(DadiVerifyModel::helpTitle(), DadiVerifyModel::helpText(), u"使用帮助"_s);
    _model->setLotteryCode(DadiVerifyModel::openingLottery(kinds, currentLotteryName));
    // At 80 ms per tick and 30° per step, the spinner makes one turn in 12 ticks, about 0.96 s.
    _spinTimer->setInterval(80);
    connect(_spinTimer, &QTimer::timeout, this, &DadiVerifyDialog::tickSpinner);
    connect(_model, &DadiVerifyModel::historyChanged, this, [this] {
        _draws->reload();
        refreshHistoryViews();
    });
    connect(_model, &DadiVerifyModel::resultChanged, this, [this] {
        _draws->outcomesChanged();
        refreshResult();
    });
    arrange();
}

// A resize or move of the parent's top-level window re-runs arrange(). The base class alone
// decides whether the event is consumed.
bool DadiVerifyDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = ToolDialog::eventFilter(watched, event);
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && parentWidget() &&
        watched == parentWidget()->window())
        arrange();
    return handled;
}

void DadiVerifyDialog::arrange() {
    // Without a parent, the width test falls back to a 1280×800 window.
    const QSize window = parentWidget() ? parentWidget()->window()->size() : QSize(1280, 800);
    const bool narrow = window.width() < kNarrowBelow;
    // A rebuild happens only on the first call or when the width crosses kNarrowBelow. Resizes
    // within one mode keep the widgets and everything typed into them.
    if (!_built || narrow != _narrow) {
        _narrow = narrow;
        rebuild();
    }
}

void DadiVerifyDialog::rebuild() {
    // Pending pool edits are pushed into the model before their editor is destroyed, so the last
    // keystrokes are not lost.
    if (_numbersSync)
        _numbersSync->flush();
    _built = true;
    // These lists point into the old content, so they are emptied and refreshes never reach
    // widgets that are about to be deleted.
    _updateButtons.clear();
    _positionBoxes.clear();
    _figures.clear();
    if (_poolPanel)
        _poolPanel->setParent(this); // outlives the content it sat in
    if (_content) {
        // Rebuilt from a resize that may arrive inside one of its own events: it goes afterwards.
        _content->hide();
        // The old content leaves the dialog's children immediately, while deleteLater puts off the
        // delete until its own event handling has returned.
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    // The old sync object was a child of the old editor, so it is cleared here until buildSettings
    // makes a new one.
    _numbersSync = nullptr;

    auto* content = new QWidget(this);
    auto* lay = new QVBoxLayout(content);
    const int inset = _narrow ? 8 : 24;
    lay->setContentsMargins(inset, _narrow ? 8 : 14, inset, inset);
    lay->setSpacing(10);
    lay->addWidget(buildLotteryRows(content));
    if (_narrow) {
        auto* tabs = new QTabWidget(content);
        tabs->setObjectName(u"verifyTabs"_s);
        tabs->addTab(buildDrawList(tabs), u"开奖数据"_s);
        tabs->addTab(buildSettings(tabs), u"验证设置"_s);
        // The narrow layout opens on the settings tab (index 1), not on the draw list.
        tabs->setCurrentIndex(1);
        lay->addWidget(tabs, 1);
    } else {
        auto* body = row(content, 12);
        QWidget* list = buildDrawList(body);
        // In the wide layout the draw list is fixed at 360 px, and settings take the remaining
        // width through stretch 1.
        list->setFixedWidth(360);
        auto* divider = new QFrame(body);
        divider->setFixedWidth(1);
        Theme::setRole(divider, Theme::Role::Rule);
        hbox(body)->addWidget(list);
        hbox(body)->addWidget(divider);
        hbox(body)->addWidget(buildSettings(body), 1);
        lay->addWidget(body, 1);
    }
    _content = content;
    _root->addWidget(content, 1);
    // The new widgets start empty, so all three refreshes run to load the model's current state
    // into them.
    refreshHistoryViews();
    refreshSettings();
    refreshResult();
}

QWidget* DadiVerifyDialog::buildLotteryRows(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);

    QWidget* first = row(w);
    hbox(first)->addWidget(PoolUi::label(u"彩种："_s, Theme::Role::None, first));
    _lottery = new QComboBox(first);
    _lottery->setObjectName(u"lotteryCombo"_s);
    _lottery->setAccessibleName(u"彩种："_s);
    _lottery->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Combo width hint: 6 characters when narrow, 16 when wide, matching the short or long item
    // text from lotteryItemText.
    _lottery->setMinimumContentsLength(_narrow ? 6 : 16);
    for (const LotteryMeta& k : _kinds)
        _lottery->addItem(DadiVerifyModel::lotteryItemText(k, _narrow), k.lotteryCode);
    // If the model has no lottery code, the search is for an empty string and normally finds
    // nothing (-1), which leaves no item selected.
    _lottery->setCurrentIndex(_lottery->findData(_model->lotteryCode().value_or(QString())));
    // Index -1 (an emptied combo) is ignored, so the model is never handed a blank lottery code.
    connect(_lottery, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            _model->setLotteryCode(_lottery->itemData(i).toString());
    });
    hbox(first)->addWidget(_lottery, _narrow ? 1 : 0);

    QWidget* toggle = row(w, 0);
    _fetchModes = new QButtonGroup(toggle);
    int id = 0;
    // Button ids 0 and 1 stand for FetchMode::byCount and FetchMode::byDate. The same mapping is
    // used for the initial check and in the idClicked handler.
    for (const QString& text : {u"按期数"_s, u"按日期"_s}) {
        auto* b = makeButton(text, Theme::Role::SegmentButton, toggle, id == 0 ? u"fetchByCount"_s : u"fetchByDate"_s);
        b->setCheckable(true);
        b->setProperty("edge", id == 0 ? u"first"_s : u"last"_s);
        _fetchModes->addButton(b, id++);
        hbox(toggle)->addWidget(b);
    }
    _fetchModes->button(_model->fetchMode() == FetchMode::byCount ? 0 : 1)->setChecked(true);
    connect(_fetchModes, &QButtonGroup::idClicked, this, [this](int mode) {
        _model->setFetchMode(mode == 0 ? FetchMode::byCount : FetchMode::byDate);
        // _countRow and _dateRow are created by buildFetchRow later in this same call, so both
        // exist by the time a click arrives.
        _countRow->setVisible(mode == 0);
        _dateRow->setVisible(mode == 1);
    });
    if (_narrow) {
        lay->addWidget(first);
        hbox(toggle)->addStretch(1);
        lay->addWidget(toggle);
    } else {
        hbox(first)->addSpacing(12);
        hbox(first)->addWidget(toggle);
        hbox(first)->addStretch(1);
        lay->addWidget(first);
    }
    lay->addWidget(buildFetchRow(w));
    return w;
}

QWidget* DadiVerifyDialog::buildFetchRow(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    // Each layout makes one update button per row that holds one. All of them go into
    // _updateButtons, so refreshHistoryViews enables and relabels them together and tickSpinner
    // animates them together.
    const auto updateButton = [this](QWidget* host, bool shortForm) {
        auto* b = makeButton(DadiVerifyModel::updateButtonText(false, shortForm), Theme::Role::PrimaryButton, host,
                             u"updateHistory"_s);
        b->setProperty("shortForm", shortForm);
        connect(b, &QPushButton::clicked, this, [this] { refreshHistory(); });
        _updateButtons << b;
        return b;
    };

    _countRow = row(w);
    hbox(_countRow)->addWidget(PoolUi::label(u"拉取期数："_s, Theme::Role::None, _countRow));
    _count = new QLineEdit(_model->countText(), _countRow);
    _count->setObjectName(u"countField"_s);
    _count->setAccessibleName(u"拉取期数："_s);
    // Only zero to six digits are accepted, including an empty field; the hint label beside it
    // names 5000 as the maximum.
    _count->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), _count));
    _count->setFixedWidth(80);
    connect(_count, &QLineEdit::textChanged, this, [this](const QString& t) { _model->setCountText(t); });
    hbox(_countRow)->addWidget(_count);
    hbox(_countRow)->addWidget(PoolUi::label(u"期"_s, Theme::Role::None, _countRow));
    if (!_narrow)
        hbox(_countRow)->addWidget(PoolUi::label(u"（最多 5000 期）"_s, Theme::Role::Hint, _countRow));
    hbox(_countRow)->addStretch(1);
    hbox(_countRow)->addWidget(updateButton(_countRow, false));
    lay->addWidget(_countRow);

    _dateRow = new QWidget(w);
    auto* dateLay = new QVBoxLayout(_dateRow);
    dateLay->setContentsMargins(0, 0, 0, 0);
    dateLay->setSpacing(6);
    QWidget* dates = row(_dateRow, 6);
    // Adds a label, a calendar icon and a date editor to host. The range runs from the model's
    // earliest date up to today, so a future date cannot be picked.
    const auto dateBox = [this](QWidget* host, const QString& name, const QString& label, const QDate& value,
                                const std::function<void(const QDate&)>& set) {
        hbox(host)->addWidget(PoolUi::label(label, Theme::Role::None, host));
        auto* icon = new QLabel(host);
        icon->setPixmap(Icon::pixmap(u"calendar_today"_s, Theme::textSecondary, 16, devicePixelRatioF()));
        auto* edit = new QDateEdit(value, host);
        edit->setObjectName(name);
        edit->setAccessibleName(label);
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        edit->setDateRange(DadiVerifyModel::earliestDate(), _model->today());
        connect(edit, &QDateEdit::dateChanged, this, [set](const QDate& d) { set(d); });
        hbox(host)->addWidget(icon);
        hbox(host)->addWidget(edit);
        return edit;
    };
    _start = dateBox(dates, u"startDate"_s, u"开始："_s, _model->startDate(),
                     [this](const QDate& d) { _model->setStartDate(d); });
    hbox(dates)->addSpacing(4);
    _end = dateBox(dates, u"endDate"_s, u"结束："_s, _model->endDate(), [this](const QDate& d) { _model->setEndDate(d); });
    // When narrow, the quick-range buttons get their own row under the dates; when wide, they
    // share the dates row.
    QWidget* quick = _narrow ? row(_dateRow, 6) : dates;
    if (!_narrow)
        hbox(dates)->addSpacing(8);
    for (int i = 0; i < DadiVerifyModel::quickRanges().size(); ++i) {
        const QString label = DadiVerifyModel::quickRanges().at(i).label;
        auto* b = makeButton(label, Theme::Role::SecondaryButton, quick, u"quick:"_s + label);
        b->setProperty("compact", true);
        // The model computes both bounds, and the editors are then set from it. Their dateChanged
        // handlers write the same dates back to the model, which leaves it unchanged.
        connect(b, &QPushButton::clicked, this, [this, i] {
            _model->applyQuickRange(i);
            _start->setDate(_model->startDate());
            _end->setDate(_model->endDate());
        });
        hbox(quick)->addWidget(b);
    }
    hbox(dates)->addStretch(1);
    if (_narrow) {
        hbox(quick)->addStretch(1);
        hbox(quick)->addWidget(updateButton(quick, true));
    } else {
        hbox(dates)->addWidget(updateButton(dates, false));
    }
    dateLay->addWidget(dates);
    if (_narrow)
        dateLay->addWidget(quick);
    lay->addWidget(_dateRow);

    // At first only the row for the model's current fetch mode is shown; the toggle handler
    // switches them afterwards.
    _countRow->setVisible(_model->fetchMode() == FetchMode::byCount);
    _dateRow->setVisible(_model->fetchMode() == FetchMode::byDate);
    return w;
}

QWidget* DadiVerifyDialog::buildDrawList(QWidget* parent) {
    QFrame* w = box(u"drawList"_s, parent);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(6);
    _listStack = new QStackedWidget(w);

    auto* loading = new QWidget(_listStack);
    auto* loadingLay = new QVBoxLayout(loading);
    loadingLay->addWidget(new Spinner(28, Theme::accent, loading), 0, Qt::AlignCenter);
    _listError = PoolUi::label(QString(), Theme::Role::ErrorText, _listStack);
    _listError->setObjectName(u"drawListError"_s);
    _listError->setWordWrap(true);
    _listError->setAlignment(Qt::AlignCenter);
    auto* empty = PoolUi::label(DadiVerifyModel::emptyHistoryHint(), Theme::Role::Muted, _listStack);
    empty->setObjectName(u"drawListHint"_s);
    empty->setAlignment(Qt::AlignCenter);

    auto* listPage = new QWidget(_listStack);
    auto* listLay = new QVBoxLayout(listPage);
    listLay->setContentsMargins(0, 0, 0, 0);
    _table = new QTableView(listPage);
    _table->setObjectName(u"drawTable"_s);
    _table->setModel(_draws);
    // The list is display only: rows cannot be selected or focused.
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setShowGrid(false);
    _table->setAlternatingRowColors(true);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(26);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Columns 0 and 1 share the width; column 2 holds only the 18 px icon and is fixed at 56 px.
    _table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    _table->horizontalHeader()->resizeSection(2, 56);
    _table->setFrameShape(QFrame::NoFrame);
    Theme::setRole(_table, Theme::Role::PlainTable);
    _listCount = PoolUi::label(QString(), Theme::Role::Caption, listPage);
    _listCount->setObjectName(u"drawListCount"_s);
    listLay->addWidget(_table, 1);
    listLay->addWidget(_listCount, 0, Qt::AlignRight);

    // Page order is fixed: 0 loading, 1 error, 2 empty hint, 3 table. refreshHistoryViews selects
    // pages by these indices.
    _listStack->addWidget(loading);
    _listStack->addWidget(_listError);
    _listStack->addWidget(empty);
    _listStack->addWidget(listPage);
    lay->addWidget(_listStack, 1);
    return w;
}

QWidget* DadiVerifyDialog::buildSettings(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(_narrow ? 4 : 0, _narrow ? 8 : 0, _narrow ? 4 : 0, 0);
    lay->setSpacing(10);

    QWidget* positions = row(w, 6);
    hbox(positions)->addWidget(PoolUi::label(u"选择 - 玩法："_s, Theme::Role::None, positions));
    for (int i = 0; i < DadiVerifyModel::kPositions; ++i) {
        auto* check = new QCheckBox(kPositionNames[i], positions);
        check->setObjectName(u"position:"_s + kPositionNames[i]);
        check->setChecked(_model->position(i));
        // After each toggle, refreshSettings updates the count, the mode radios and the caption,
        // all of which depend on the set of checked positions.
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            _model->setPosition(i, on);
            refreshSettings();
        });
        _positionBoxes << check;
        hbox(positions)->addWidget(check);
    }
    hbox(positions)->addStretch(1);
    _positionCount = PoolUi::label(QString(), Theme::Role::AccentText, positions);
    _positionCount->setObjectName(u"positionCount"_s);
    hbox(positions)->addWidget(_positionCount);
    lay->addWidget(positions);

    QWidget* modes = row(w, 10);
    hbox(modes)->addWidget(PoolUi::label(u"验证方式："_s, Theme::Role::None, modes));
    _direct = new QRadioButton(verifyModeLabel(VerifyMode::direct), modes);
    _direct->setObjectName(u"modeDirect"_s);
    _mix = new QRadioButton(verifyModeLabel(VerifyMode::mix), modes);
    _mix->setObjectName(u"modeMix"_s);
    auto* modeGroup = new QButtonGroup(modes);
    modeGroup->addButton(_direct);
    modeGroup->addButton(_mix);
    // Only _direct is connected: in the exclusive group any change of choice also toggles _direct,
    // so this one handler covers both radios.
    connect(_direct, &QRadioButton::toggled, this, [this](bool on) {
        _model->setMode(on ? VerifyMode::direct : VerifyMode::mix);
    });
    _modeNote = PoolUi::label(DadiVerifyModel::singlePositionNote(), Theme::Role::Hint, modes);
    _modeNote->setObjectName(u"modeNote"_s);
    hbox(modes)->addWidget(_direct);
    hbox(modes)->addWidget(_mix);
    hbox(modes)->addWidget(_modeNote);
    hbox(modes)->addStretch(1);
    lay->addWidget(modes);

    lay->addWidget(buildResultBox(w));

    QFrame* pool = box(u"poolBox"_s, w);
    auto* poolLay = new QVBoxLayout(pool);
    poolLay->setContentsMargins(10, 8, 10, 10);
    poolLay->setSpacing(6);
    QWidget* head = row(pool);
    _caption = PoolUi::label(QString(), Theme::Role::Strong, head);
    _caption->setObjectName(u"poolCaption"_s);
    auto* paste = makeButton(u"粘贴"_s, Theme::Role::SecondaryButton, head, u"numbersPaste"_s);
    connect(paste, &QPushButton::clicked, this, [this] { pasteNumbers(); });
    hbox(head)->addWidget(_caption, 1);
    hbox(head)->addWidget(paste);
    _numbers = PoolUi::poolField(u"numbersText"_s, DadiVerifyModel::poolHint(), pool);
    _numbers->setPoolText(_model->numbersText());
    // The result goes stale with the first key; the caption may follow a moment later.
    connect(_numbers, &QPlainTextEdit::textChanged, _model, &DadiVerifyModel::resetResult);
    // PoolTextSync hands typed text to the model later. flush() forces the handover, which is why
    // copy, verify, currentPool and rebuild call it before reading the model.
    _numbersSync = new PoolTextSync(_numbers, [this](const QString& t) {
        _model->setNumbersText(t);
        refreshCaption();
    }, _numbers);
    poolLay->addWidget(head);
    poolLay->addWidget(_numbers, 1);
    // A panel given through addPoolPanel is moved into the new pool box on every rebuild and shown
    // under the editor.
    if (_poolPanel) {
        _poolPanel->setParent(pool);
        poolLay->addWidget(_poolPanel);
        _poolPanel->show();
    }
    lay->addWidget(pool, 1);

    QWidget* bottom = row(w);
    auto* run = makeButton(u"开始验证"_s, Theme::Role::PrimaryButton, bottom, u"verifyRun"_s);
    auto* copy = makeButton(u"复制号码"_s, Theme::Role::SecondaryButton, bottom, u"numbersCopy"_s);
    auto* clear = makeButton(u"清空号码"_s, Theme::Role::SecondaryButton, bottom, u"numbersClear"_s);
    connect(run, &QPushButton::clicked, this, [this] { runVerify(); });
    connect(copy, &QPushButton::clicked, this, [this] {
        // Flushes first, so the copied numbers include the latest keystrokes.
        _numbersSync->flush();
        const CopyOutcome c = _model->copyNumbers();
        Clipboard::setText(c.text);
        notice(c.notice);
    });
    // Clearing goes through replacePool, which sets the model directly instead of waiting for the
    // sync.
    connect(clear, &QPushButton::clicked, this, [this] { replacePool(QString()); });
    hbox(bottom)->addWidget(run);
    hbox(bottom)->addWidget(copy);
    hbox(bottom)->addWidget(clear);
    if (_narrow)
        hbox(bottom)->addStretch(1);
    _status = PoolUi::label(QString(), Theme::Role::Caption, w);
    _status->setObjectName(u"verifyStatus"_s);
    _status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _status->setWordWrap(true); // else its one line would set the dialog's minimum width
    // Two issue numbers rarely fit beside the buttons of a narrow window.
    if (_narrow) {
        lay->addWidget(bottom);
        lay->addWidget(_status);
    } else {
        hbox(bottom)->addWidget(_status, 1);
        lay->addWidget(bottom);
    }
    return w;
}

QWidget* DadiVerifyDialog::buildResultBox(QWidget* parent) {
    QFrame* w = box(u"resultBox"_s, parent);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(12, 8, 12, 10);
    lay->setSpacing(6);
    QWidget* head = row(w, 6);
    _resultTitle = PoolUi::label(QString(), Theme::Role::Strong, head);
    _resultTitle->setObjectName(u"resultTitle"_s);
    _accuracy = PoolUi::label(QString(), Theme::Role::Figure, head, Theme::Tone::Hit);
    _accuracy->setObjectName(u"accuracyValue"_s);
    hbox(head)->addWidget(_resultTitle);
    hbox(head)->addStretch(1);
    hbox(head)->addWidget(PoolUi::label(u"准确率："_s, Theme::Role::None, head));
    hbox(head)->addWidget(_accuracy);
    lay->addWidget(head);
    _baseline = PoolUi::label(QString(), Theme::Role::Caption, w);
    _baseline->setObjectName(u"baselineText"_s);
    _baseline->setToolTip(DadiVerifyModel::baselineExplanation());
    _baseline->setAlignment(Qt::AlignRight);
    lay->addWidget(_baseline);

    QWidget* figuresRow = row(w, 4);
    for (const Figure& f : figures()) {
        auto* cell = new QWidget(figuresRow);
        auto* cellLay = new QVBoxLayout(cell);
        cellLay->setContentsMargins(0, 0, 0, 0);
        cellLay->setSpacing(2);
        // Each figure starts at 0 until refreshResult fills it by index.
        auto* value = PoolUi::label(u"0"_s, Theme::Role::Figure, cell, f.tone);
        value->setObjectName(u"figure:"_s + f.label);
        value->setAlignment(Qt::AlignCenter);
        auto* name = PoolUi::label(f.label, Theme::Role::Hint, cell);
        name->setAlignment(Qt::AlignCenter);
        cellLay->addWidget(value);
        cellLay->addWidget(name);
        _figures << value;
        hbox(figuresRow)->addWidget(cell, 1);
    }
    lay->addWidget(figuresRow);
    return w;
}

void DadiVerifyDialog::refreshHistoryViews() {
    // Returns before the first build, while the list widgets do not exist yet.
    if (!_listStack)
        return;
    const bool loading = _model->loading();
    // Loading takes precedence over an error, and an error over the empty hint or the table.
    if (loading)
        _listStack->setCurrentIndex(0);
    else if (_model->error())
        _listStack->setCurrentIndex(1);
    else
        _listStack->setCurrentIndex(_model->history().isEmpty() ? 2 : 3);
    _listError->setText(_model->error().value_or(QString()));
    _listCount->setText(_model->historyCountText());
    for (QPushButton* b : std::as_const(_updateButtons)) {
        // The update buttons are disabled while loading and whenever no lottery is chosen.
        b->setEnabled(!loading && _model->lotteryCode().has_value());
        b->setText(DadiVerifyModel::updateButtonText(loading, b->property("shortForm").toBool()));
        // The spinner icon is cleared only when loading ends; while loading, tickSpinner keeps
        // replacing it.
        if (!loading)
            b->setIcon(QIcon());
    }
    // Starting the timer only when it is idle avoids restarting its interval. tickSpinner runs at
    // once, so the icon appears without an 80 ms wait.
    if (loading && !_spinTimer->isActive()) {
        _spinTimer->start();
        tickSpinner();
    } else if (!loading) {
        _spinTimer->stop();
    }
    _status->setText(_model->statusText());
}

void DadiVerifyDialog::tickSpinner() {
    // Moves 30° per tick and wraps: 330 + 30 gives 0.
    _spinAngle = (_spinAngle + 30) % 360;
    const QIcon icon = spinnerIcon(_spinAngle);
    for (QPushButton* b : std::as_const(_updateButtons))
        b->setIcon(icon);
}

void DadiVerifyDialog::refreshSettings() {
    const bool choice = _model->modeChoiceEnabled();
    _positionCount->setText(_model->checkedCountText());
    {
        // _direct's toggled is blocked, so syncing the radios to the model does not write the mode
        // back through its handler.
        const QSignalBlocker block(_direct);
        _direct->setChecked(_model->mode() == VerifyMode::direct);
        _mix->setChecked(_model->mode() == VerifyMode::mix);
    }
    // When the model disallows a mode choice, both radios are disabled and the single-position
    // note is shown instead.
    _direct->setEnabled(choice);
    _mix->setEnabled(choice);
    _modeNote->setVisible(!choice);
    refreshCaption();
}

void DadiVerifyDialog::refreshCaption() {
    _caption->setText(_model->poolCaption());
}

void DadiVerifyDialog::refreshResult() {
    // Nothing is filled before the result box exists.
    if (!_resultTitle)
        return;
    const VerifyResult& r = _model->result();
    _resultTitle->setText(_model->resultTitle());
    _accuracy->setText(_model->accuracyText());
    _baseline->setText(_model->baselineText());
    _baseline->setVisible(!_model->baselineText().isEmpty());
    // The order matches figures(), and _figures holds one label per entry, five in all.
    const qint64 values[] = {r.hitPeriods, r.missPeriods, r.maxHitStreak, r.maxMissStreak, r.currentOmission};
    for (int i = 0; i < _figures.size(); ++i)
        _figures.at(i)->setText(QString::number(values[i]));
}

void DadiVerifyDialog::notice(const QString& text) {
    Snackbar::show(this, text);
}

void DadiVerifyDialog::refreshHistory() {
    _model->refreshHistory();
}

void DadiVerifyDialog::runVerify() {
    // Flushes so verification sees the latest typed numbers. A returned string means the model
    // refused to run, and it is shown as a notice.
    _numbersSync->flush();
    if (const auto refused = _model->runVerify())
        notice(*refused);
}

void DadiVerifyDialog::pasteNumbers() {
    // Bound to this dialog: a paste that returns after it closed is dropped.
    PasteHelper::tryPaste(this, u"粘贴大底号码"_s, [this](const std::optional<QString>& text) {
        // isVisible() also drops the text when the dialog is hidden but not yet destroyed.
        if (text && isVisible())
            replacePool(*text);
    });
}

void DadiVerifyDialog::addPoolPanel(QWidget* panel) {
    // Stores and parents the panel, then clears _built to force a rebuild, so buildSettings places
    // the panel in the pool box.
    _poolPanel = panel;
    panel->setParent(this);
    _built = false;
    arrange();
}

QString DadiVerifyDialog::currentPool() {
    // Flushes so the returned text includes edits the sync has not delivered yet.
    _numbersSync->flush();
    return _model->numbersText();
}

// The model and the editor are set together. setTextSilently updates the editor without going
// through the sync callback, and the caption is refreshed here instead.
void DadiVerifyDialog::replacePool(const QString& text) {
    _model->setNumbersText(text);
    _numbersSync->setTextSilently(text);
    refreshCaption();
}


void DadiVerifyDialog::done(int result) {
    // The service cache is cleared whenever the dialog finishes, whatever the result code.
    _service->clearCache();
    ToolDialog::done(result);
}
