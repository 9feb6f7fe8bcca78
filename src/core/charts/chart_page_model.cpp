/*
 * Keeps the chart page's selection, its loaded draw history and its pager, and reports every
 * change through changed(). Setters check a value against the fixed lists or the position and view
 * tables, store it and emit; a rejected or unchanged value emits nothing. reload() and
 * awaitCatalogue() bump a request counter, and finish() applies only the answer that carries the
 * current counter. The pager helpers and the export names all read the same draws, sorted newest
 * first, and the current page.
 */
#include "charts/chart_page_model.h"

#include "charts/chart_view_factory.h"
#include "pool/verify_service.h"

#include <QDebug>
#include <algorithm>

namespace {

const QString kBasicView = QStringLiteral("基本走势");

} // namespace

const QList<int>& ChartPageModel::pageSizes() {
    static const QList<int> sizes{30, 50, 100, 300};
    return sizes;
}

const QList<int>& ChartPageModel::totalCounts() {
    static const QList<int> totals{200, 500, 1000};
    return totals;
}

ChartPageModel::ChartPageModel(StarCount star, Fetch fetch, QObject* parent)
    : QObject(parent), _star(star), _fetch(std::move(fetch)), _positionTab(StarPosTables::defaultTab(star)),
      _view(kBasicView) {}

bool ChartPageModel::selectTab(const QString& tab) {
    // An unchanged or unknown tab emits nothing, and the current page is kept either way.
    if (tab == _positionTab || !StarPosTables::find(_star, tab))
        return false;
    _positionTab = tab;
    Q_EMIT changed();
    return true;
}

bool ChartPageModel::selectView(const QString& view) {
    if (view == _view || !ChartViewFactory::offers(_star, view))
        return false;
    _view = view;
    Q_EMIT changed();
    return true;
}

void ChartPageModel::setPageSize(int size) {
    // Choosing the current size again still returns to page 1 when another page is shown; e.g.
    // size 30 on page 4 resets to page 1 and emits.
    if (!pageSizes().contains(size) || (size == _pageSize && _page == 1))
        return;
    _pageSize = size;
    _page = 1;
    Q_EMIT changed();
}

bool ChartPageModel::setTotalCount(int total) {
    // Only stores the limit, because reload() is what passes _totalCount to the fetch.
    if (!totalCounts().contains(total) || total == _totalCount)
        return false;
    _totalCount = total;
    Q_EMIT changed();
    return true;
}

void ChartPageModel::goToPage(int page) {
    // pageCount() is at least 1, so the clamp range is never empty; e.g. 120 draws at 50 a page
    // give 3 pages, and goToPage(7) lands on 3.
    const int p = std::clamp(page, 1, pageCount());
    if (p == _page)
        return;
    _page = p;
    Q_EMIT changed();
}

void ChartPageModel::reload(const QString& name, const std::optional<QString>& code, bool force) {
    // Bumped first, so any fetch still running answers with an older number and finish() drops it.
    const int request = ++_request;
    if (!code) {
        // A load still running for the previous lottery must not land under this one.
        _loadedCode.reset();
        _loading = false;
        _error = QStringLiteral("未识别的彩种: ") + name;
        Q_EMIT changed();
        return;
    }
    _loadedCode = code;
    _loading = true;
    _error.reset();
    Q_EMIT changed();
    // The callback carries its request number, and this is the context whose lifetime bounds the
    // answer.
    _fetch(*code, _totalCount, force, this,
           [this, request](const Result<QList<DrawRecord>>& r) { finish(request, r); });
}

void ChartPageModel::awaitCatalogue() {
    ++_request;
    _loading = true;
    _error.reset();
    Q_EMIT changed();
}

void ChartPageModel::finish(int request, const Result<QList<DrawRecord>>& r) {
    if (request != _request) {
        qDebug().noquote() << QStringLiteral("[ChartPage] dropped an answer overtaken by a newer load");
        return;
    }
    _loading = false;
    if (r) {
        _draws = r.value();
        sortNewestFirst(_draws);
        // Bumped on every successful load, even an identical one, so the page rebuilds its grid.
        ++_drawsVersion;
        _page = 1;
    } else {
        _error = QStringLiteral("加载失败: ") + r.failure().message;
        qDebug().noquote() << QStringLiteral("[ChartPage] load failed: ") + r.failure().message;
    }
    Q_EMIT changed();
}

int ChartPageModel::pageCount(int draws, int pageSize) {
    if (pageSize <= 0)
        return 1;
    // Ceiling division kept within 1 … maxPages: 0 draws give 1 page, and 1000 draws at 30 a page
    // give 34.
    return std::clamp((draws + pageSize - 1) / pageSize, 1, maxPages);
}

std::pair<int, int> ChartPageModel::pageWindow(int page, int pageCount) {
    const int t = std::max(1, pageCount);
    // Up to five numbers centred on the page and shifted at the ends: page 1 of 10 gives 1 … 5,
    // page 10 of 10 gives 6 … 10, and with 3 pages it is 1 … 3.
    int start = std::clamp(page - 2, 1, t);
    int end = std::clamp(page + 2, 1, t);
    if (end - start < 4) {
        if (start == 1)
            end = std::min(5, t);
        else if (end == t)
            start = std::max(t - 4, 1);
    }
    return {start, end};
}

QList<DrawRecord> ChartPageModel::pageDraws() const {
    const qsizetype n = _draws.size();
    // Offsets are computed in qsizetype and capped at the list size, so a page past the data is
    // empty; e.g. page 2 at 30 with 45 draws returns rows 30 … 44.
    const qsizetype from = std::min(n, qsizetype(_page - 1) * _pageSize);
    const qsizetype to = std::min(n, qsizetype(_page) * _pageSize);
    return _draws.mid(from, to - from);
}

QString ChartPageModel::summary() const {
    if (_loading || _draws.isEmpty())
        return {};
    return QStringLiteral("共 %1 期 / 第 %2 / %3 页").arg(_draws.size()).arg(_page).arg(pageCount());
}

QString ChartPageModel::exportCaption(const QString& lotteryName) const {
    QStringList parts{lotteryName, starCountName(_star), _view, _positionTab};
    const QList<DrawRecord> rows = pageDraws();
    // Draws are newest first, so the last row holds the oldest issue and the range reads oldest to
    // newest.
    if (!rows.isEmpty())
        parts << rows.last().issue + QStringLiteral(" 至 ") + rows.first().issue;
    return parts.join(QStringLiteral(" · "));
}

QString ChartPageModel::exportFileName(const QString& lotteryName) const {
    QStringList parts{lotteryName, starCountName(_star), _view, _positionTab};
    const QList<DrawRecord> rows = pageDraws();
    if (!rows.isEmpty())
        parts << rows.last().issue + u'_' + rows.first().issue;
    QString name = parts.join(u'_');
    // Names come from the server: nothing in them may leave the chosen folder or upset a file system.
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    // Every character listed in unsafe, and every control character, becomes '-'; leading dots are
    // then removed.
    for (QChar& c : name)
        if (unsafe.contains(c) || c.unicode() < 0x20)
            c = u'-';
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name + QStringLiteral(".png");
}

std::optional<StarPosConfig> ChartPageModel::positions() const {
    return StarPosTables::find(_star, _positionTab);
}

std::optional<ChartViewConfig> ChartPageModel::viewConfig() const {
    const auto config = positions();
    if (!config)
        return std::nullopt;
    return ChartViewFactory::build(_star, _view, *config);
}

void ChartPageModel::sortNewestFirst(QList<DrawRecord>& draws) {
    // The history's own order, turned round: one ordering rule for the whole program.
    VerifyService::sortAscending(draws);
    std::reverse(draws.begin(), draws.end());
}
