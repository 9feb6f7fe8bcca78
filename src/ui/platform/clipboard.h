#pragma once
#include <QString>

// Plain-text clipboard.
namespace Clipboard {
void setText(const QString& text);
QString text();
} // namespace Clipboard
