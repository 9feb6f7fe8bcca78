#pragma once
#include "app/features.h"
#include "backend_process.h"
#include "theme/theme.h"

#include <QApplication>
#include <QObject>
#include <memory>

// The opening every end-to-end test of the program shares: its look, its registered screens
// and the reference backend started with the test's options. Call from initTestCase and
// cleanupTestCase.
class LiveTest : public QObject {
protected:
    bool startBackend(const QStringList& args = {}) {
        Theme::apply(*qApp);
        registerFeatures();
        _backend = std::make_unique<BackendProcess>(args);
        return _backend->start();
    }
    void stopBackend() { _backend.reset(); }

    std::unique_ptr<BackendProcess> _backend;
};
