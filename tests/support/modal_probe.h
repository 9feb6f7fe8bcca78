#pragma once
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

// Opens a dialog through `open` (which may block in the dialog's own loop or return at once),
// waits until the dialog's frame has settled, records it and closes the dialog. Returns the
// settled frame, or an empty rectangle when no modal dialog came up.
inline QRect settledModalFrame(const std::function<void()>& open, int timeoutMs = 5000) {
    QRect seen;
    bool done = false;
    QTimer tick;
    tick.setInterval(25);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        if (d->frameGeometry() == seen) {
            done = true;
            tick.stop();
            d->close();
            return;
        }
        seen = d->frameGeometry();
    });
    tick.start();
    open();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        return {};
    if (!QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }))
        return {};
    return seen;
}
