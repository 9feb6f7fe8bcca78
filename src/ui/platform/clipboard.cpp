/*
 * Both calls use the application's global clipboard, so a QGuiApplication must already exist.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Clipboard {

void setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString text() { return QGuiApplication::clipboard()->text(); }

} // namespace Clipboard
