#pragma once
#include "charts/chart_column.h"
#include "charts/chart_geometry.h"

#include <QImage>
#include <QList>
#include <QStaticText>

class QFont;
class QPainter;

// Chart texts laid out once and drawn many times, centred on a point.
namespace ChartText {
QStaticText make(const QString& text, const QFont& font);
void drawCentred(QPainter& p, const QStaticText& t, QPointF centre);
} // namespace ChartText

// Paints one chart column: stripes, grid lines, grey misses, balls for hits and the line
// through each row's leftmost hit. Geometry is worked out once; painting takes a row range so
// that only exposed rows cost anything. Every row of a column shows the same grey labels, so a
// row is one copy of a ready-made strip with the balls put on it.
class ChartPainter {
public:
    // `cells` must outlive the painter; its identity is what shouldRepaint compares.
    ChartPainter(const ChartCellGrid* cells, QList<double> widths, double totalWidth, ChartColor ballColor,
                 bool drawLine, ChartColor lineColor);

    double totalWidth() const { return _totalWidth; }
    int rowCount() const { return int(_cells->size()); }
    const QList<ChartGeometry::Segment>& segments() const { return _segments; }

    // False only when the new painter would draw exactly what `old` drew.
    bool shouldRepaint(const ChartPainter& old) const;

    // Rows [first, last) in the column's own coordinates (x from 0, row i at y = 26 i).
    void paint(QPainter& p, int firstRow, int lastRow) const;
    void paint(QPainter& p) const { paint(p, 0, rowCount()); }

    // Makes the strips and balls for a pixel ratio ahead of painting; painting then only reads,
    // so several threads may paint disjoint rows of one painter at once.
    void prepareImages(qreal dpr) const;

private:
    void paintRowByHand(QPainter& p, int row) const;

    const ChartCellGrid* _cells;
    QList<double> _widths;
    QList<double> _offsets;
    double _totalWidth;
    ChartColor _ballColor;
    bool _drawLine;
    ChartColor _lineColor;
    QList<ChartGeometry::Segment> _segments;
    QList<QLineF> _edgeLines; // each segment from ball edge to ball edge
    // Laid-out labels, reused for every row (a cell normally shows its sub-column's label).
    QList<QString> _labels;
    QList<QStaticText> _missText;
    QList<QStaticText> _hitText;
    // Strips of a row without hits (white and tinted) and a ball per sub-column, at the
    // painting device's pixel ratio.
    mutable qreal _imageDpr = 0;
    // kTileRows rows of the standard background, white row first: one copy paints a run of rows.
    static constexpr int kTileRows = 4;
    mutable QImage _tile;
    mutable QList<QImage> _balls;
};
