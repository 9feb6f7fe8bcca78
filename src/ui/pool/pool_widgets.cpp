#include "pool/pool_widgets.h"

#include "components/tool_dialog.h"
#include "theme/roles.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace PoolUi {

QLabel* label(const QString& text, Theme::Role role, QWidget* parent, Theme::Tone tone) {
    auto* l = new QLabel(text, parent);
    Theme::setRole(l, role, tone);
    return l;
}

QFont monospace() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(11);
    return f;
}

QPlainTextEdit* poolField(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(hint);
    edit->setFont(monospace());
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Theme::setRole(edit, Theme::Role::Input);
    return edit;
}

} // namespace PoolUi

PoolTextDialog::PoolTextDialog(const QString& title, const QString& text, bool monospace, QWidget* parent)
    : QDialog(parent), _text(new QPlainTextEdit(this)), _buttons(new QWidget(this)) {
    setWindowTitle(title);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 14, 16, 12);
    lay->setSpacing(10);
    auto* heading = PoolUi::label(title, Theme::Role::DialogTitle, this);
    heading->setObjectName(QStringLiteral("textDialogTitle"));
    _text->setObjectName(QStringLiteral("textDialogBody"));
    _text->setReadOnly(true);
    _text->setPlainText(text);
    _text->setAccessibleName(title);
    _text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    _text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // lines wrap
    if (monospace)
        _text->setFont(PoolUi::monospace());
    _text->setFrameShape(QFrame::NoFrame);
    Theme::setRole(_text, Theme::Role::Page);
    auto* row = new QHBoxLayout(_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    lay->addWidget(heading);
    lay->addWidget(_text, 1);
    lay->addWidget(_buttons);
}

QPushButton* PoolTextDialog::addButton(const QString& text, const QString& objectName,
                                       const std::function<void()>& onClick) {
    auto* b = makeButton(text, _buttons->layout()->count() > 1 ? Theme::Role::SecondaryButton : Theme::Role::PrimaryButton,
                         _buttons, objectName);
    connect(b, &QPushButton::clicked, this, [onClick] { onClick(); });
    _buttons->layout()->addWidget(b);
    return b;
}

QString PoolTextDialog::text() const {
    return _text->toPlainText();
}

PoolTextSync::PoolTextSync(QPlainTextEdit* edit, std::function<void(const QString&)> apply, QObject* parent)
    : QObject(parent), _edit(edit), _apply(std::move(apply)), _timer(new QTimer(this)) {
    _timer->setSingleShot(true);
    _timer->setInterval(kPauseMs);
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
    if (!_timer->isActive())
        return;
    _timer->stop();
    _apply(_edit->toPlainText());
}

bool PoolTextSync::pending() const {
    return _timer->isActive();
}

void PoolTextSync::setTextSilently(const QString& text) {
    _timer->stop();
    const QSignalBlocker block(_edit);
    _edit->setPlainText(text);
}
