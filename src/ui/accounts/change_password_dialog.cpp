/*
 * Shows a modal dialog for changing the password. It has three masked fields, each with a
 * show/hide action and an error line under it, plus cancel and confirm buttons. submit runs
 * validate and shows each field's message, and calls AuthProvider::changePassword only when all
 * three pass. Whenever the provider changes, refreshBusy disables both buttons while it is loading
 * and swaps the confirm label for a spinner. Success accepts the dialog and shows a snackbar on
 * the parent; failure shows the provider's error on the dialog.
 */
#include "accounts/change_password_dialog.h"

#include "accounts/auth_provider.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The checks for each field form an if/else chain, so each field gets at most one message.
// Example: current "abc123", new "abc", confirm "abc" gives only out[1], the length message. The
// "same as current" rule is only reached for a new password of six or more UTF-16 units.
QStringList ChangePasswordDialog::validate(const QString& current, const QString& next, const QString& confirm) {
    QStringList out{QString(), QString(), QString()};
    if (current.isEmpty())
        out[0] = QStringLiteral("请输入当前密码");
    if (next.isEmpty())
        out[1] = QStringLiteral("请输入新密码");
    else if (next.size() < 6)
        out[1] = QStringLiteral("新密码至少 6 位");
    else if (next == current)
        out[1] = QStringLiteral("新密码不能与当前密码相同");
    if (confirm.isEmpty())
        out[2] = QStringLiteral("请再次输入新密码");
    else if (confirm != next)
        out[2] = QStringLiteral("两次输入的密码不一致");
    return out;
}

ChangePasswordDialog::ChangePasswordDialog(AuthProvider* auth, QWidget* parent) : QDialog(parent), _auth(auth) {
    setObjectName(QStringLiteral("changePasswordDialog"));
    setWindowTitle(QStringLiteral("修改密码"));
    setModal(true);
    setFixedWidth(360);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 16, 20, 16);

    auto* titleRow = new QHBoxLayout;
    auto* lock = new QLabel(this);
    lock->setPixmap(Icon::pixmap(QStringLiteral("lock"), Theme::accent, 22));
    auto* title = new QLabel(QStringLiteral("修改密码"), this);
    Theme::setRole(title, Theme::Role::DialogTitle);
    titleRow->addWidget(lock);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    lay->addLayout(titleRow);

    const QString labels[3] = {QStringLiteral("当前密码"), QStringLiteral("新密码（至少 6 位）"), QStringLiteral("确认新密码")};
    // These become the object names of the field, its eye action ("…Eye") and its error label
    // ("…Error").
    const char* names[3] = {"currentPassword", "newPassword", "confirmPassword"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(labels[i], this);
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(names[i]));
        f->setEchoMode(QLineEdit::Password);
        f->setAccessibleName(labels[i]);
        label->setBuddy(f);
        auto* eye = f->addAction(Icon::make(QStringLiteral("visibility_off"), Theme::muted), QLineEdit::TrailingPosition);
        eye->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("Eye"));
        eye->setToolTip(QStringLiteral("显示/隐藏密码"));
        // Flips the echo mode and shows the icon for the new state; the field is the connection's
        // context, so the connection ends with it.
        connect(eye, &QAction::triggered, f, [f, eye] {
            const bool obscured = f->echoMode() == QLineEdit::Password;
            f->setEchoMode(obscured ? QLineEdit::Normal : QLineEdit::Password);
            eye->setIcon(Icon::make(obscured ? QStringLiteral("visibility") : QStringLiteral("visibility_off"), Theme::muted));
        });
        auto* err = new QLabel(this);
        err->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("Error"));
        Theme::setRole(err, Theme::Role::ErrorText);
        QFont ef = err->font();
        ef.setPixelSize(12);
        err->setFont(ef);
        // The line keeps its room while empty: an error never changes the dialog's size.
        err->setFixedHeight(QFontMetrics(ef).height());
        // Retaining size when hidden keeps the fixed-height line in the layout even while hide()
        // is in effect.
        QSizePolicy keep = err->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        err->setSizePolicy(keep);
        err->hide();
        _fields[i] = f;
        _errors[i] = err;
        lay->addWidget(label);
        lay->addWidget(f);
        lay->addWidget(err);
    }

    auto* buttons = new QHBoxLayout;
    _cancel = new QPushButton(QStringLiteral("取消"), this);
    _cancel->setObjectName(QStringLiteral("cancel"));
    Theme::setRole(_cancel, Theme::Role::SecondaryButton);
    _confirm = new QPushButton(QStringLiteral("确认修改"), this);
    _confirm->setObjectName(QStringLiteral("confirm"));
    Theme::setRole(_confirm, Theme::Role::PrimaryButton);
    _confirm->setDefault(true);
    // The spinner sits inside the button, centered by the two stretches, and shows while the text
    // is cleared.
    auto* confirmLay = new QHBoxLayout(_confirm);
    _spinner = new Spinner(16, Qt::white, _confirm);
    confirmLay->addStretch(1);
    confirmLay->addWidget(_spinner);
    confirmLay->addStretch(1);
    _spinner->hide();
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    lay->addSpacing(8);
    lay->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_confirm, &QPushButton::clicked, this, &ChangePasswordDialog::submit);
    // Busy state follows every change of the provider, including loads it started for this dialog.
    connect(_auth, &AuthProvider::changed, this, &ChangePasswordDialog::refreshBusy);
}

void ChangePasswordDialog::refreshBusy() {
    const bool busy = _auth->isLoading();
    _cancel->setEnabled(!busy);
    _confirm->setEnabled(!busy);
    _confirm->setText(busy ? QString() : QStringLiteral("确认修改"));
    _spinner->setVisible(busy);
}

void ChangePasswordDialog::submit() {
    const QStringList errors = validate(_fields[0]->text(), _fields[1]->text(), _fields[2]->text());
    bool valid = true;
    // Every field's error line is updated, so a message fixed since the last attempt disappears.
    for (int i = 0; i < 3; ++i) {
        _errors[i]->setText(errors[i]);
        _errors[i]->setVisible(!errors[i].isEmpty());
        valid = valid && errors[i].isEmpty();
    }
    if (!valid)
        return;
    // Either widget may be deleted before the reply arrives; the guarded pointers let the callback
    // check.
    QPointer<ChangePasswordDialog> self(this);
    QPointer<QWidget> host(parentWidget());
    AuthProvider* auth = _auth;
    _auth->changePassword(_fields[0]->text(), _fields[1]->text(), [self, host, auth](bool ok) {
        if (ok) {
            if (self) {
                // The success notice goes on the parent because accept() closes the dialog; with
                // no parent left it falls back to the dialog.
                QWidget* where = host ? host.data() : self.data();
                self->accept();
                Snackbar::show(where, QStringLiteral("密码修改成功"), 2000, Theme::success);
            }
            return;
        }
        if (self) {
            Snackbar* s = Snackbar::show(self, auth->error().value_or(QStringLiteral("修改失败")), 3000, Theme::error);
            // Above the buttons, so 重试 stays within reach while the notice shows.
            s->setBottomInset(self->height() - self->_cancel->mapTo(self.data(), QPoint(0, 0)).y() + 8);
        }
    });
}
