/*
 * Builds the number-pool text field and its helpers. PoolEdit stores set or pasted text grouped
 * into paragraphs of kLinesPerBlock lines, joined inside by U+2028, and turns those separators
 * back into plain newlines when text is copied out. PoolTextSync watches such a field and passes
 * its plain text to an apply callback: at once for short texts, and after a single-shot pause for
 * long ones. flush() must run before anything reads the model, and setTextSilently() replaces the
 * text with signals blocked so apply is not called. PoolTextDialog shows a fixed list of numbers
 * in a grid, with buttons added afterwards.
 */
#include "pool/pool_widgets.h"

#include "components/number_grid_view.h"
#include "components/tool_dialog.h"
#include "theme/roles.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QTextBlock>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace PoolUi {

// Creates the label with its theme role and tone already applied; the parent takes ownership.
QLabel* label(const QString& text, Theme::Role role, QWidget* parent, Theme::Tone tone) {
    auto* l = new QLabel(text, parent);
    Theme::setRole(l, role, tone);
    return l;
}

// Uses the system's fixed-pitch font at 11 points, shared by pool fields and the number dialog.
QFont monospace() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(11);
    return f;
}

PoolEdit* poolField(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* edit = new PoolEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    // The hint doubles as the accessible name, so the field has a name even while it is empty.
    edit->setAccessibleName(hint);
    edit->setFont(monospace());
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Theme::setRole(edit, Theme::Role::Input);
    return edit;
}

} // namespace PoolUi

PoolEdit::PoolEdit(QWidget* parent) : QPlainTextEdit(parent) {}

// Walks the text once. Each line break, with a CR LF pair counted as one, becomes U+2028, except
// every kLinesPerBlock-th, which becomes '\n' and so starts a new paragraph. Example: 250 lines
// have 249 breaks; breaks 100 and 200 become '\n', giving three paragraphs of 100, 100 and 50
// lines. A trailing break is counted like any other.
QString PoolEdit::grouped(const QString& text) {
    QString out;
    out.reserve(text.size());
    int lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            // Skips the LF of a CR LF pair so that one line end does not count as two lines.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += ++lines % kLinesPerBlock == 0 ? u'\n' : QChar(QChar::LineSeparator);
        } else {
            out += c;
        }
    }
    return out;
}

void PoolEdit::setPoolText(const QString& text) {
    // setPlainText splits on '\n', so the grouping from grouped() becomes the document's block
    // structure.
    setPlainText(grouped(text));
    countLines();
}

void PoolEdit::insertFromMimeData(const QMimeData* source) {
    // Without a source or without text, the base class handles the paste or drop unchanged.
    if (!source || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    // Grouping restarts at the paste: its count starts at zero, so the pasted lines are grouped on
    // their own, not relative to the document's existing lines.
    textCursor().insertText(grouped(source->text()));
    countLines();
    ensureCursorVisible();
}

void PoolEdit::countLines() {
    // Paragraphs not yet shown count as one line each until laid out; giving them their line
    // count now lets the scroll bar span the whole pool from the start.
    QTextDocument* doc = document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (!b.layout() || b.layout()->lineCount() == 0)
            b.setLineCount(int(b.text().count(QChar::LineSeparator)) + 1);
    // Reports the document size again so the view reads the line counts just set.
    Q_EMIT doc->documentLayout()->documentSizeChanged(doc->documentLayout()->documentSize());
}

QMimeData* PoolEdit::createMimeDataFromSelection() const {
    // selectedText() reports paragraph breaks as U+2029 and keeps U+2028, so both are mapped to
    // '\n'; non-breaking spaces become plain spaces.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

PoolTextDialog::PoolTextDialog(const QString& title, const QStringList& numbers, QWidget* parent)
    : QDialog(parent), _numbers(numbers), _view(new NumberGridView(this)), _buttons(new QWidget(this)) {
    setWindowTitle(title);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 14, 16, 12);
    lay->setSpacing(10);
    auto* heading = PoolUi::label(title, Theme::Role::DialogTitle, this);
    heading->setObjectName(QStringLiteral("textDialogTitle"));
    _view->setObjectName(QStringLiteral("textDialogBody"));
    _view->setAccessibleName(title);
    _view->setFont(PoolUi::monospace());
    Theme::setRole(_view, Theme::Role::Page);
    // The longest number decides the grid's cell width. It starts at 1 so that an empty list still
    // gives a positive width.
    qsizetype width = 1;
    for (const QString& n : numbers)
        width = qMax(width, n.size());
    _view->setNumbers(numbers, int(width));
    auto* row = new QHBoxLayout(_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    lay->addWidget(heading);
    lay->addWidget(_view, 1);
    lay->addWidget(_buttons);
}

QPushButton* PoolTextDialog::addButton(const QString& text, const QString& objectName,
                                       const std::function<void()>& onClick) {
    // The layout already holds the constructor's stretch, so count() is 1 for the first button,
    // which gets the primary style, and above 1 for each later one, which gets the secondary
    // style.
    auto* b = makeButton(text, _buttons->layout()->count() > 1 ? Theme::Role::SecondaryButton : Theme::Role::PrimaryButton,
                         _buttons, objectName);
    // onClick is captured by value, so the caller's function object need not outlive this call.
    connect(b, &QPushButton::clicked, this, [onClick] { onClick(); });
    _buttons->layout()->addWidget(b);
    return b;
}

QString PoolTextDialog::text() const {
    return _numbers.join(u' ');
}

PoolTextSync::PoolTextSync(PoolEdit* edit, std::function<void(const QString&)> apply, QObject* parent)
    : QObject(parent), _edit(edit), _apply(std::move(apply)), _timer(new QTimer(this)) {
    _timer->setSingleShot(true);
    _timer->setInterval(kPauseMs);
    // When the pause ends, the field's text as it is then is applied, not the text that started
    // the timer.
    connect(_timer, &QTimer::timeout, this, [this] { _apply(_edit->toPlainText()); });
    connect(_edit, &QPlainTextEdit::textChanged, this, [this] {
        // characterCount() is kept by the document; toPlainText() would copy the whole pool.
        if (_edit->document()->characterCount() <= kImmediateChars) {
            _timer->stop();
            _apply(_edit->toPlainText());
        } else {
            _timer->start();
        }
    });
}

void PoolTextSync::flush() {
    // No active timer means the model already has the current text.
    if (!_timer->isActive())
        return;
    _timer->stop();
    _apply(_edit->toPlainText());
}

bool PoolTextSync::pending() const {
    return _timer->isActive();
}

void PoolTextSync::setTextSilently(const QString& text) {
    // Stops the timer first, so that a delayed apply of the old text cannot overwrite what the
    // caller puts in its model. The blocker then suppresses textChanged for the new text.
    _timer->stop();
    const QSignalBlocker block(_edit);
    _edit->setPoolText(text);
}
