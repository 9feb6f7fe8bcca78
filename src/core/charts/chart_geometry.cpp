/*
 * Layout arithmetic for the chart grid, working only on numbers and cells. Widths become edge
 * offsets, each row's first hit becomes a point, and successive points become line segments that
 * edgeToEdge trims to the ball edges. rowsIn and subColumnsIn turn a band of pixels into index
 * ranges, and fixedSizes picks the fixed part's sizes by window width.
 */
#include "charts/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace ChartGeometry {

// Widths {20, 30} give offsets {0, 20, 50}.
QList<double> offsets(const QList<double>& widths) {
    QList<double> out;
    out.reserve(widths.size() + 1);
    double x = 0;
    for (double w : widths) {
        out << x;
        x += w;
    }
    out << x;
    return out;
}

QList<std::optional<QPointF>> rowPoints(const ChartCellGrid& cells, const QList<double>& widths,
                                        int rowHeight) {
    QList<std::optional<QPointF>> out;
    out.reserve(cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const ChartCellRow& row = cells.at(i);
        std::optional<QPointF> point;
        double x = 0;
        // A row shorter or longer than the widths is only searched where both exist.
        const qsizetype n = std::min(row.size(), widths.size());
        for (qsizetype j = 0; j < n; ++j) {
            if (row.at(j).isHit()) {
                // Row 2 at height 26 is centred at y = 52 + 13 = 65.
                point = QPointF(x + widths.at(j) / 2, double(rowHeight) * double(i) + rowHeight / 2.0);
                break;
            }
            x += widths.at(j);
        }
        out << point;
    }
    return out;
}

QList<Segment> lineSegments(const QList<std::optional<QPointF>>& points) {
    QList<Segment> out;
    // `previous` is the last row that had a point, so rows without one are bridged.
    int previous = -1;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (!points.at(i))
            continue;
        if (previous >= 0)
            out << Segment{previous, int(i), QLineF(*points.at(previous), *points.at(i))};
        previous = int(i);
    }
    return out;
}

QLineF edgeToEdge(const QLineF& line, double radius) {
    const double length = line.length();
    if (length <= 2 * radius)
        return {};
    // The step is `radius` long along the line: a length-50 line with radius 11 loses 11 at each
    // end.
    const QPointF step = (line.p2() - line.p1()) * (radius / length);
    return {line.p1() + step, line.p2() - step};
}

RowRange rowsIn(double top, double bottom, int rowCount, int rowHeight) {
    if (rowCount <= 0 || rowHeight <= 0 || bottom <= top)
        return {};
    // Top 30 and bottom 80 at height 26 give first 1 and last ceil(3.08) = 4, rows 1 to 3.
    const int first = std::clamp(int(std::floor(top / rowHeight)), 0, rowCount);
    const int last = std::clamp(int(std::ceil(bottom / rowHeight)), 0, rowCount);
    return {first, std::max(first, last)};
}

RowRange subColumnsIn(const QList<double>& offsets, double left, double right) {
    const int n = int(offsets.size()) - 1;
    if (n <= 0 || right <= left)
        return {};
    // First sub-column whose right edge is past `left`, first whose left edge is at or past `right`.
    const auto firstIt = std::upper_bound(offsets.cbegin() + 1, offsets.cend(), left);
    // Offsets {0, 20, 50} with left 25 and right 45 give first 1 and last 2: only sub-column 1.
    const auto lastIt = std::lower_bound(offsets.cbegin(), offsets.cend() - 1, right);
    const int first = int(firstIt - (offsets.cbegin() + 1));
    const int last = int(lastIt - offsets.cbegin());
    // Both ends are capped at n, and last is never below first.
    return {std::min(first, n), std::max(std::min(first, n), std::min(last, n))};
}

FixedSizes fixedSizes(int windowWidth) {
    if (windowWidth < 600)
        return {38, 58, 10, 11, 0.5};
    return {60, 88, 11, 12, 1.5};
}

} // namespace ChartGeometry
