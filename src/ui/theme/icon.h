#pragma once
#include <QColor>
#include <QIcon>
#include <QString>

// Icons of the embedded Material Icons font, by ligature name ("campaign", "settings", "lock", ...).
namespace Icon {
QIcon make(const QString& name, const QColor& color, int size = 24);
QPixmap pixmap(const QString& name, const QColor& color, int size = 24, qreal dpr = 1.0);
} // namespace Icon
