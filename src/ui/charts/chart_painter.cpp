/*
 * Paints a band of rows of a chart cell grid: striped rows, grid lines, grey labels, the line
 * joining hits and coloured balls with white text. Rows whose cell texts equal the column labels
 * are copied from a pre-rendered tile of kTileRows rows, and their balls from per-label images;
 * prepareImages builds both per device pixel ratio, and a shared cache lets painters with the same
 * widths, labels and colour reuse them. Other rows are drawn piece by piece. paint draws row
 * backgrounds, then blanks hit cells, then the line segments, then the balls, so the balls sit on
 * top.
 */
#include "charts/chart_painter.h"

#include "charts/chart_grid_model.h"
#include "theme/theme.h"

#include <QCache>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Painter rows use the grid model's row height, so row i always lies between i * kRow and (i + 1)
// * kRow.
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

// Strips and balls depend only on widths, labels, colours and pixel ratio, so every page of a
// view (and every view with the same columns) shares them.
QImage cached(const QString& key, const std::function<QImage()>& make) {
    // One cache shared by every painter, with each image's byte size as its cost and 64 MiB in
    // all; entries may be evicted, but callers keep their own copies.
    static QCache<QString, QImage> cache(64 * 1024 * 1024);
    if (const QImage* hit = cache.object(key))
        return *hit;
    QImage image = make();
    // The cache owns the new image; a cost of at least 1 keeps even a null image within the cost
    // rules.
    cache.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    return image;
}

} // namespace

QStaticText ChartText::make(const QString& text, const QFont& font) {
    QStaticText t(text);
    t.setTextFormat(Qt::PlainText);
    // Laid out once for this font with no transform, so drawing it later does not lay it out
    // again.
    t.setPerformanceHint(QStaticText::AggressiveCaching);
    t.prepare(QTransform(), font);
    return t;
}

// Centres the text on the point: 10 by 14 pixels of text centred on (50, 12) is drawn from (45,
// 5).
void ChartText::drawCentred(QPainter& p, const QStaticText& t, QPointF centre) {
    const QSizeF s = t.size();
    p.drawStaticText(QPointF(centre.x() - s.width() / 2, centre.y() - s.height() / 2), t);
}

ChartPainter::ChartPainter(const ChartCellGrid* cells, QList<double> widths, double totalWidth,
                           ChartColor ballColor, bool drawLine, ChartColor lineColor)
    : _cells(cells), _widths(std::move(widths)), _offsets(ChartGeometry::offsets(_widths)),
      _totalWidth(totalWidth), _ballColor(ballColor), _drawLine(drawLine), _lineColor(lineColor) {
    // Line segments are computed only when a line is drawn; each gets a matching edge line
    // computed with the ball radius, and that edge line is what paint strokes.
    if (_drawLine) {
        _segments = ChartGeometry::lineSegments(ChartGeometry::rowPoints(*_cells, _widths, kRow));
        for (const ChartGeometry::Segment& s : _segments)
            _edgeLines << ChartGeometry::edgeToEdge(s.line, ChartGeometry::ballRadius);
    }
    // The labels come from the first readable row; every row of a column shows the same ones.
    const QFont miss = cellFont(false);
    const QFont hit = cellFont(true);
    // If no row has a readable first cell, the labels stay empty, every row is painted by hand and
    // no ball images are made.
    for (const ChartCellRow& row : *_cells) {
        if (row.isEmpty() || row.first().text.isEmpty())
            continue;
        for (const ChartCell& c : row) {
            _labels << c.text;
            _missText << ChartText::make(c.text, miss);
            _hitText << ChartText::make(c.text, hit);
        }
        break;
    }
}

bool ChartPainter::shouldRepaint(const ChartPainter& old) const {
    // Compares the cell grid by pointer, not by contents; widths and line colour are not compared.
    return _cells != old._cells || _ballColor != old._ballColor || _drawLine != old._drawLine;
}

void ChartPainter::prepareImages(qreal dpr) const {
    // Images are rebuilt only when the pixel ratio differs from the one they were made for.
    if (dpr == _imageDpr)
        return;
    _imageDpr = dpr;
    // The key holds the ratio, every width and every label, so views with identical columns share
    // one tile.
    QString layout = QString::number(dpr);
    for (qsizetype j = 0; j < _widths.size(); ++j)
        layout += u'|' + QString::number(_widths.at(j)) + u'|' + _labels.value(j);
    _tile = cached(u"tile|"_qs + layout, [&] {
        // Sizes are rounded up so a fractional ratio still covers the whole tile.
        const QSize size(int(std::ceil(_totalWidth * dpr)), int(std::ceil(kTileRows * kRow * dpr)));
        // Opaque: drawing it copies scanlines instead of blending every pixel.
        QImage image(size, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        QPainter ip(&image);
        for (int r = 0; r < kTileRows; ++r) {
            const double y = r * kRow;
            ip.setRenderHint(QPainter::Antialiasing, false);
            // Odd rows are striped, matching the parity of grid rows, which lets paint pick the
            // tile row of the same stripe.
            ip.fillRect(QRectF(0, y, _totalWidth, kRow), r % 2 ? kStripe : QColor(Qt::white));
            ip.setPen(QPen(kGrid, 0.5));
            for (double x : _offsets)
                ip.drawLine(QLineF(x, y, x, y + kRow));
            ip.setRenderHint(QPainter::Antialiasing, true);
            ip.setFont(cellFont(false));
            ip.setPen(kMiss);
            for (qsizetype j = 0; j < _labels.size() && j < _widths.size(); ++j)
                ChartText::drawCentred(ip, _missText.at(j), QPointF(_offsets.at(j) + _widths.at(j) / 2, y + kRow / 2.0));
        }
        return image;
    });
    _balls.clear();
    // The side is the ball's diameter rounded up plus 2 pixels: a radius of 9 gives 20.
    const int side = int(std::ceil(2 * ChartGeometry::ballRadius)) + 2;
    for (qsizetype j = 0; j < _labels.size(); ++j) {
        // Ball images depend on colour, ratio and label only, so columns of different widths share
        // them.
        _balls << cached(u"ball|%1|%2|"_qs.arg(_ballColor).arg(dpr) + _labels.at(j), [&] {
            QImage image(QSize(int(std::ceil(side * dpr)), int(std::ceil(side * dpr))),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter ip(&image);
            ip.setRenderHint(QPainter::Antialiasing, true);
            const QPointF centre(side / 2.0, side / 2.0);
            ip.setPen(Qt::NoPen);
            ip.setBrush(QColor::fromRgba(_ballColor));
            ip.drawEllipse(centre, ChartGeometry::ballRadius, ChartGeometry::ballRadius);
            ip.setFont(cellFont(true));
            ip.setPen(Qt::white);
            ChartText::drawCentred(ip, _hitText.at(j), centre);
            return image;
        });
    }
}

// Rows whose cells do not show the column's own labels (an unreadable draw) are drawn piece by piece.
void ChartPainter::paintRowByHand(QPainter& p, int i) const {
    // Hit cells get no grey label here because paint draws their balls on top later; the labels
    // are laid out on every call.
    const ChartCellRow& row = _cells->at(i);
    const double y = double(i) * kRow;
    p.fillRect(QRectF(0, y, _totalWidth, kRow), i % 2 ? kStripe : QColor(Qt::white));
    p.setPen(QPen(kGrid, 0.5));
    for (double x : _offsets)
        p.drawLine(QLineF(x, y, x, y + kRow));
    p.setPen(kMiss);
    const QFont font = cellFont(false);
    p.setFont(font);
    for (qsizetype j = 0; j < std::min(row.size(), _widths.size()); ++j) {
        const ChartCell& cell = row.at(j);
        if (!cell.isHit() && !cell.text.isEmpty())
            ChartText::drawCentred(p, ChartText::make(cell.text, font), QPointF(_offsets.at(j) + _widths.at(j) / 2, y + kRow / 2.0));
    }
}

void ChartPainter::paint(QPainter& p, int firstRow, int lastRow) const {
    const int rows = rowCount();
    const qsizetype n = _widths.size();
    // Clamps the band to the grid: with 30 rows, a request for -5 to 100 paints rows 0 to 30.
    firstRow = std::clamp(firstRow, 0, rows);
    lastRow = std::clamp(lastRow, firstRow, rows);
    if (rows == 0 || n == 0 || firstRow == lastRow)
        return;
    p.save();
    // A painter with no device is treated as ratio 1.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    prepareImages(dpr);
    const bool labelled = _labels.size() == n;
    // The ball image's width in device pixels divided by the ratio gives its logical side.
    const int side = _balls.isEmpty() ? 0 : int(std::lround(_balls.first().width() / dpr));
    const QFont hitFont = cellFont(true);
    // Rows first, then the line, then the balls over it: every digit stays readable.
    QVarLengthArray<bool, 64> standardRows;
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = firstRow; i < lastRow; ++i) {
        const ChartCellRow& row = _cells->at(i);
        // Standard means every column has a label, the row has one cell per column and each text
        // equals its label.
        bool standard = labelled && row.size() == n;
        for (qsizetype j = 0; standard && j < n; ++j)
            standard = row.at(j).text == _labels.at(j);
        standardRows.append(standard);
    }
    // Runs of standard rows in one copy each, from the tile row of the same stripe.
    for (int i = firstRow; i < lastRow;) {
        if (!standardRows.at(i - firstRow)) {
            paintRowByHand(p, i++);
            continue;
        }
        // A run starts at the tile row of the same parity and is capped at kTileRows - phase rows
        // so it stays inside the tile: with 16 tile rows, a run starting on an odd row copies from
        // tile row 1 and spans at most 15 rows.
        const int phase = i % 2;
        int end = i + 1;
        while (end < lastRow && end - i < kTileRows - phase && standardRows.at(end - firstRow))
            ++end;
        const double h = double(end - i) * kRow;
        // The target rectangle is in logical units and the source in device pixels, hence the
        // scaling by the ratio.
        p.drawImage(QRectF(0, double(i) * kRow, _tile.width() / dpr, h), _tile,
                    QRectF(0, phase * kRow * dpr, _tile.width(), h * dpr));
        i = end;
    }
    // Each hit cell is refilled with its stripe colour, 1 pixel in from its left grid line so that
    // line survives.
    for (int i = firstRow; i < lastRow; ++i) {
        const ChartCellRow& row = _cells->at(i);
        const double y = double(i) * kRow;
        for (qsizetype j = 0; j < std::min(n, row.size()); ++j) {
            // The ball hides the grey label under it.
            if (row.at(j).isHit())
                p.fillRect(QRect(int(_offsets.at(j)) + 1, int(y), int(_widths.at(j)) - 1, kRow),
                           i % 2 ? kStripe : QColor(Qt::white));
        }
    }

    // Segments reaching into the band are drawn whole. Separate segments rather than one
    // polyline: joins cost far more to stroke than the segments do.
    if (_drawLine && !_segments.isEmpty()) {
        QVarLengthArray<QLineF, 64> lines;
        for (qsizetype k = 0; k < _segments.size(); ++k) {
            const ChartGeometry::Segment& s = _segments.at(k);
            // Every segment whose row span overlaps the band is drawn, even if it starts or ends
            // outside it; null edge lines are skipped.
            if (s.toRow >= firstRow && s.fromRow < lastRow && !_edgeLines.at(k).isNull())
                lines.append(_edgeLines.at(k));
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor::fromRgba(_lineColor), ChartGeometry::lineWidth));
        p.setBrush(Qt::NoBrush);
        p.drawLines(lines.constData(), int(lines.size()));
    }

    for (int i = firstRow; i < lastRow; ++i) {
        const ChartCellRow& row = _cells->at(i);
        const double y = double(i) * kRow;
        const bool standard = standardRows.at(i - firstRow);
        for (qsizetype j = 0; j < std::min(n, row.size()); ++j) {
            const ChartCell& cell = row.at(j);
            if (!cell.isHit())
                continue;
            const QPointF centre(_offsets.at(j) + _widths.at(j) / 2, y + kRow / 2.0);
            // A standard row's hit text equals the column label, so the pre-rendered ball for that
            // column fits; other rows draw the ball and their own text directly.
            if (standard) {
                if (p.testRenderHint(QPainter::Antialiasing))
                    p.setRenderHint(QPainter::Antialiasing, false);
                p.drawImage(QPointF(std::round(centre.x() - side / 2.0), std::round(centre.y() - side / 2.0)),
                            _balls.at(j));
                continue;
            }
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(_ballColor));
            p.drawEllipse(centre, ChartGeometry::ballRadius, ChartGeometry::ballRadius);
            p.setFont(hitFont);
            p.setPen(Qt::white);
            ChartText::drawCentred(p, ChartText::make(cell.text, hitFont), centre);
        }
    }
    // Restores the painter's state as it was before the call.
    p.restore();
}
