#pragma once
#include "theme/roles.h"

#include <QString>

class QPushButton;
class QWidget;

// A push button with a style role and a pointing hand; it never becomes a dialog's default by
// taking focus. Every button factory of the ui comes down to this.
QPushButton* makeButton(const QString& text, Theme::Role role, QWidget* parent, const QString& objectName = {});
