#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// What the player sees of a widget once the style sheet has painted it: one pixel of its grab.
inline QColor pixelOf(QWidget* w, QPoint at) {
    const QImage image = w->grab().toImage();
    return image.pixelColor(QPointF(at * image.devicePixelRatio()).toPoint());
}

// Inside a framed box, clear of its border, rounded corners and text (which starts after the padding).
inline QColor fillOf(QWidget* w) {
    return pixelOf(w, QPoint(4, w->height() / 2));
}
