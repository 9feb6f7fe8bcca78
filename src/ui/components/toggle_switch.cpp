/*
 * A checkable button drawn as a track with a sliding knob. Both ways of changing the checked
 * state, setting it in code through checkStateSet() and clicking through nextCheckState(), call
 * animateTo(), which animates _pos toward 0 or 1; each animation step stores the value and
 * repaints.
 */
#include "components/toggle_switch.h"

#include "theme/theme.h"

#include <QPainter>
#include <QVariantAnimation>

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent), _anim(new QVariantAnimation(this)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    _anim->setDuration(Theme::transitionMs);
    connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _pos = v.toReal();
        update();
    });
}

void ToggleSwitch::animateTo(qreal target) {
    _anim->stop();
    // A hidden switch jumps straight to its end position instead of animating.
    if (!isVisible()) {
        _pos = target;
        update();
        return;
    }
    _anim->setStartValue(_pos);
    _anim->setEndValue(target);
    _anim->start();
}

void ToggleSwitch::checkStateSet() { animateTo(isChecked() ? 1.0 : 0.0); }

void ToggleSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    animateTo(isChecked() ? 1.0 : 0.0);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 4, -2, -4);
    QColor track = isChecked() ? Theme::red100 : QColor(0xBD, 0xBD, 0xBD);
    QColor knob = isChecked() ? Theme::accent : Theme::surface;
    if (!isEnabled()) {
        track = Theme::divider;
        knob = Theme::border;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const qreal d = height() - 4;
    // The knob slides from x = 2 to width - 2 - d: at the 44 by 24 size hint, d is 20 and x runs
    // from 2 to 22.
    const qreal x = 2 + _pos * (width() - 4 - d);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(x, 3, d, d));
    p.setBrush(knob);
    p.drawEllipse(QRectF(x, 2, d, d));
}
