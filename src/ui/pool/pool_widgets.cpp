#include "pool/pool_widgets.h"

#include "components/icon_button.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace PoolUi {

QWidget* titleBar(QDialog* dialog, const QString& iconName, const QString& title, const QString& helpTooltip,
                  const std::function<void()>& onHelp) {
    auto* bar = new QWidget(dialog);
    bar->setObjectName(QStringLiteral("poolTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#poolTitleBar { background: %1; } QLabel { color: white; }")
                           .arg(Theme::accent.name()));
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(14, 8, 6, 8);
    lay->setSpacing(8);
    auto* icon = new QLabel(bar);
    icon->setPixmap(Icon::pixmap(iconName, Qt::white, 22, dialog->devicePixelRatioF()));
    auto* text = label(title, Qt::white, 16, true, bar);
    text->setObjectName(QStringLiteral("dialogTitle"));
    auto* help = new IconButton(QStringLiteral("help_outline"), helpTooltip, Qt::white, 22, bar);
    help->setObjectName(QStringLiteral("dialogHelp"));
    QObject::connect(help, &QToolButton::clicked, dialog, [onHelp] { onHelp(); });
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("关闭"), Qt::white, 22, bar);
    close->setObjectName(QStringLiteral("dialogClose"));
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    lay->addWidget(icon);
    lay->addWidget(text, 1);
    lay->addWidget(help);
    lay->addWidget(close);
    return bar;
}

QPushButton* button(const QString& text, const QString& objectName, const QString& role, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    if (!role.isEmpty())
        b->setProperty("role", role);
    return b;
}

QLabel* label(const QString& text, const QColor& color, int pixelSize, bool bold, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;%3")
                         .arg(color.name())
                         .arg(pixelSize)
                         .arg(bold ? QStringLiteral(" font-weight: bold;") : QString()));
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
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 6px; background: white; }")
                            .arg(Theme::border.name()));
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
    auto* heading = PoolUi::label(title, Theme::textPrimary, 16, true, this);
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
    _text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border-radius: 6px; padding: 6px; }")
                             .arg(Theme::pageBackground.name()));
    auto* row = new QHBoxLayout(_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    lay->addWidget(heading);
    lay->addWidget(_text, 1);
    lay->addWidget(_buttons);
}

QPushButton* PoolTextDialog::addButton(const QString& text, const QString& objectName,
                                       const std::function<void()>& onClick) {
    auto* b = PoolUi::button(text, objectName, _buttons->layout()->count() > 1 ? QStringLiteral("secondary")
                                                                               : QStringLiteral("primary"),
                             _buttons);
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
