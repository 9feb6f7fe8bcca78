#pragma once
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// One paste operation for the screens that take long number lists: the clipboard's plain text,
// or, when it holds nothing readable, a small dialog where the player pastes by hand.
namespace PasteHelper {

using Done = std::function<void(const std::optional<QString>& text)>;
using ClipboardReader = std::function<std::optional<QString>()>;

// Asynchronous: `done` runs later on the event loop, and only while `context` still exists.
void tryPaste(QWidget* context, const QString& title, Done done);

// Tests replace the system clipboard; an empty reader restores it. A reader returning nothing
// stands for a clipboard that could not be read.
void setClipboardReaderForTests(ClipboardReader reader);

} // namespace PasteHelper
