/*
 * Fetches paste text for a widget asynchronously. On the next event-loop turn `tryPaste` reads the
 * clipboard, through the test reader when one is set and the platform Clipboard otherwise. Blank
 * or unreadable text counts as nothing. Non-blank text goes to `done` at once. Otherwise a visible
 * context gets a modal but non-blocking dialog whose confirmed text goes to `done`, and a hidden
 * context gets `done(nullopt)` with no dialog. A QPointer to the context is checked before each
 * later call of `done`.
 */
#include "plans/paste_helper.h"

#include "platform/clipboard.h"
#include "theme/roles.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace PasteHelper {
namespace {

// Function-local static, shared by every call. An empty std::function means the platform clipboard
// is used.
ClipboardReader& testReader() {
    static ClipboardReader r;
    return r;
}

// An empty optional from either source means the clipboard could not be read; callers treat it
// like blank text.
std::optional<QString> readClipboard() {
    if (testReader())
        return testReader()();
    return Clipboard::text();
}

// Whitespace-only text becomes nothing, but non-blank text comes back untrimmed, exactly as
// pasted.
std::optional<QString> nonBlank(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// The dialog opens when the clipboard held no text, so it asks for the desktop way to paste.
QString explanation() {
    return QStringLiteral("剪贴板里没有可粘贴的文字。\n\n请复制号码后，点击下方输入框，按 Ctrl+V 粘贴，再点「确认」");
}

QString fieldHint() { return QStringLiteral("在这里按 Ctrl+V 粘贴号码"); }

// Modal, but not blocking: the caller's completion runs when the player answers.
void showManualPasteDialog(QWidget* context, const QString& title, Done done) {
    // Parented to the context's top-level window. WA_DeleteOnClose lets Qt delete it once it
    // closes, so nothing else owns it.
    auto* dialog = new QDialog(context->window());
    dialog->setObjectName(QStringLiteral("manualPasteDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    auto* lay = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    Theme::setRole(heading, Theme::Role::DialogTitle);
    auto* explain = new QLabel(explanation(), dialog);
    explain->setObjectName(QStringLiteral("manualPasteExplain"));
    explain->setWordWrap(true);
    auto* field = new QPlainTextEdit(dialog);
    field->setObjectName(QStringLiteral("manualPasteField"));
    field->setPlaceholderText(fieldHint());
    field->setAccessibleName(fieldHint());
    // Height is kept between about three and six text lines plus 12 px; for example, 16 px line
    // spacing gives 60 to 108 px.
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * 3 + 12);
    field->setMaximumHeight(line * 6 + 12);
    auto* buttons = new QDialogButtonBox(dialog);
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    auto* ok = buttons->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
    cancel->setObjectName(QStringLiteral("manualPasteCancel"));
    ok->setObjectName(QStringLiteral("manualPasteConfirm"));
    lay->addWidget(heading);
    lay->addWidget(explain);
    lay->addWidget(field);
    lay->addWidget(buttons);
    // The field area is 320 px wide plus the layout's side margins; for example, 9 px margins make
    // the dialog 338 px wide.
    dialog->setFixedWidth(320 + lay->contentsMargins().left() + lay->contentsMargins().right());

    // Lets the finished handler detect that the context was deleted while the dialog was open, and
    // then skip `done`.
    QPointer<QWidget> guard(context);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // `finished` fires for both buttons and for closing. Cancel, or confirming an empty or blank
    // field, hands `done` a nullopt.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, field, guard, done](int result) {
        const std::optional<QString> text =
            result == QDialog::Accepted ? nonBlank(field->toPlainText()) : std::nullopt;
        // The dialog is hidden before `done` runs, so the caller's reaction never happens with the
        // dialog still on screen.
        dialog->hide();
        if (guard)
            done(text);
    });
    // `open()` returns at once, unlike `exec()`. The timer callback in `tryPaste` therefore
    // finishes, and `done` comes later from `finished`.
    dialog->open();
    // Focus is deferred until after `open()` has shown the dialog, so the player can press Ctrl+V
    // straight away.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

} // namespace

// `readClipboard` tests the reader's truthiness, so moving in an empty reader restores the
// platform clipboard.
void setClipboardReaderForTests(ClipboardReader reader) { testReader() = std::move(reader); }

void tryPaste(QWidget* context, const QString& title, Done done) {
    // The timer's receiver is the context, and the guard is checked again inside, so nothing runs
    // for a deleted context.
    QPointer<QWidget> guard(context);
    // Read on the next turn of the event loop, like a platform clipboard request would answer.
    QTimer::singleShot(0, context, [guard, title, done] {
        if (!guard)
            return;
        std::optional<QString> text;
        text = readClipboard();
        if (text)
            text = nonBlank(*text);
        if (text) {
            done(text);
            return;
        }
        // A hidden context gets no dialog and `done` receives nullopt, the same result as pressing
        // cancel.
        if (!guard->isVisible()) {
            done(std::nullopt);
            return;
        }
        showManualPasteDialog(guard, title, done);
    });
}

} // namespace PasteHelper
