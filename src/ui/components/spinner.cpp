/*
 * Draws a rotating 270-degree arc. A 16 ms timer, started on show and stopped on hide, adds 8
 * degrees per tick and repaints, so one turn takes 45 ticks, about 720 ms.
 */
#include "components/spinner.h"

#include <QPainter>
#include <QTimer>

Spinner::Spinner(int diameter, QColor color, QWidget* parent)
    : QWidget(parent), _timer(new QTimer(this)), _diameter(diameter), _color(color) {
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(diameter, diameter);
    _timer->setInterval(16);
    connect(_timer, &QTimer::timeout, this, [this] {
        _angle = (_angle + 8) % 360;
        update();
    });
}

bool Spinner::isSpinning() const { return _timer->isActive(); }
void Spinner::showEvent(QShowEvent*) { _timer->start(); }
void Spinner::hideEvent(QHideEvent*) { _timer->stop(); }

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen width is a tenth of the diameter, at least 2; the rect is inset by it to keep the stroke
    // inside the widget.
    const qreal w = qMax(2.0, _diameter / 10.0);
    p.setPen(QPen(_color, w, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
    p.drawArc(r, -_angle * 16, 270 * 16);
}
