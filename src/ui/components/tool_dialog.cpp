/*
 * Builds frameless modal tool dialogs laid over their parent's window: a title bar with icon,
 * title, an extra-actions row, a help button and a close button; an optional notice line; a
 * stretching content layout; and a footer button row created on first use. The dialog watches its
 * parent's window and resizes and re-centres itself whenever that window moves or resizes, and
 * again each time it is shown. Help text opens in a separate scrollable box, and destructive
 * actions go through a warning message box whose confirm button runs a callback.
 */
#include "components/tool_dialog.h"

#include "components/icon_button.h"
#include "theme/icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A read-only text that scrolls, for help texts longer than a message box shows.
class HelpBox : public QDialog {
public:
    HelpBox(const QString& title, const QString& text, QWidget* parent) : QDialog(parent) {
        setObjectName(u"dialogHelpBox"_s);
        setWindowTitle(title);
        setModal(true);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(16, 14, 16, 12);
        lay->setSpacing(10);
        auto* heading = new QLabel(title, this);
        heading->setObjectName(u"dialogHelpTitle"_s);
        Theme::setRole(heading, Theme::Role::DialogTitle);
        auto* body = new QPlainTextEdit(this);
        body->setObjectName(u"dialogHelpText"_s);
        body->setReadOnly(true);
        body->setPlainText(text);
        body->setAccessibleName(title);
        body->setFrameShape(QFrame::NoFrame);
        body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Theme::setRole(body, Theme::Role::Band);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        QPushButton* ok = makeButton(u"知道了"_s, Theme::Role::PrimaryButton, this, u"dialogHelpOk"_s);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(ok);
        lay->addWidget(heading);
        lay->addWidget(body, 1);
        lay->addLayout(row);
        // Fits the help box inside the parent with 8 pixels to spare on each side, capped at 520
        // by 480.
        if (parent)
            resize(qMin(520, parent->width() - 16), qMin(480, parent->height() - 16));
    }
};

} // namespace

ToolDialog::ToolDialog(const QString& title, const QString& iconName, QWidget* parent, QSize largest)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), _largest(largest) {
    setWindowTitle(title);
    setModal(true);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("frame", u"tool"_s);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1); // the frame's border line
    root->setSpacing(0);
    root->addWidget(buildTitleBar(title, iconName));

    _notice = new QLabel(this);
    _notice->setObjectName(u"dialogNotice"_s);
    _notice->setWordWrap(true);
    _notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Theme::setRole(_notice, Theme::Role::Notice);
    _notice->hide();
    auto* noticeRow = new QVBoxLayout;
    noticeRow->setContentsMargins(12, 8, 12, 0);
    noticeRow->addWidget(_notice);
    root->addLayout(noticeRow);

    _content = new QVBoxLayout;
    _content->setContentsMargins(0, 0, 0, 0);
    _content->setSpacing(0);
    root->addLayout(_content, 1);

    // Watches the top-level window rather than the parent itself, since that window is what the
    // dialog is centred on.
    if (parent)
        parent->window()->installEventFilter(this);
    placeOverWindow();
}

QWidget* ToolDialog::buildTitleBar(const QString& title, const QString& iconName) {
    _titleBar = new QWidget(this);
    _titleBar->setObjectName(u"dialogTitleBar"_s);
    Theme::setRole(_titleBar, Theme::Role::TitleBar);
    auto* lay = new QHBoxLayout(_titleBar);
    lay->setContentsMargins(16, 8, 8, 8);
    lay->setSpacing(8);
    auto* icon = new QLabel(_titleBar);
    icon->setObjectName(u"dialogIcon"_s);
    icon->setPixmap(Icon::pixmap(iconName, Qt::white, 22, devicePixelRatioF()));
    auto* text = new QLabel(title, _titleBar);
    text->setObjectName(u"dialogTitle"_s);
    Theme::setRole(text, Theme::Role::DialogTitle);
    _titleActions = new QHBoxLayout;
    _titleActions->setSpacing(8);
    auto* help = new IconButton(u"help_outline"_s, u"使用说明"_s, Qt::white, 22, _titleBar);
    help->setObjectName(u"dialogHelp"_s);
    // Hidden until setHelp() is given non-empty text.
    help->hide();
    connect(help, &QToolButton::clicked, this, &ToolDialog::showHelp);
    _help = help;
    auto* close = new IconButton(u"close"_s, u"关闭"_s, Qt::white, 22, _titleBar);
    close->setObjectName(u"dialogClose"_s);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    lay->addWidget(icon);
    lay->addWidget(text, 1);
    lay->addLayout(_titleActions);
    lay->addWidget(help);
    lay->addWidget(close);
    return _titleBar;
}

void ToolDialog::setHelp(const QString& title, const QString& text, const QString& tooltip) {
    _helpTitle = title;
    _helpText = text;
    _help->setToolTip(tooltip);
    _help->setAccessibleName(tooltip);
    // An empty text hides the button again, and showHelp() then does nothing.
    _help->setVisible(!text.isEmpty());
}

void ToolDialog::showHelp() {
    if (_helpText.isEmpty())
        return;
    auto* box = new HelpBox(_helpTitle, _helpText, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the box modally without blocking, and the delete-on-close attribute frees it
    // once dismissed.
    box->open();
}

QHBoxLayout* ToolDialog::buttonRow() {
    // The footer is created lazily and appended to the root layout, so it sits below the content
    // layout added in the constructor; the leading stretch pushes the buttons to the right.
    if (!_buttons) {
        _buttons = new QWidget(this);
        _buttons->setObjectName(u"dialogButtons"_s);
        Theme::setRole(_buttons, Theme::Role::Footer);
        auto* lay = new QHBoxLayout(_buttons);
        lay->setContentsMargins(12, 8, 12, 12);
        lay->setSpacing(12);
        lay->addStretch(1);
        static_cast<QVBoxLayout*>(layout())->addWidget(_buttons);
    }
    return static_cast<QHBoxLayout*>(_buttons->layout());
}

QPushButton* ToolDialog::addButton(const QString& text, Theme::Role role, const QString& objectName) {
    QPushButton* b = makeButton(text, role, this, objectName);
    buttonRow()->addWidget(b);
    return b;
}

void ToolDialog::showNotice(const QString& text, Theme::Tone tone) {
    _notice->setText(text);
    Theme::setTone(_notice, tone);
    // An empty text hides the notice, and notice() then returns an empty string.
    _notice->setVisible(!text.isEmpty());
}

void ToolDialog::clearNotice() {
    _notice->clear();
    _notice->hide();
}

QString ToolDialog::notice() const {
    return _notice->isVisible() ? _notice->text() : QString();
}

void ToolDialog::confirmDestructive(const QString& title, const QString& text, const QString& action,
                                    std::function<void()> onConfirm) {
    ::confirmDestructive(this, title, text, action, std::move(onConfirm));
}

void confirmDestructive(QWidget* parent, const QString& title, const QString& text, const QString& action,
                        std::function<void()> onConfirm) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box->setObjectName(u"dialogConfirm"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* yes = box->addButton(action, QMessageBox::DestructiveRole);
    yes->setObjectName(u"dialogConfirmYes"_s);
    Theme::setRole(yes, Theme::Role::DangerButton);
    QPushButton* no = box->addButton(u"取消"_s, QMessageBox::RejectRole);
    no->setObjectName(u"dialogConfirmNo"_s);
    // Cancel is the default button, so Enter does not confirm the destructive action.
    box->setDefaultButton(no);
    // The callback is moved into the lambda, and parent is the connection context, so the
    // connection is dropped if parent is destroyed first.
    QObject::connect(yes, &QPushButton::clicked, parent, [onConfirm = std::move(onConfirm)] {
        if (onConfirm)
            onConfirm();
    });
    box->open();
}

void ToolDialog::placeOverWindow() {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    if (!host)
        return;
    // Margins shrink on narrow windows. Each non-zero field of _largest caps that dimension; with
    // only a width cap, the height follows sizeHint(). For example, with margin m, a 1000 by 800
    // host and _largest of 600 by 0 give a width of min(1000 - 2m, 600) and a height of min(800 -
    // 2m, the hinted height).
    const int margin = host->width() < kNarrowBelow ? kNarrowMargin : kMargin;
    QSize size = host->size() - QSize(2 * margin, 2 * margin);
    if (_largest.width() > 0)
        size.setWidth(qMin(size.width(), _largest.width()));
    if (_largest.height() > 0)
        size.setHeight(qMin(size.height(), _largest.height()));
    else if (_largest.width() > 0) // as tall as its content wants
        size.setHeight(qMin(size.height(), sizeHint().height()));
    // The minimum size wins over the window's space, so the dialog may extend past a very small
    // window.
    size = size.expandedTo(minimumSize());
    resize(size);
    // The dialog is a top-level window, so the centred position is mapped to global coordinates.
    move(host->mapToGlobal(QPoint((host->width() - size.width()) / 2, (host->height() - size.height()) / 2)));
}

bool ToolDialog::eventFilter(QObject* watched, QEvent* event) {
    if (parentWidget() && watched == parentWidget()->window() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeOverWindow();
    return QDialog::eventFilter(watched, event);
}

void ToolDialog::showEvent(QShowEvent* e) {
    // Placed before showing so the size reflects content added after construction.
    placeOverWindow();
    QDialog::showEvent(e);
}
