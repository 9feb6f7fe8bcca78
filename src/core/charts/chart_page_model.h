#pragma once
#include "charts/chart_column.h"
#include "charts/star_pos_config.h"
#include "lottery/lottery_meta.h"
#include "util/result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The state of one chart page: what is chosen, the loaded history and the pager. It outlives
// any rebuild of the page's widgets, and the pager rules are tested without them.
class ChartPageModel : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Result<QList<DrawRecord>>&)>;
    // One history request; `done` must not run once `context` is gone.
    using Fetch = std::function<void(const QString& code, int limit, bool force, QObject* context, Done done)>;

    static const QList<int>& pageSizes();   // 30, 50, 100, 300
    static const QList<int>& totalCounts(); // 200, 500, 1000
    static constexpr int maxPages = 9999;

    ChartPageModel(StarCount star, Fetch fetch, QObject* parent = nullptr);

    StarCount star() const { return _star; }
    const QString& positionTab() const { return _positionTab; }
    const QString& view() const { return _view; }
    int totalCount() const { return _totalCount; }
    int pageSize() const { return _pageSize; }
    int page() const { return _page; }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    const QList<DrawRecord>& draws() const { return _draws; }
    const std::optional<QString>& loadedCode() const { return _loadedCode; }
    // Bumped whenever `draws` is replaced, so the page knows when its grid is stale.
    int drawsVersion() const { return _drawsVersion; }

    // A tab of the star count; a view it does not offer falls back to 基本走势. The page stays.
    bool selectTab(const QString& tab);
    // Only offered views; the page stays.
    bool selectView(const QString& view);
    void setPageSize(int size);  // back to page 1
    bool setTotalCount(int total); // true when it changed: the caller reloads
    void goToPage(int page);     // limited to 1 … pageCount()

    // Starts a load for the lottery `name` (code absent: not in the catalogue). Only the
    // latest request may change the state, whatever order the answers come in.
    void reload(const QString& name, const std::optional<QString>& code, bool force = false);
    // Loading without a request yet: the catalogue that names the code has not arrived.
    void awaitCatalogue();

    int pageCount() const { return pageCount(int(_draws.size()), _pageSize); }
    static int pageCount(int draws, int pageSize);
    // The page numbers the pager shows, first and last inclusive.
    static std::pair<int, int> pageWindow(int page, int pageCount);
    std::pair<int, int> pageWindow() const { return pageWindow(_page, pageCount()); }
    QList<DrawRecord> pageDraws() const;
    // "共 N 期 / 第 P / T 页"; empty while loading or without draws.
    QString summary() const;

    // What an exported picture says about itself: lottery, star count, view, position and
    // the issues of the page (oldest to newest); the file name is made of the same parts.
    QString exportCaption(const QString& lotteryName) const;
    QString exportFileName(const QString& lotteryName) const;

    std::optional<StarPosConfig> positions() const;
    std::optional<ChartViewConfig> viewConfig() const;

    // Newest first: by open time when every draw has one, else by issue text descending.
    static void sortNewestFirst(QList<DrawRecord>& draws);

Q_SIGNALS:
    void changed();

private:
    void finish(int request, const Result<QList<DrawRecord>>& r);

    StarCount _star;
    Fetch _fetch;
    QString _positionTab;
    QString _view;
    int _totalCount = 1000;
    int _pageSize = 30;
    int _page = 1;
    bool _loading = false;
    std::optional<QString> _error;
    QList<DrawRecord> _draws;
    std::optional<QString> _loadedCode;
    int _drawsVersion = 0;
    int _request = 0;
};
