#include "charts/chart_painter.h"

#include "charts/chart_grid_model.h"
#include "theme/theme.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kRow = ChartGridModel::rowHeight;
const QColor kStripe(0xE5, 0xEC, 0xE6);
const QColor kGrid(0xE0, 0xE0, 0xE0);
const QColor kMiss(0xBB, 0xBB, 0xBB);

QFont cellFont(bool bold) {
    QFont f = Theme::font();
    f.setPixelSize(11);
    f.setBold(bold);
    return f;
}

QStaticText staticText(const QString& text, const QFont& font) {
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    t.setPerformanceHint(QStaticText::AggressiveCaching);
    t.prepare(QTransform(), font);
    return t;
}

void drawCentred(QPainter& p, const QStaticText& t, QPointF centre) {
    const QSizeF s = t.size();
    p.drawStaticText(QPointF(centre.x() - s.width() / 2, centre.y() - s.height() / 2), t);
}

} // namespace

ChartPainter::ChartPainter(const ChartCellGrid* cells, QList<double> widths, double totalWidth,
                           ChartColor ballColor, bool drawLine, ChartColor lineColor)
    : _cells(cells), _widths(std::move(widths)), _offsets(ChartGeometry::offsets(_widths)),
      _totalWidth(totalWidth), _ballColor(ballColor), _drawLine(drawLine), _lineColor(lineColor) {
    if (_drawLine)
        _segments = ChartGeometry::lineSegments(ChartGeometry::rowPoints(*_cells, _widths, kRow));
    // The labels come from the first readable row; every row of a column shows the same ones.
    const QFont miss = cellFont(false);
    const QFont hit = cellFont(true);
    for (const ChartCellRow& row : *_cells) {
        if (row.isEmpty() || row.first().text.isEmpty())
            continue;
        for (const ChartCell& c : row) {
            _labels << c.text;
            _missText << staticText(c.text, miss);
            _hitText << staticText(c.text, hit);
        }
        break;
    }
}

bool ChartPainter::shouldRepaint(const ChartPainter& old) const {
    return _cells != old._cells || _ballColor != old._ballColor || _drawLine != old._drawLine;
}

void ChartPainter::paint(QPainter& p, int firstRow, int lastRow) const {
    const int rows = rowCount();
    const qsizetype n = _widths.size();
    firstRow = std::clamp(firstRow, 0, rows);
    lastRow = std::clamp(lastRow, firstRow, rows);
    if (rows == 0 || n == 0 || firstRow == lastRow)
        return;
    p.save();
    const double top = double(firstRow) * kRow;
    const double bottom = double(lastRow) * kRow;
    for (int i = firstRow; i < lastRow; ++i)
        p.fillRect(QRectF(0, double(i) * kRow, _totalWidth, kRow), i % 2 ? kStripe : QColor(Qt::white));

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kGrid, 0.5));
    for (double x : _offsets)
        p.drawLine(QLineF(x, top, x, bottom));

    // Misses first, then hits: one font per pass, which the laid-out labels were prepared for.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const bool hits : {false, true}) {
        const QFont font = cellFont(hits);
        const QList<QStaticText>& laidOut = hits ? _hitText : _missText;
        p.setFont(font);
        p.setBrush(QColor::fromRgba(_ballColor));
        for (int i = firstRow; i < lastRow; ++i) {
            const ChartCellRow& row = _cells->at(i);
            const double cy = double(i) * kRow + kRow / 2.0;
            for (qsizetype j = 0; j < std::min(n, row.size()); ++j) {
                const ChartCell& cell = row.at(j);
                if (cell.isHit() != hits || (!hits && cell.text.isEmpty()))
                    continue;
                const QPointF centre(_offsets.at(j) + _widths.at(j) / 2, cy);
                if (hits) {
                    p.setPen(Qt::NoPen);
                    p.drawEllipse(centre, ChartGeometry::ballRadius, ChartGeometry::ballRadius);
                }
                p.setPen(hits ? QColor(Qt::white) : kMiss);
                const bool cached = j < _labels.size() && cell.text == _labels.at(j);
                drawCentred(p, cached ? laidOut.at(j) : staticText(cell.text, font), centre);
            }
        }
    }

    // The line goes over the balls; segments reaching into the band are drawn whole.
    if (_drawLine && _segments.size() > 0) {
        p.setPen(QPen(QColor::fromRgba(_lineColor), ChartGeometry::lineWidth));
        p.setBrush(Qt::NoBrush);
        for (const ChartGeometry::Segment& s : _segments)
            if (s.toRow >= firstRow && s.fromRow < lastRow)
                p.drawLine(s.line);
    }
    p.restore();
}
