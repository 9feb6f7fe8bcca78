#pragma once
#include "charts/chart_column.h"
#include "charts/chart_stats.h"
#include "lottery/lottery_meta.h"

#include <QList>
#include <optional>

// What the chart grid shows for one page of draws: the cells of every column and the statistics.
struct ChartGridData {
    QList<ChartCellGrid> cells; // per column, one row per draw
    ChartStats stats;
};

// The grid's pure parts, so that the widgets only lay out and paint.
class ChartGridModel {
public:
    static constexpr int rowHeight = 26;

    // The five digits of a code split at ","; absent when a piece is not a digit 0-9 or fewer
    // than five remain.
    static std::optional<ChartDigits> parseCode(const QString& code);

    // `draws` newest first: the row above a draw is the next newer one. An unreadable draw gives
    // empty cells in every column and leaves the draw after it without a row above.
    static QList<ChartCellGrid> resolveCells(const ChartViewConfig& config, const QList<DrawRecord>& draws);

    // The serial after the last "-", a short issue whole, else its last five characters.
    static QString shortenIssue(const QString& issue);

    static ChartGridData build(const ChartViewConfig& config, const QList<DrawRecord>& draws);
};
