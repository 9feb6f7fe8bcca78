/*
 * Draws an icon font glyph, centred, into transparent square pixmaps; make() packs a 1x and a 2x
 * rendering into one QIcon so Qt can pick the sharper one on high-density screens.
 */
#include "theme/icon.h"

#include "theme/theme.h"

#include <QPainter>
#include <QPixmap>

namespace Icon {

QPixmap pixmap(const QString& name, const QColor& color, int size, qreal dpr) {
    // The backing store is size*dpr device pixels, so 24 at dpr 2 is 48x48, while the ratio keeps
    // its logical size at 24.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(Theme::iconFontFamily());
    f.setPixelSize(size);
    p.setFont(f);
    p.setPen(color);
    // The font turns the ligature name into one glyph.
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pm;
}

QIcon make(const QString& name, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, 1.0));
    icon.addPixmap(pixmap(name, color, size, 2.0));
    return icon;
}

} // namespace Icon
