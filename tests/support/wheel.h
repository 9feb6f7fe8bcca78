#pragma once
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

// One wheel step as the application delivers a real one: to the deepest widget under the
// pointer, then to each parent in turn while it is ignored. `delta` < 0 scrolls down.
inline void wheelAt(QWidget* window, const QPoint& global, int delta, bool horizontal = false) {
    QWidget* w = window->childAt(window->mapFromGlobal(global));
    if (!w)
        w = window;
    const QPoint angle = horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    for (; w; w = w->parentWidget()) {
        QWheelEvent ev(w->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), angle, Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        if (QApplication::sendEvent(w, &ev) && ev.isAccepted())
            return;
        if (w->isWindow())
            return;
    }
}

// Over the centre of `over`.
inline void wheelOver(QWidget* over, int delta) {
    wheelAt(over->window(), over->mapToGlobal(over->rect().center()), delta);
}

// True when all of `w` shows in its window: nothing clipped by a scroll area, a parent or the
// window.
inline bool fullyInView(const QWidget* w) {
    if (!w->isVisible())
        return false;
    const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect parent(p->mapTo(w->window(), QPoint(0, 0)), p->size());
        if (!parent.contains(inWindow))
            return false;
        if (p->isWindow())
            break;
    }
    return true;
}
