/*
 * Paints a disc with centred bold white text over a radial shadow of its own colour. The widget is
 * fixed to the diameter plus a shadow margin on each side, and the setters repaint only when the
 * value changes.
 */
#include "components/number_ball.h"

#include <QPainter>
#include <QRadialGradient>

namespace {
constexpr int kShadow = 4; // room for the soft shadow around the disc
}

NumberBall::NumberBall(const QString& text, QColor color, int diameter, QWidget* parent)
    : QWidget(parent), _text(text), _color(color), _diameter(diameter) {
    setFixedSize(sizeHint());
}

QSize NumberBall::sizeHint() const { return {_diameter + 2 * kShadow, _diameter + 2 * kShadow}; }

void NumberBall::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    update();
}

void NumberBall::setColor(const QColor& color) {
    if (color == _color)
        return;
    _color = color;
    update();
}

void NumberBall::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Shifted 1.5 px down so more shadow shows below the disc.
    const QPointF c(width() / 2.0, height() / 2.0 + 1.5);
    QColor s0 = _color;
    s0.setAlphaF(0.35);
    QColor s1 = _color;
    s1.setAlphaF(0.0);
    QRadialGradient g(c, _diameter / 2.0 + kShadow);
    // Opaque at 35% out to the disc's edge, then fading to clear: a 32 px disc gives a stop at
    // 32/40 = 0.8 of the 20 px radius, which is 16 px.
    g.setColorAt(_diameter / (_diameter + 2.0 * kShadow), s0);
    g.setColorAt(1.0, s1);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, _diameter / 2.0 + kShadow, _diameter / 2.0 + kShadow);
    p.setBrush(_color);
    const QRectF disc(kShadow, kShadow, _diameter, _diameter);
    p.drawEllipse(disc);
    QFont f = font();
    f.setBold(true);
    // Half the diameter, never under 10 px: 32 gives 16 px.
    f.setPixelSize(qMax(10, _diameter / 2));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(disc, Qt::AlignCenter, _text);
}
