/*
 * Builds a push button with a hand cursor that never auto-defaults and takes a style role; the
 * object name is set only when one is given.
 */
#include "components/button.h"

#include <QPushButton>

QPushButton* makeButton(const QString& text, Theme::Role role, QWidget* parent, const QString& objectName) {
    auto* b = new QPushButton(text, parent);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    Theme::setRole(b, role);
    return b;
}
