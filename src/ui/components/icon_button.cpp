/*
 * A raised-on-hover tool button showing an icon built by name; the name and size are kept so
 * setIconColor can build the same icon in another colour.
 */
#include "components/icon_button.h"

#include "theme/icon.h"

IconButton::IconButton(const QString& iconName, const QString& tooltip, QColor color, int iconSize,
                       QWidget* parent)
    : QToolButton(parent), _iconName(iconName), _iconSize(iconSize) {
    setIcon(Icon::make(iconName, color, iconSize));
    setIconSize(QSize(iconSize, iconSize));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
}

void IconButton::setIconColor(const QColor& c) { setIcon(Icon::make(_iconName, c, _iconSize)); }
