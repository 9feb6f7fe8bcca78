/*
 * Shows the trend chart of one star count, with all its state kept in ChartPageModel. Every chip
 * calls a model setter, the model emits changed, and sync restyles the chips and picks which of
 * the loading spinner, error box, empty label and chart box is visible. History is fetched through
 * VerifyService::fetchHistory, handed to the model as a function at construction. Reloads come
 * from lottery changes, new draws, the refresh and retry buttons and total-count changes. The grid
 * is created once and then reused, its contents replaced when the page's state changes.
 */
#include "charts/chart_page.h"

#include "app/app_context.h"
#include "charts/chart_view_factory.h"
#include "charts/lottery_chart_grid.h"
#include "components/button.h"
#include "components/flow_layout.h"
#include "components/icon_button.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "pool/verify_service.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Position tabs and page sizes are red when chosen, views and totals blue.
void styleChip(QPushButton* b, bool selected, Theme::Tone on) {
    // The role is set only when it differs, so repeated syncs change just the tone.
    if (Theme::role(b) != Theme::Role::PillButton)
        Theme::setRole(b, Theme::Role::PillButton);
    Theme::setTone(b, selected ? on : Theme::Tone::None);
}

// Returns the row widget and passes its FlowLayout back through the out pointer, which the caller
// must supply.
QWidget* flowRow(const QString& name, QWidget* parent, FlowLayout** layout) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    *layout = new FlowLayout(row);
    (*layout)->setContentsMargins(8, 6, 8, 6);
    return row;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    Theme::setRole(l, Theme::Role::SecondaryText);
    return l;
}

} // namespace

ChartPage::ChartPage(AppContext* ctx, StarCount star, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(QStringLiteral("chartPage"));
    setFocusPolicy(Qt::StrongFocus);
    VerifyService* service = ctx->verifyService();
    // The fetch function turns the force flag into FetchHistoryOptions::forced(); otherwise
    // default options are used.
    _model = new ChartPageModel(
        star,
        [service](const QString& code, int limit, bool force, QObject* context, ChartPageModel::Done done) {
            service->fetchHistory(code, limit, context, std::move(done),
                                  force ? FetchHistoryOptions::forced() : FetchHistoryOptions{});
        },
        this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    FlowLayout* tabsLayout = nullptr;
    QWidget* tabs = flowRow(QStringLiteral("chartTabs"), this, &tabsLayout);
    for (const StarPosTab& t : StarPosTables::tabs(star)) {
        QPushButton* b = chip(QStringLiteral("chartTab:") + t.name, t.name, tabs);
        tabsLayout->addWidget(b);
        _tabs << b;
        connect(b, &QPushButton::clicked, this, [this, name = t.name] { _model->selectTab(name); });
    }
    lay->addWidget(tabs);

    FlowLayout* viewsLayout = nullptr;
    QWidget* views = flowRow(QStringLiteral("chartViews"), this, &viewsLayout);
    for (const QString& v : ChartViewFactory::viewNames()) {
        const bool offered = ChartViewFactory::offers(star, v);
        // Views this star count does not offer stay listed but disabled, with (开发中) appended and
        // the arrow cursor in place of the pointing hand that chip sets.
        QPushButton* b = chip(QStringLiteral("chartView:") + v, offered ? v : v + QStringLiteral("(开发中)"), views);
        b->setEnabled(offered);
        if (!offered)
            b->setCursor(Qt::ArrowCursor);
        viewsLayout->addWidget(b);
        _views << b;
        connect(b, &QPushButton::clicked, this, [this, v] { _model->selectView(v); });
    }
    lay->addWidget(views);

    FlowLayout* toolLayout = nullptr;
    QWidget* toolbar = flowRow(QStringLiteral("chartToolbar"), this, &toolLayout);
    // Each group is a widget with its own row layout; the 12-pixel right margin spaces the groups
    // inside the flow.
    auto group = [toolbar](const QString& name) {
        auto* g = new QWidget(toolbar);
        g->setObjectName(name);
        auto* gl = new QHBoxLayout(g);
        gl->setContentsMargins(0, 0, 12, 0);
        gl->setSpacing(4);
        return std::pair{g, gl};
    };
    auto [sizes, sizesLayout] = group(QStringLiteral("chartPageSizes"));
    sizesLayout->addWidget(caption(QStringLiteral("每页："), sizes));
    for (int n : ChartPageModel::pageSizes()) {
        QPushButton* b = chip(QStringLiteral("pageSize:%1").arg(n), QStringLiteral("%1 期").arg(n), sizes);
        sizesLayout->addWidget(b);
        _pageSizes << b;
        connect(b, &QPushButton::clicked, this, [this, n] { _model->setPageSize(n); });
    }
    auto [totals, totalsLayout] = group(QStringLiteral("chartTotals"));
    totalsLayout->addWidget(caption(QStringLiteral("总数据："), totals));
    for (int n : ChartPageModel::totalCounts()) {
        QPushButton* b = chip(QStringLiteral("total:%1").arg(n), QString::number(n), totals);
        totalsLayout->addWidget(b);
        _totals << b;
        // setTotalCount reports whether the change needs fresh data; only then is history fetched
        // again.
        connect(b, &QPushButton::clicked, this, [this, n] {
            if (_model->setTotalCount(n))
                reload();
        });
    }
    auto [actions, actionsLayout] = group(QStringLiteral("chartActions"));
    _summary = caption(QString(), actions);
    _summary->setObjectName(QStringLiteral("chartSummary"));
    _refresh = new IconButton(QStringLiteral("refresh"), QStringLiteral("刷新"), Theme::textSecondary, 20, actions);
    _refresh->setObjectName(QStringLiteral("chartRefresh"));
    // The refresh button forces the fetch, unlike the retry button and the total chips.
    connect(_refresh, &QToolButton::clicked, this, [this] { reload(true); });
    // The small ring takes the refresh button's place while loading; sync swaps the two.
    _refreshRing = new Spinner(18, Theme::accent, actions);
    _refreshRing->setObjectName(QStringLiteral("chartRefreshRing"));
    _refreshRing->setToolTip(QStringLiteral("刷新"));
    _export = new IconButton(QStringLiteral("save_alt"), QStringLiteral("导出图片"), Theme::textSecondary, 20, actions);
    _export->setObjectName(QStringLiteral("chartExport"));
    connect(_export, &QToolButton::clicked, this, &ChartPage::exportPng);
    actionsLayout->addWidget(_summary);
    actionsLayout->addWidget(_refresh);
    actionsLayout->addWidget(_refreshRing);
    actionsLayout->addWidget(_export);
    toolLayout->addWidget(sizes);
    toolLayout->addWidget(totals);
    toolLayout->addWidget(actions);
    lay->addWidget(toolbar);

    _loading = new Spinner(32, Theme::accent, this);
    _loading->setObjectName(QStringLiteral("chartLoading"));
    lay->addWidget(_loading, 0, Qt::AlignHCenter);
    lay->addSpacing(0);

    _errorBox = new QWidget(this);
    _errorBox->setObjectName(QStringLiteral("chartErrorBox"));
    auto* el = new QVBoxLayout(_errorBox);
    el->setContentsMargins(16, 24, 16, 24);
    auto* icon = new QLabel(_errorBox);
    icon->setPixmap(Icon::pixmap(QStringLiteral("error_outline"), Theme::error, 40, devicePixelRatioF()));
    _errorText = new QLabel(_errorBox);
    _errorText->setObjectName(QStringLiteral("chartError"));
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    Theme::setRole(_errorText, Theme::Role::ErrorText);
    QPushButton* retry = makeButton(QStringLiteral("重试"), Theme::Role::PrimaryButton, _errorBox, QStringLiteral("chartRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { reload(); });
    el->addWidget(icon, 0, Qt::AlignHCenter);
    el->addWidget(_errorText);
    el->addWidget(retry, 0, Qt::AlignHCenter);
    lay->addWidget(_errorBox);

    _empty = new QLabel(QStringLiteral("暂无开奖数据"), this);
    _empty->setObjectName(QStringLiteral("chartEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setMinimumHeight(120);
    Theme::setRole(_empty, Theme::Role::Muted);
    lay->addWidget(_empty);

    _chartBox = new QWidget(this);
    _chartBox->setObjectName(QStringLiteral("chartBox"));
    _chartLayout = new QVBoxLayout(_chartBox);
    _chartLayout->setContentsMargins(0, 0, 0, 0);
    _chartLayout->setSpacing(0);
    _pager = new QWidget(_chartBox);
    _pager->setObjectName(QStringLiteral("chartPager"));
    auto* pl = new QHBoxLayout(_pager);
    pl->setContentsMargins(8, 8, 8, 8);
    pl->setSpacing(4);
    pl->addStretch(1);
    auto nav = [this, pl](const QString& name, const QString& text) {
        QPushButton* b = chip(name, text, _pager);
        pl->addWidget(b);
        return b;
    };
    _first = nav(QStringLiteral("pager:first"), QStringLiteral("« 首页"));
    _prev = nav(QStringLiteral("pager:prev"), QStringLiteral("‹ 上一页"));
    // Five page-number slots; each reads its target page from the "page" property that syncPager
    // sets.
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = nav(QStringLiteral("pager:slot%1").arg(i), QString());
        b->setMinimumWidth(32);
        _numbers << b;
        connect(b, &QPushButton::clicked, this, [this, b] { _model->goToPage(b->property("page").toInt()); });
    }
    _next = nav(QStringLiteral("pager:next"), QStringLiteral("下一页 ›"));
    _last = nav(QStringLiteral("pager:last"), QStringLiteral("末页 »"));
    pl->addStretch(1);
    connect(_first, &QPushButton::clicked, this, [this] { _model->goToPage(1); });
    // Previous and next step one page from the model's current page; syncPager disables them at
    // the ends.
    connect(_prev, &QPushButton::clicked, this, [this] { _model->goToPage(_model->page() - 1); });
    connect(_next, &QPushButton::clicked, this, [this] { _model->goToPage(_model->page() + 1); });
    connect(_last, &QPushButton::clicked, this, [this] { _model->goToPage(_model->pageCount()); });
    _chartLayout->addWidget(_pager);
    // The chart box takes the spare height when shown; the stretch after it takes it otherwise, as
    // sync decides.
    lay->addWidget(_chartBox, 1);
    // Keeps the states above the chart at the top while no chart shows.
    lay->addStretch(0);

    // Every model change redraws the page through sync.
    connect(_model, &ChartPageModel::changed, this, &ChartPage::sync);
    connect(_ctx->lottery(), &LotteryProvider::changed, this, &ChartPage::onLotteryChanged);
    // A new draw of the lottery on screen joins the first page from the history cache; a
    // reader on another page keeps their place.
    connect(_ctx->lottery(), &LotteryProvider::lotteryDraw, this, [this](const QString& lottery) {
        // Only a reader on page 1 with settled data reloads, so a draw during a fetch or while an
        // error shows starts no second request.
        if (lottery == lotteryName() && _model->page() == 1 && !_model->loading() && !_model->error())
            reload();
    });
    // Shows the initial state before any data arrives.
    sync();
    // After the first frame: the page shows its loading state at once.
    QTimer::singleShot(0, this, &ChartPage::onLotteryChanged);
}

// Tab focus only, so clicking a chip does not move keyboard focus onto it.
QPushButton* ChartPage::chip(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

LotteryChartGrid* ChartPage::grid() const {
    return _grid;
}

QString ChartPage::lotteryName() const {
    return _ctx->lottery()->currentLotteryType();
}

// A known lottery reloads only when its code differs from the loaded one. An unknown name before
// the catalogue is ready puts the model in a waiting state unless it is already loading. An
// unknown name afterwards reloads, letting the model report it, unless that exact error is already
// shown.
void ChartPage::onLotteryChanged() {
    const QString name = lotteryName();
    const std::optional<QString> code = _ctx->api()->nameToCode(name);
    if (code) {
        if (code != _model->loadedCode())
            reload();
        return;
    }
    // Before the catalogue arrives every name is unknown: wait for it rather than report it.
    if (!_ctx->lottery()->initialized()) {
        if (!_model->loading())
            _model->awaitCatalogue();
        return;
    }
    // For a name X, an error reading "未识别的彩种: X" means the model already reported it, so no new
    // reload is started.
    if (_model->error() != QStringLiteral("未识别的彩种: ") + name)
        reload();
}

// The code may be empty; the model receives the name alongside it either way.
void ChartPage::reload(bool force) {
    const QString name = lotteryName();
    _model->reload(name, _ctx->api()->nameToCode(name), force);
}

void ChartPage::sync() {
    // Chip names end with ":" and the tab or view name, so a suffix match finds the chosen chip.
    for (QPushButton* b : _tabs)
        styleChip(b, b->objectName().endsWith(u':' + _model->positionTab()), Theme::Tone::On);
    for (QPushButton* b : _views)
        styleChip(b, b->objectName().endsWith(u':' + _model->view()), Theme::Tone::Info);
    // The chips were built in the order of pageSizes() and totalCounts(), so index i of each list
    // matches.
    for (int i = 0; i < _pageSizes.size(); ++i)
        styleChip(_pageSizes[i], ChartPageModel::pageSizes().at(i) == _model->pageSize(), Theme::Tone::On);
    for (int i = 0; i < _totals.size(); ++i)
        styleChip(_totals[i], ChartPageModel::totalCounts().at(i) == _model->totalCount(), Theme::Tone::Info);

    const bool loading = _model->loading();
    const bool hasDraws = !_model->draws().isEmpty();
    _summary->setText(_model->summary());
    _summary->setVisible(!_summary->text().isEmpty());
    _refresh->setVisible(!loading);
    _refreshRing->setVisible(loading);

    const bool error = _model->error().has_value();
    // The large spinner shows only when there is nothing else to show; with draws already loaded
    // the chart stays up and only the refresh ring turns.
    _loading->setVisible(loading && !hasDraws && !error);
    _errorBox->setVisible(error);
    if (error)
        _errorText->setText(*_model->error());
    _empty->setVisible(!loading && !error && !hasDraws);
    const bool chart = !error && hasDraws;
    _chartBox->setVisible(chart);
    auto* lay = static_cast<QVBoxLayout*>(layout());
    // The layout's last item is the trailing stretch: with no chart it gets stretch 1 and holds
    // the state widgets at the top, with a chart it gets 0 so the chart box fills the page.
    lay->setStretch(lay->count() - 1, chart ? 0 : 1);
    if (chart) {
        rebuildGrid();
        syncPager();
    }
    // Export needs a visible chart and a grid; the grid is missing when no view config was found.
    _export->setEnabled(chart && _grid);
}

void ChartPage::rebuildGrid() {
    // The draws version changes when fresh draws load, so new data rebuilds the grid even on the
    // same tab, view and page.
    const std::tuple key{_model->positionTab(), _model->view(), _model->page(), _model->pageSize(),
                         _model->drawsVersion()};
    if (_grid && key == _gridKey)
        return;
    // The key is stored before the config check, so a missing view is not retried for the same
    // state while a grid exists.
    _gridKey = key;
    const std::optional<ChartViewConfig> config = _model->viewConfig();
    if (!config) {
        qDebug().noquote() << QStringLiteral("[ChartPage] no view for ") + _model->positionTab() + u' ' +
                                  _model->view();
        if (_grid)
            _grid->hide();
        return;
    }
    // One grid for the page's life: a click or a drag in flight may still be delivered to it.
    if (_grid) {
        _grid->setView(*config, _model->pageDraws());
        _grid->show();
        return;
    }
    _grid = new LotteryChartGrid(*config, _model->pageDraws(), _chartBox);
    // Inserted at index 0, above the pager, taking the box's spare height.
    _chartLayout->insertWidget(0, _grid, 1);
}

void ChartPage::syncPager() {
    const int page = _model->page();
    const int count = _model->pageCount();
    // Slots run from start to end: with start 3 and end 6, slots show pages 3 to 6 and the fifth
    // slot, page 7, is hidden.
    const auto [start, end] = _model->pageWindow();
    _first->setEnabled(page > 1);
    _prev->setEnabled(page > 1);
    _next->setEnabled(page < count);
    _last->setEnabled(page < count);
    // The navigation chips never show as chosen.
    for (QPushButton* b : {_first, _prev, _next, _last})
        styleChip(b, false, Theme::Tone::On);
    for (int i = 0; i < _numbers.size(); ++i) {
        QPushButton* b = _numbers[i];
        const int n = start + i;
        b->setVisible(n <= end);
        b->setText(QString::number(n));
        b->setProperty("page", n);
        b->setAccessibleName(QStringLiteral("第 %1 页").arg(n));
        styleChip(b, n == page, Theme::Tone::On);
    }
}

bool ChartPage::exportTo(const QString& path) const {
    // isVisibleTo checks the chart box against this page, so an export works even when the page
    // itself is not on screen.
    if (!_grid || !_chartBox->isVisibleTo(this))
        return false;
    // Written beside the target and moved over it at the end: a failed export leaves no half file.
    QSaveFile file(path);
    // Each step runs only if the previous one succeeded; on any failure the file is never
    // committed and the error string is logged.
    if (!file.open(QIODevice::WriteOnly) || !_grid->writePng(_model->exportCaption(lotteryName()), &file) ||
        !file.commit()) {
        qDebug().noquote() << QStringLiteral("[ChartPage] could not write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

void ChartPage::exportPng() {
    if (!_grid)
        return;
    // Falls back to the home folder when there is no pictures folder.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    auto* d = new QFileDialog(window(), QStringLiteral("导出走势图"),
                              QDir(dir).filePath(_model->exportFileName(lotteryName())),
                              QStringLiteral("PNG 图片 (*.png)"));
    d->setObjectName(QStringLiteral("chartExportDialog"));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setDefaultSuffix(QStringLiteral("png"));
    // The dialog deletes itself on close, and open() returns at once; the chosen path arrives
    // through fileSelected.
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (exportTo(path))
            Snackbar::show(this, QStringLiteral("已导出: ") + QDir::toNativeSeparators(path));
        else
            Snackbar::show(this, QStringLiteral("导出失败"), 2000, Theme::error);
    });
    d->open();
}

// Paging keys go to the model and are accepted; every other key goes to QWidget's handler.
void ChartPage::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageUp:
        _model->goToPage(_model->page() - 1);
        break;
    case Qt::Key_PageDown:
        _model->goToPage(_model->page() + 1);
        break;
    case Qt::Key_Home:
        _model->goToPage(1);
        break;
    case Qt::Key_End:
        _model->goToPage(_model->pageCount());
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}
