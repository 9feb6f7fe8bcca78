#pragma once
#include "memory_secret_store.h"
#include "platform/clock.h"
#include "platform/preferences.h"

#include <QTemporaryDir>
#include <memory>

// Fresh stores in a temporary folder for one test; the owner keeps them alive.
struct TestStores {
    QTemporaryDir dir;
    QString prefsPath() const { return dir.filePath(QStringLiteral("prefs.ini")); }
    std::unique_ptr<Preferences> makePreferences() const { return std::make_unique<Preferences>(prefsPath()); }
};
