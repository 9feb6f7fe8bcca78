#include "app/lifecycle_watcher.h"

#include <QGuiApplication>

LifecycleWatcher::LifecycleWatcher(std::function<void()> onResumed, QObject* parent)
    : QObject(parent), _onResumed(std::move(onResumed)), _last(QGuiApplication::applicationState()) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &LifecycleWatcher::handleStateChange);
}

void LifecycleWatcher::handleStateChange(Qt::ApplicationState state) {
    const Qt::ApplicationState previous = _last;
    _last = state;
    // Only a return to the foreground counts; the first activation at start is not a resume.
    if (state == Qt::ApplicationActive && previous != Qt::ApplicationActive && _onResumed)
        _onResumed();
}
