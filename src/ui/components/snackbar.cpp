/*
 * Shows one short-lived rounded notice per top-level window, as a direct child widget laid over
 * it. show() removes any notice already there, builds a new one, sizes it, places it at the bottom
 * centre and starts a single-shot timer whose timeout deletes it. The widget watches its window's
 * resize events to stay centred, and it paints its own background colour.
 */
#include "components/snackbar.h"

#include "theme/roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

Snackbar::Snackbar(QWidget* window) : QWidget(window), _label(new QLabel(this)), _timer(new QTimer(this)) {
    setObjectName(QStringLiteral("snackbar"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(16, 12, 16, 12);
    _label->setWordWrap(true);
    Theme::setRole(_label, Theme::Role::Text, Theme::Tone::On);
    lay->addWidget(_label);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &QObject::deleteLater);
    window->installEventFilter(this);
}

Snackbar* Snackbar::current(QWidget* w) {
    if (!w)
        return nullptr;
    return w->window()->findChild<Snackbar*>(QStringLiteral("snackbar"), Qt::FindDirectChildrenOnly);
}

Snackbar* Snackbar::show(QWidget* anyWidgetInWindow, const QString& text, int durationMs,
                         const QColor& background) {
    if (!anyWidgetInWindow)
        return nullptr;
    QWidget* window = anyWidgetInWindow->window();
    // Clearing the old notice's name matters because deleteLater() is deferred: until then
    // current() would still find the old notice instead of the new one.
    if (Snackbar* old = current(window)) {
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto* s = new Snackbar(window);
    s->_label->setText(text);
    s->_background = background;
    s->_durationMs = durationMs;
    s->reposition();
    s->QWidget::show();
    s->raise();
    s->_timer->start(durationMs);
    return s;
}

QString Snackbar::text() const { return _label->text(); }

void Snackbar::reposition() {
    QWidget* w = parentWidget();
    // Width is the window's width less 24, at most 560 and at least 120: a 400-pixel window gives
    // 376, a 1000-pixel one 560, and a 100-pixel one 120.
    const int maxWidth = qMin(w->width() - 24, 560);
    setFixedWidth(qMax(120, maxWidth));
    adjustSize();
    move((w->width() - width()) / 2, w->height() - height() - _bottomInset);
}

void Snackbar::setBottomInset(int px) {
    _bottomInset = px;
    reposition();
}

bool Snackbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        reposition();
    return QWidget::eventFilter(watched, event);
}

void Snackbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_background);
    p.drawRoundedRect(rect(), 6, 6);
}
