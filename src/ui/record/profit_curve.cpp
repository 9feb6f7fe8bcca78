/*
 * Draws a cumulative-profit line over time, with money gridlines, round local-time ticks, a dashed
 * zero line and a hover marker. frameFor derives the scales from the points and the font.
 * paintChart draws everything but the marker into a pixmap that is kept until the size or the
 * curve changes. paintEvent copies that pixmap and draws the hovered point's marker on top. planAt
 * inverts the time scale to find the point under the pointer, which drives both the marker and the
 * TipText tooltip. toImage reuses paintChart on an image with a caption above it.
 */
#include "record/profit_curve.h"

#include "theme/theme.h"

#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `parts` pieces.
double niceStep(double span, int parts) {
    // A non-positive span gets step 1, so the log below never sees zero or a negative number.
    // Example: a span of 157 in 4 parts gives raw 39.25 and power 10; the first multiple not below
    // raw is 50.
    if (span <= 0)
        return 1;
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power)
            return m * power;
    // Reached only when raw exceeds 5 × power; for example, raw 9.25 gives 10.
    return 10 * power;
}

constexpr qint64 kMinute = 60000;
constexpr qint64 kDay = 24 * 60 * kMinute;

// A round time step that cuts `span` into at most about `parts` pieces.
qint64 timeStep(qint64 span, int parts) {
    static const qint64 steps[] = {kMinute,      2 * kMinute,  5 * kMinute,  10 * kMinute, 15 * kMinute,
                                   30 * kMinute, 60 * kMinute, 120 * kMinute, 180 * kMinute, 360 * kMinute,
                                   720 * kMinute, kDay,        2 * kDay,      7 * kDay,      14 * kDay,
                                   30 * kDay,    91 * kDay,    182 * kDay,    365 * kDay};
    // Picks the first step that gives no more than `parts` ticks. Example: 3 hours in 5 parts
    // gives 12 ticks at 15 minutes and 6 at 30 minutes, so the step is one hour, with 3 ticks.
    for (qint64 s : steps)
        if (span / s <= parts)
            return s;
    // Past the table, the step is whole years, enough of them to keep the tick count near `parts`.
    return (span / parts / (365 * kDay) + 1) * 365 * kDay;
}

QString axisMoney(double v) {
    // At 10000 and above, the value is shown in units of 10000 with a unit suffix: 25000 gives 2.5
    // and 150000 gives 15. Below 10000, two decimals appear only when there is a fraction: 12.5
    // gives 12.50 and 40 gives 40.
    if (std::abs(v) >= 10000)
        return QString::number(v / 10000.0, 'f', std::abs(v) >= 100000 ? 0 : 1) + QStringLiteral("万");
    return QString::number(v, 'f', std::abs(std::fmod(v, 1.0)) > 1e-9 ? 2 : 0);
}

} // namespace

struct ProfitCurve::Frame {
    QRect plot;
    qint64 t0 = 0, t1 = 1;
    double lo = 0, hi = 1, step = 1;

    // x and y map time and money linearly onto the plot. frameFor keeps t1 > t0 and hi > lo, so
    // neither divides by zero. y grows downward, so lo sits on the bottom edge.
    double x(qint64 t) const { return plot.left() + double(t - t0) / double(t1 - t0) * plot.width(); }
    double y(double v) const { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); }
};

ProfitCurve::ProfitCurve(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profitCurve"));
    setMouseTracking(true);
    // Marked opaque because paintEvent covers every pixel with the cached chart.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ProfitCurve::setCurve(const QList<PlayerRecord::CurvePoint>& points, TipText tip) {
    _points = points;
    _tip = std::move(tip);
    _hovered = -1;
    // Dropping the pixmap makes the next paint redraw the chart with the new points.
    _picture = {};
    update();
}

ProfitCurve::Frame ProfitCurve::frameFor(const QRect& area) const {
    Frame f;
    // lo and hi start at 0, so the range always contains zero and the zero line is always inside
    // the plot.
    double lo = 0, hi = 0;
    for (const auto& c : _points) {
        lo = std::min(lo, c.profit);
        hi = std::max(hi, c.profit);
    }
    // A flat or all-zero curve still gets a range of 10.
    if (hi - lo < 1e-9)
        hi = lo + 10;
    f.step = niceStep(hi - lo, 4);
    // The bounds are rounded out to multiples of the step. With profits from -37 to 120 the step
    // is 50, and the axis runs from -50 to 150.
    f.lo = std::floor(lo / f.step) * f.step;
    f.hi = std::ceil(hi / f.step) * f.step;
    if (_points.isEmpty()) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Without points, the time axis shows the last hour, so the empty chart still has ticks.
        f.t0 = now - 3600000;
        f.t1 = now;
    } else {
        f.t0 = _points.first().atMs;
        f.t1 = _points.last().atMs;
        if (f.t1 - f.t0 < 60000) { // one moment: give it an hour around it
            f.t0 -= 1800000;
            f.t1 += 1800000;
        }
    }
    const QFontMetrics fm(font());
    int labelWidth = 0;
    // Measures each tick label, using the same loop bounds as paintChart, to size the left margin.
    for (double v = f.lo; v <= f.hi + f.step / 2; v += f.step)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(axisMoney(v)));
    // The insets leave room for the money labels on the left, half a label above the top gridline,
    // and the time labels below.
    f.plot = area.adjusted(labelWidth + 14, fm.height() / 2 + 8, -16, -(fm.height() + 12));
    return f;
}

void ProfitCurve::paintChart(QPainter& p, const QRect& area) const {
    p.fillRect(area, Theme::surface);
    const Frame f = frameFor(area);
    // An area too small for a plot shows only the background.
    if (f.plot.width() < 10 || f.plot.height() < 10)
        return;
    const QFontMetrics fm(p.font());

    // Gridlines and the profit axis.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The half-step slack keeps the top tick even when repeated addition lands slightly above hi.
    for (double v = f.lo; v <= f.hi + f.step / 2; v += f.step) {
        const int y = qRound(f.y(v));
        p.setPen(QPen(Theme::divider, 1));
        p.drawLine(f.plot.left(), y, f.plot.right(), y);
        p.setPen(Theme::textSecondary);
        p.drawText(QRect(area.left(), y - fm.height() / 2, f.plot.left() - area.left() - 8, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, axisMoney(v));
    }
    // Time axis: ticks on round local times, about one per 110 pixels.
    const qint64 span = f.t1 - f.t0;
    const qint64 step = timeStep(span, std::max(2, f.plot.width() / 110));
    // Ticks fall on round local times. Shifting by the UTC offset at t0, rounding up to a multiple
    // of the step and shifting back puts the first tick on the next round local time, for example
    // the next full local hour for a one-hour step.
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(f.t0).offsetFromUtc()) * 1000;
    const bool sameDay = QDateTime::fromMSecsSinceEpoch(f.t0).date() == QDateTime::fromMSecsSinceEpoch(f.t1).date();
    // Day steps show only the date; shorter steps add the date only when the range crosses a date.
    const QString format = step >= kDay ? QStringLiteral("MM-dd")
                                        : (sameDay ? QStringLiteral("HH:mm") : QStringLiteral("MM-dd HH:mm"));
    int lastRight = INT_MIN;
    for (qint64 t = ((f.t0 + offset + step - 1) / step) * step - offset; t <= f.t1; t += step) {
        const int x = qRound(f.x(t));
        p.setPen(QPen(Theme::divider, 1));
        p.drawLine(x, f.plot.top(), x, f.plot.bottom());
        const QString text = QDateTime::fromMSecsSinceEpoch(t).toString(format);
        const int w = fm.horizontalAdvance(text);
        // A label is centred on its tick but clamped inside the area, so labels at the edges stay
        // whole.
        const int left = std::clamp(x - w / 2, area.left(), area.right() - w - 2);
        if (left <= lastRight + 8)
            continue; // a label that would touch the one before stays out
        p.setPen(Theme::textSecondary);
        p.drawText(QRect(left, f.plot.bottom() + 6, w + 2, fm.height()), Qt::AlignCenter, text);
        lastRight = left + w;
    }
    p.setPen(QPen(Theme::border, 1));
    p.drawLine(f.plot.bottomLeft(), f.plot.bottomRight());
    p.drawLine(f.plot.topLeft(), f.plot.bottomLeft());
    // The zero line: where the player broke even.
    const int zero = qRound(f.y(0));
    p.setPen(QPen(Theme::textSecondary, 1, Qt::DashLine));
    p.drawLine(f.plot.left(), zero, f.plot.right(), zero);

    if (_points.isEmpty()) {
        p.setPen(Theme::muted);
        p.drawText(f.plot, Qt::AlignCenter, QStringLiteral("暂无已结束的计划"));
        return;
    }

    // One column of pixels holds at most its first, lowest, highest and last value: the line
    // looks the same and stays a few thousand vertices at most.
    QPolygonF line;
    // Reserves room for up to four vertices per pixel column, plus the start point and one spare.
    line.reserve(std::min<qsizetype>(_points.size(), qsizetype(f.plot.width()) * 4) + 2);
    // The line starts at zero profit at the first point's time, then rises or falls to that
    // point's value.
    line << QPointF(f.x(_points.first().atMs), f.y(0));
    int column = INT_MIN;
    double first = 0, low = 0, high = 0, last = 0;
    // Emits a column's values in time order. A low or high equal to the first or last value is
    // skipped, so repeated values add no vertices.
    auto flush = [&] {
        if (column == INT_MIN)
            return;
        line << QPointF(column, f.y(first));
        if (low != first && low != last)
            line << QPointF(column, f.y(low));
        if (high != first && high != last)
            line << QPointF(column, f.y(high));
        if (last != first)
            line << QPointF(column, f.y(last));
    };
    for (const auto& c : _points) {
        // Points are grouped by the whole pixel column they fall in; reaching a new column closes
        // the previous one.
        const int x = int(std::floor(f.x(c.atMs)));
        if (x != column) {
            flush();
            column = x;
            first = low = high = c.profit;
        }
        low = std::min(low, c.profit);
        high = std::max(high, c.profit);
        last = c.profit;
    }
    flush();

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Theme::accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Clips slightly outside the plot so the 2-pixel pen is not cut in half at the edges.
    p.setClipRect(f.plot.adjusted(-2, -2, 3, 3));
    p.drawPolyline(line);
    // Dots appear only when there are at least 6 pixels of width per point, for example at most
    // 100 plans on a 600-pixel plot.
    if (_points.size() <= f.plot.width() / 6) { // few plans: mark each one
        p.setBrush(Theme::surface);
        for (const auto& c : _points)
            p.drawEllipse(QPointF(f.x(c.atMs), f.y(c.profit)), 2.5, 2.5);
    }
    p.setClipping(false);
}

void ProfitCurve::paintMarker(QPainter& p, const QRect& area, int plan) const {
    // -1 (nothing hovered) and out-of-range indexes draw nothing.
    if (plan < 0 || plan >= _points.size())
        return;
    const Frame f = frameFor(area);
    const auto& c = _points[plan];
    const QPointF at(f.x(c.atMs), f.y(c.profit));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Theme::textSecondary, 1, Qt::DotLine));
    p.drawLine(QPointF(at.x(), f.plot.top()), QPointF(at.x(), f.plot.bottom()));
    p.setPen(QPen(Theme::accent, 2));
    p.setBrush(Theme::surface);
    p.drawEllipse(at, 4.5, 4.5);
}

void ProfitCurve::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    // The chart is repainted only when there is no cached pixmap or the device-pixel size has
    // changed. Pointer moves reuse the cache and redraw just the marker.
    if (_picture.isNull() || _picture.size() != size() * dpr) {
        _picture = QPixmap(size() * dpr);
        _picture.setDevicePixelRatio(dpr);
        QPainter pp(&_picture);
        pp.setFont(font());
        paintChart(pp, rect());
    }
    QPainter p(this);
    p.drawPixmap(0, 0, _picture);
    paintMarker(p, rect(), _hovered);
}

int ProfitCurve::planAt(const QPoint& pos) const {
    if (_points.isEmpty())
        return -1;
    const Frame f = frameFor(rect());
    // Inverts Frame::x, turning the pointer's x back into a time. That time can lie outside t0..t1
    // when the pointer is in a margin.
    const double t = f.t0 + (pos.x() - f.plot.left()) / double(std::max(1, f.plot.width())) * double(f.t1 - f.t0);
    // Requires the points to be sorted by atMs; finds the first point at or after t.
    auto it = std::lower_bound(_points.begin(), _points.end(), t,
                               [](const PlayerRecord::CurvePoint& c, double v) { return double(c.atMs) < v; });
    if (it == _points.end())
        return int(_points.size()) - 1;
    // Steps back when the earlier point is no farther away, so ties go to the earlier point.
    // Example: with points at 10, 20, 20 and 30 and t = 19, the point at 20 is 1 away against 9,
    // so it stays, and the loop below moves to the second 20, index 2.
    if (it != _points.begin() && t - double(std::prev(it)->atMs) <= double(it->atMs) - t)
        --it;
    // Among plans decided at the same moment, the last one carries the curve's value there.
    while (std::next(it) != _points.end() && std::next(it)->atMs == it->atMs)
        ++it;
    return int(it - _points.begin());
}

void ProfitCurve::mouseMoveEvent(QMouseEvent* e) {
    // Repaints only when the hovered point changes, while the tooltip follows every move.
    const int at = planAt(e->position().toPoint());
    if (at != _hovered) {
        _hovered = at;
        update();
    }
    if (at >= 0 && _tip)
        QToolTip::showText(e->globalPosition().toPoint(), _tip(_points[at].plan), this);
}

void ProfitCurve::leaveEvent(QEvent*) {
    _hovered = -1;
    QToolTip::hideText();
    update();
}

void ProfitCurve::resizeEvent(QResizeEvent*) {
    _hovered = -1;
    // A new size invalidates both the cached chart and the hovered index, since the marker was
    // placed with the old frame.
    _picture = {};
}

// Paints straight into the image, bypassing the cache. The chart area is the image below the
// caption, inset by 8 pixels.
QImage ProfitCurve::toImage(const QString& caption, const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Theme::surface);
    QPainter p(&image);
    p.setFont(font());
    QFont title = font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.2);
    p.setFont(title);
    p.setPen(Theme::textPrimary);
    const int titleHeight = QFontMetrics(title).height() + 16;
    p.drawText(QRect(16, 8, size.width() - 32, titleHeight - 8), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.setFont(font());
    paintChart(p, QRect(8, titleHeight, size.width() - 16, size.height() - titleHeight - 8));
    return image;
}
