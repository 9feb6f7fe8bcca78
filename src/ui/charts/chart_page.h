#pragma once
#include "charts/chart_page_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <tuple>

class AppContext;
class LotteryChartGrid;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class Spinner;

// The trend-chart screen of one star count: position and view tabs, the toolbar, the grid of
// the current page and the pager. Its state lives in ChartPageModel.
class ChartPage : public QWidget {
    Q_OBJECT
public:
    ChartPage(AppContext* ctx, StarCount star, QWidget* parent = nullptr);

    ChartPageModel* model() const { return _model; }
    LotteryChartGrid* grid() const;
    QString lotteryName() const;

    // Writes the whole current page as a PNG; false when nothing is shown or writing failed.
    bool exportTo(const QString& path) const;
    // Asks where to save, proposing a name built from the lottery, view and issues.
    void exportPng();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void onLotteryChanged();
    void reload(bool force = false);
    void sync();
    void rebuildGrid();
    void syncPager();
    QPushButton* chip(const QString& name, const QString& text, QWidget* parent);

    AppContext* _ctx;
    ChartPageModel* _model;
    QList<QPushButton*> _tabs;
    QList<QPushButton*> _views;
    QList<QPushButton*> _pageSizes;
    QList<QPushButton*> _totals;
    QLabel* _summary;
    QToolButton* _refresh;
    Spinner* _refreshRing;
    QToolButton* _export;
    Spinner* _loading;
    QWidget* _errorBox;
    QLabel* _errorText;
    QLabel* _empty;
    QWidget* _chartBox;
    QVBoxLayout* _chartLayout;
    QPointer<LotteryChartGrid> _grid;
    QWidget* _pager;
    QPushButton* _first;
    QPushButton* _prev;
    QPushButton* _next;
    QPushButton* _last;
    QList<QPushButton*> _numbers;
    // What the current grid shows: tab, view, page, page size, loaded draws.
    std::tuple<QString, QString, int, int, int> _gridKey{QString(), QString(), -1, -1, -1};
};
