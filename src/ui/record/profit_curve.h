#pragma once
#include "record/player_record.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

// The cumulative profit of the player's finished plans over the time they were decided, painted
// with axes, gridlines and the zero line; the pointer shows the plan under it. The curve is
// reduced to the pixels it covers once per size, so thousands of plans paint in one frame.
class ProfitCurve : public QWidget {
    Q_OBJECT
public:
    using TipText = std::function<QString(int plan)>;

    explicit ProfitCurve(QWidget* parent = nullptr);

    void setCurve(const QList<PlayerRecord::CurvePoint>& points, TipText tip);
    const QList<PlayerRecord::CurvePoint>& points() const { return _points; }
    // The plan nearest in time to a point of the widget, -1 without plans.
    int planAt(const QPoint& pos) const;
    // The chart alone on white at `size`, with `caption` above it, for saving as a picture.
    QImage toImage(const QString& caption, const QSize& size) const;

    QSize sizeHint() const override { return {640, 280}; }
    QSize minimumSizeHint() const override { return {240, 200}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Frame; // the plot's scales for one size
    Frame frameFor(const QRect& area) const;
    // Everything but the marker of the plan under the pointer.
    void paintChart(QPainter& p, const QRect& area) const;
    void paintMarker(QPainter& p, const QRect& area, int plan) const;

    QList<PlayerRecord::CurvePoint> _points;
    TipText _tip;
    int _hovered = -1;
    // The chart as last painted; moving the pointer only paints the marker over it.
    QPixmap _picture;
};
