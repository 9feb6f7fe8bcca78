#pragma once
#include "charts/chart_column.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <optional>

// Where the chart grid puts things: pure arithmetic shared by the painter, the export and the
// tests. Rows are laid out at ChartGridModel::rowHeight.
namespace ChartGeometry {

// x of each sub-column's left edge, then the column's right edge (n + 1 values).
QList<double> offsets(const QList<double>& widths);

// Each row's point: the centre of its leftmost hit, absent for a row without a hit.
QList<std::optional<QPointF>> rowPoints(const ChartCellGrid& cells, const QList<double>& widths,
                                        int rowHeight);

// The line through the points in row order; rows without a point are skipped, so a segment
// may span several rows.
struct Segment {
    int fromRow = 0;
    int toRow = 0;
    QLineF line;

    bool operator==(const Segment&) const = default;
};
QList<Segment> lineSegments(const QList<std::optional<QPointF>>& points);
// The part of a centre-to-centre line outside two balls of `radius`; a null line when the
// balls touch or overlap.
QLineF edgeToEdge(const QLineF& line, double radius);

// Rows [first, last) that meet the band y in [top, bottom).
struct RowRange {
    int first = 0;
    int last = 0;

    bool isEmpty() const { return last <= first; }
    bool operator==(const RowRange&) const = default;
};
RowRange rowsIn(double top, double bottom, int rowCount, int rowHeight);

// Sub-columns [first, last) that meet the band x in [left, right).
RowRange subColumnsIn(const QList<double>& offsets, double left, double right);

// The fixed part's sizes: narrow windows (below 600) get the compact set.
struct FixedSizes {
    int issueWidth;
    int codeWidth;
    int issueFontPx;
    int codeFontPx;
    double codeLetterSpacing;

    bool operator==(const FixedSizes&) const = default;
};
FixedSizes fixedSizes(int windowWidth);

constexpr int headerHeight = 36;    // two lines of 18
constexpr int statRowHeight = 22;
constexpr double ballRadius = 11;
constexpr double lineWidth = 1.2;

} // namespace ChartGeometry
