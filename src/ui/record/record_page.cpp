/*
 * Lays out the record page: range chips and date pickers, refresh and export actions, status
 * lines, a spinner, error and empty texts, and a body with figure cards, the profit curve and a
 * grouped table. RecordPageModel holds the range, loading state and record, and fetches finished
 * plans through PlanService. Each model change runs sync(), which sets visibility and refills the
 * figures, curve and table from the model's record. Plan changes restart a 1.5-second single-shot
 * timer that reloads the model, so a burst of changes causes one reload. Exports read the same
 * record and write through a non-modal save dialog.
 */
#include "record/record_page.h"

#include "app/app_context.h"
#include "components/button.h"
#include "components/flow_layout.h"
#include "components/icon_button.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "plans/plan_provider.h"
#include "plans/plan_service.h"
#include "platform/clock.h"
#include "record/profit_curve.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A cell that sorts by its number, not its text.
class NumberItem : public QTableWidgetItem {
public:
    // The value goes into UserRole, which operator< compares, so a column such as a percentage
    // sorts by number rather than by text.
    NumberItem(const QString& text, double value) : QTableWidgetItem(text) {
        setData(Qt::UserRole, value);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

// The tone is decided from the formatted text, so any value that money() shows the same as zero is
// neutral. Otherwise a leading minus gives Miss and anything else gives Hit.
Theme::Tone signTone(double v) {
    const QString shown = RecordPageModel::money(v);
    if (shown == RecordPageModel::money(0))
        return Theme::Tone::None;
    return shown.startsWith(QLatin1Char('-')) ? Theme::Tone::Miss : Theme::Tone::Hit;
}

// Headers for the name column and the eight figures that fillTable writes, in the same order.
const QStringList kColumns{QStringLiteral("名称"), QStringLiteral("计划"), QStringLiteral("中"),
                           QStringLiteral("挂"),   QStringLiteral("胜率"), QStringLiteral("投入"),
                           QStringLiteral("奖金"), QStringLiteral("盈亏"), QStringLiteral("回报率")};

// The totals in the order the page shows them: key, caption.
const QList<std::pair<QString, QString>> kTotals{
    {QStringLiteral("plans"), QStringLiteral("计划数")},   {QStringLiteral("won"), QStringLiteral("中")},
    {QStringLiteral("lost"), QStringLiteral("挂")},        {QStringLiteral("winRate"), QStringLiteral("胜率")},
    {QStringLiteral("staked"), QStringLiteral("投入(元)")}, {QStringLiteral("prize"), QStringLiteral("奖金(元)")},
    {QStringLiteral("profit"), QStringLiteral("盈亏(元)")}, {QStringLiteral("return"), QStringLiteral("回报率")}};

// Each key here and in kTotals is one that sync() passes to its set helper. A key used there but
// missing here would yield a null label.
const QList<std::pair<QString, QString>> kFacts{{QStringLiteral("losingRun"), QStringLiteral("最长连挂")},
                                                {QStringLiteral("drawdown"), QStringLiteral("最大回撤")},
                                                {QStringLiteral("bestDay"), QStringLiteral("最佳单日")},
                                                {QStringLiteral("worstDay"), QStringLiteral("最差单日")}};

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    Theme::setRole(l, Theme::Role::Heading);
    return l;
}

} // namespace

RecordPage::RecordPage(AppContext* ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(QStringLiteral("recordPage"));
    PlanService* service = ctx->planService();
    // The fetch callback forwards straight to PlanService::finished, so the model is not tied to
    // the service; `context` and `done` pass through unchanged.
    _model = new RecordPageModel(
        [service](const QDate& from, const QDate& to, int page, int size, QObject* context,
                  RecordPageModel::Done done) { service->finished(from, to, page, size, context, std::move(done)); },
        ctx->clock(), this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 8, 12, 12);
    lay->setSpacing(10);

    // Range and actions; they wrap on narrow windows.
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("recordToolbar"));
    auto* tl = new FlowLayout(toolbar, 8, 6);
    tl->setContentsMargins(0, 0, 0, 0);
    auto* quick = new QWidget(toolbar);
    auto* ql = new QHBoxLayout(quick);
    ql->setContentsMargins(0, 0, 0, 0);
    ql->setSpacing(4);
    // Each chip keeps its range as an int property so that sync() can mark the active one.
    for (const auto& [range, text] : RecordPageModel::quickRanges()) {
        QPushButton* b = chip(QStringLiteral("recordRange:") + text, text, quick);
        b->setProperty("range", int(range));
        ql->addWidget(b);
        _ranges << b;
        // A chip only tells the model. The highlight and the dates change when the model reports
        // back through sync().
        connect(b, &QPushButton::clicked, this, [this, range] { _model->setRange(range); });
    }
    tl->addWidget(quick);

    auto* custom = new QWidget(toolbar);
    auto* cl = new QHBoxLayout(custom);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(4);
    auto dateEdit = [custom](const QString& name, const QString& label) {
        auto* d = new QDateEdit(custom);
        d->setObjectName(name);
        d->setAccessibleName(label);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    const QDate today = ctx->clock().now().date();
    _fromEdit = dateEdit(QStringLiteral("recordFrom"), QStringLiteral("开始日期"));
    _toEdit = dateEdit(QStringLiteral("recordTo"), QStringLiteral("结束日期"));
    // The start date comes from the model and the end is today by the app clock. sync() replaces
    // both once the model has a valid range.
    _fromEdit->setDate(_model->from());
    _toEdit->setDate(today);
    auto* dash = new QLabel(QStringLiteral("至"), custom);
    Theme::setRole(dash, Theme::Role::SecondaryText);
    QPushButton* apply = chip(QStringLiteral("recordApplyRange"), QStringLiteral("查询"), custom);
    // Reads both pickers only on click, so editing a date on its own fetches nothing.
    connect(apply, &QPushButton::clicked, this, [this] { _model->setCustomRange(_fromEdit->date(), _toEdit->date()); });
    cl->addWidget(_fromEdit);
    cl->addWidget(dash);
    cl->addWidget(_toEdit);
    cl->addWidget(apply);
    tl->addWidget(custom);

    auto* actions = new QWidget(toolbar);
    auto* al = new QHBoxLayout(actions);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(6);
    auto* refresh = new IconButton(QStringLiteral("refresh"), QStringLiteral("刷新"), Theme::textSecondary, 20, actions);
    refresh->setObjectName(QStringLiteral("recordRefresh"));
    // Refresh reloads at once, without the delay used for plan changes.
    connect(refresh, &QToolButton::clicked, _model, &RecordPageModel::reload);
    _exportCsv = makeButton(QStringLiteral("导出 CSV"), Theme::Role::OutlineButton, actions, QStringLiteral("recordExportCsv"));
    _exportImage = makeButton(QStringLiteral("导出图片"), Theme::Role::OutlineButton, actions, QStringLiteral("recordExportImage"));
    connect(_exportCsv, &QPushButton::clicked, this, &RecordPage::exportCsv);
    connect(_exportImage, &QPushButton::clicked, this, &RecordPage::exportImage);
    al->addWidget(refresh);
    al->addWidget(_exportCsv);
    al->addWidget(_exportImage);
    tl->addWidget(actions);
    lay->addWidget(toolbar);

    auto* status = new QWidget(this);
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(12);
    _rangeText = new QLabel(status);
    _rangeText->setObjectName(QStringLiteral("recordRangeText"));
    Theme::setRole(_rangeText, Theme::Role::SecondaryText);
    _runningText = new QLabel(status);
    _runningText->setObjectName(QStringLiteral("recordRunning"));
    Theme::setRole(_runningText, Theme::Role::Caption);
    _runningText->setWordWrap(true);
    sl->addWidget(_rangeText);
    sl->addWidget(_runningText, 1);
    lay->addWidget(status);

    _loading = new Spinner(32, Theme::accent, this);
    _loading->setObjectName(QStringLiteral("recordLoading"));
    lay->addWidget(_loading, 0, Qt::AlignHCenter);
    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("recordError"));
    _error->setWordWrap(true);
    _error->setAlignment(Qt::AlignCenter);
    Theme::setRole(_error, Theme::Role::ErrorText);
    lay->addWidget(_error);
    _empty = new QLabel(_model->emptyText(), this);
    _empty->setObjectName(QStringLiteral("recordEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setMinimumHeight(80);
    Theme::setRole(_empty, Theme::Role::Muted);
    lay->addWidget(_empty);

    _body = new QWidget(this);
    _body->setObjectName(QStringLiteral("recordBody"));
    auto* bl = new QVBoxLayout(_body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(10);

    // Totals, then the facts, each a card of captioned figures that wraps.
    auto figureCard = [this](const QString& name, const QList<std::pair<QString, QString>>& items, Theme::Role role) {
        auto* card = new QWidget(_body);
        card->setObjectName(name);
        Theme::setRole(card, Theme::Role::Card);
        auto* fl = new FlowLayout(card, 0, 8);
        fl->setContentsMargins(12, 10, 12, 10);
        for (const auto& [key, text] : items) {
            auto* cell = new QWidget(card);
            cell->setMinimumWidth(role == Theme::Role::Figure ? 110 : 150);
            auto* cv = new QVBoxLayout(cell);
            cv->setContentsMargins(4, 0, 12, 0);
            cv->setSpacing(2);
            auto* caption = new QLabel(text, cell);
            Theme::setRole(caption, Theme::Role::Caption);
            auto* value = new QLabel(cell);
            value->setObjectName(QStringLiteral("recordFigure:") + key);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            Theme::setRole(value, role);
            cv->addWidget(caption);
            cv->addWidget(value);
            _figures.insert(key, value);
            fl->addWidget(cell);
        }
        return card;
    };
    bl->addWidget(figureCard(QStringLiteral("recordTotals"), kTotals, Theme::Role::Figure));
    QWidget* facts = figureCard(QStringLiteral("recordFacts"), kFacts, Theme::Role::Stat);
    _drawdownSpan = new QLabel(facts);
    _drawdownSpan->setObjectName(QStringLiteral("recordDrawdownSpan"));
    Theme::setRole(_drawdownSpan, Theme::Role::Hint);
    // Places the span label under the drawdown value in that cell. The cast relies on figureCard
    // giving each cell a QVBoxLayout.
    static_cast<QVBoxLayout*>(_figures.value(QStringLiteral("drawdown"))->parentWidget()->layout())
        ->addWidget(_drawdownSpan);
    bl->addWidget(facts);

    bl->addWidget(sectionTitle(QStringLiteral("盈亏曲线"), _body));
    _curve = new ProfitCurve(_body);
    _curve->setMinimumHeight(240);
    bl->addWidget(_curve, 1);

    auto* tableHead = new QWidget(_body);
    auto* th = new QHBoxLayout(tableHead);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(0);
    th->addWidget(sectionTitle(QStringLiteral("分类统计"), tableHead));
    th->addSpacing(12);
    // The group is exclusive, so with one button checked below, exactly one grouping stays
    // checked.
    auto* group = new QButtonGroup(tableHead);
    _byPlayType = makeButton(QStringLiteral("按玩法"), Theme::Role::SegmentButton, tableHead, QStringLiteral("recordByPlayType"));
    _byLottery = makeButton(QStringLiteral("按彩种"), Theme::Role::SegmentButton, tableHead, QStringLiteral("recordByLottery"));
    _byPlayType->setProperty("edge", QStringLiteral("first"));
    _byLottery->setProperty("edge", QStringLiteral("last"));
    for (QPushButton* b : {_byPlayType, _byLottery}) {
        b->setCheckable(true);
        group->addButton(b);
        th->addWidget(b);
    }
    _byPlayType->setChecked(true);
    // Switching the grouping only refills the table from the record already loaded; nothing is
    // fetched.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { fillTable(); });
    th->addStretch(1);
    bl->addWidget(tableHead);

    _table = new QTableWidget(0, int(kColumns.size()), _body);
    _table->setObjectName(QStringLiteral("recordTable"));
    Theme::setRole(_table, Theme::Role::Table);
    _table->setHorizontalHeaderLabels(kColumns);
    _table->verticalHeader()->hide();
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSortingEnabled(true);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The name column sizes to its text, and the figure columns share the rest of the width.
    _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    _table->horizontalHeader()->setMinimumSectionSize(56);
    // With no scroll bar and a height fixed by fillTable, the page scrolls instead of the table.
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    bl->addWidget(_table);
    lay->addWidget(_body, 1);
    lay->addStretch(0);

    connect(_model, &RecordPageModel::changed, this, &RecordPage::sync);
    // Plans finish with the draws: read the record again once a burst of changes has settled.
    _refreshSoon = new QTimer(this);
    _refreshSoon->setSingleShot(true);
    _refreshSoon->setInterval(1500);
    connect(_refreshSoon, &QTimer::timeout, _model, &RecordPageModel::reload);
    // Each plan change restarts the timer, so the reload runs 1.5 seconds after the last change in
    // a burst.
    connect(ctx->plans(), &PlanProvider::changed, _refreshSoon, qOverload<>(&QTimer::start));
    // Shows the initial state before any data arrives.
    sync();
    // Re-applies the model's own range from the event loop, after the constructor has returned.
    QTimer::singleShot(0, _model, [this] { _model->setRange(_model->range()); });
}

QPushButton* RecordPage::chip(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    // Tab focus only: clicking a chip does not take focus away from the date pickers.
    b->setFocusPolicy(Qt::TabFocus);
    Theme::setRole(b, Theme::Role::PillButton);
    return b;
}

void RecordPage::sync() {
    for (QPushButton* b : _ranges)
        Theme::setTone(b, b->property("range").toInt() == int(_model->range()) ? Theme::Tone::On : Theme::Tone::None);
    // An invalid from() leaves the pickers as they are instead of clearing them.
    if (_model->from().isValid()) {
        _fromEdit->setDate(_model->from());
        _toEdit->setDate(_model->to());
    }
    _rangeText->setText(QStringLiteral("统计区间：") + _model->rangeText());
    _runningText->setText(_model->runningText());

    const bool loading = _model->loading();
    const bool error = _model->error().has_value();
    const PlayerRecord& r = _model->record();
    const bool any = !r.plans().isEmpty();
    // The spinner shows only while nothing has been loaded; a reload over an existing record keeps
    // the old figures on screen.
    _loading->setVisible(loading && !any);
    _error->setVisible(error);
    _error->setText(_model->error().value_or(QString()));
    _empty->setVisible(!loading && !error && !any);
    // An error hides the body even when an earlier record exists.
    _body->setVisible(any && !error);
    _exportCsv->setEnabled(any && !loading);
    _exportImage->setEnabled(any && !loading);
    // With no plans, the figures, curve and table keep their old contents but stay hidden.
    if (!any)
        return;

    const PlanTally& t = r.totals();
    const auto set = [this](const QString& key, const QString& text, Theme::Tone tone = Theme::Tone::None) {
        QLabel* l = _figures.value(key);
        l->setText(text);
        Theme::setTone(l, tone);
    };
    set(QStringLiteral("plans"), QString::number(t.plans));
    set(QStringLiteral("won"), QString::number(t.won), Theme::Tone::Hit);
    set(QStringLiteral("lost"), QString::number(t.lost), Theme::Tone::Miss);
    set(QStringLiteral("winRate"), RecordPageModel::percent(t.winRate()));
    set(QStringLiteral("staked"), RecordPageModel::money(t.staked));
    set(QStringLiteral("prize"), RecordPageModel::money(t.prize));
    set(QStringLiteral("profit"), RecordPageModel::money(t.profit()), signTone(t.profit()));
    set(QStringLiteral("return"), RecordPageModel::percent(t.returnRate()), signTone(t.returnRate()));
    set(QStringLiteral("losingRun"), _model->losingRunText(), r.longestLosingRun() ? Theme::Tone::Miss : Theme::Tone::None);
    set(QStringLiteral("drawdown"), _model->drawdownText(), signTone(-r.drawdown().amount));
    set(QStringLiteral("bestDay"), _model->bestDayText(), r.bestDay() ? signTone(r.bestDay()->profit) : Theme::Tone::None);
    set(QStringLiteral("worstDay"), _model->worstDayText(), r.worstDay() ? signTone(r.worstDay()->profit) : Theme::Tone::None);
    // An empty span text hides the label, so no blank line is left under the drawdown.
    _drawdownSpan->setText(_model->drawdownSpanText());
    _drawdownSpan->setVisible(!_drawdownSpan->text().isEmpty());
    // The tip callback asks the model for each hovered plan, so tooltips follow the current
    // record.
    _curve->setCurve(r.curve(), [this](int plan) { return _model->planTip(plan); });
    fillTable();
}

void RecordPage::fillTable() {
    const PlayerRecord& r = _model->record();
    // Reads the segment button state, so the table matches the checked grouping.
    const QList<PlayerRecord::Row>& rows = _byLottery->isChecked() ? r.byLottery() : r.byPlayType();
    // Sorting is turned off while items are placed, because with it on, rows could reorder between
    // setItem calls and values would land in the wrong row. Turning it back on afterwards re-sorts
    // by the current sort column.
    _table->setSortingEnabled(false);
    _table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const PlanTally& t = rows[i].tally;
        auto* name = new QTableWidgetItem(rows[i].name);
        _table->setItem(i, 0, name);
        // Pairs of shown text and sort value. Index c lands in column c + 1, after the name.
        const QList<std::pair<QString, double>> cells{
            {QString::number(t.plans), t.plans},
            {QString::number(t.won), t.won},
            {QString::number(t.lost), t.lost},
            {RecordPageModel::percent(t.winRate()), t.winRate()},
            {RecordPageModel::money(t.staked), t.staked},
            {RecordPageModel::money(t.prize), t.prize},
            {RecordPageModel::money(t.profit()), t.profit()},
            {RecordPageModel::percent(t.returnRate()), t.returnRate()}};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new NumberItem(cells[c].first, cells[c].second);
            // Indexes 6 and 7 are profit and return rate, the only cells coloured by sign; neutral
            // values keep the default colour.
            if (c == 6 || c == 7) {
                const Theme::Tone tone = signTone(cells[c].second);
                if (tone != Theme::Tone::None)
                    item->setForeground(tone == Theme::Tone::Hit ? Theme::accent : Theme::successDark);
            }
            _table->setItem(i, c + 1, item);
        }
    }
    _table->setSortingEnabled(true);
    // The whole table shows; the page scrolls, not the table.
    int height = _table->horizontalHeader()->height() + 2 * _table->frameWidth();
    for (int i = 0; i < _table->rowCount(); ++i)
        height += _table->rowHeight(i);
    _table->setFixedHeight(height);
}

bool RecordPage::exportCsvTo(const QString& path) const {
    // With no plans there is nothing to write, and no file is created.
    if (_model->record().plans().isEmpty())
        return false;
    QFile f(path);
    // Opening truncates an existing file. A failed open or write is logged with the device error
    // and returns false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(_model->record().csv()) < 0) {
        qDebug().noquote() << QStringLiteral("[RecordPage] could not write ") + path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

bool RecordPage::exportImageTo(const QString& path) const {
    if (_model->record().plans().isEmpty())
        return false;
    // Renders the curve at a fixed 1200×560, independent of the widget's size on screen, with the
    // range text in the caption.
    const QImage image = _curve->toImage(QStringLiteral("我的战绩 盈亏曲线  ") + _model->rangeText(), QSize(1200, 560));
    if (!image.save(path, "PNG")) {
        qDebug().noquote() << QStringLiteral("[RecordPage] could not write ") + path;
        return false;
    }
    return true;
}

void RecordPage::exportCsv() {
    askPath(QStringLiteral("导出 CSV"), _model->csvFileName(), QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv"),
            [this](const QString& path) { return exportCsvTo(path); });
}

void RecordPage::exportImage() {
    askPath(QStringLiteral("导出图片"), _model->imageFileName(), QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("png"),
            [this](const QString& path) { return exportImageTo(path); });
}

void RecordPage::askPath(const QString& title, const QString& fileName, const QString& filter, const QString& suffix,
                         std::function<bool(const QString&)> write) {
    // Starts in the documents folder, or in the home folder when the platform reports none.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    // The dialog is shown with open(), so this method returns at once; WA_DeleteOnClose frees the
    // dialog when it closes.
    auto* d = new QFileDialog(window(), title, QDir(dir).filePath(fileName), filter);
    d->setObjectName(QStringLiteral("recordExportDialog"));
    d->setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is appended when the chosen name has none.
    d->setDefaultSuffix(suffix);
    d->setAttribute(Qt::WA_DeleteOnClose);
    // write runs only once a file has been chosen, and its result picks the success or failure
    // snackbar.
    connect(d, &QFileDialog::fileSelected, this, [this, write](const QString& path) {
        if (write(path))
            Snackbar::show(this, QStringLiteral("已导出: ") + QDir::toNativeSeparators(path));
        else
            Snackbar::show(this, QStringLiteral("导出失败"), 2000, Theme::error);
    });
    d->open();
}
