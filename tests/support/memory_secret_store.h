#pragma once
#include "platform/secret_store.h"

#include <QHash>

// An in-process credential store for tests: asynchronous like the real one, and able to fail.
class MemorySecretStore final : public SecretStore {
public:
    void read(const QString& key, QObject* context, ReadDone done) override;
    void write(const QString& key, const QString& value, QObject* context, Done done) override;
    void remove(const QString& key, QObject* context, Done done) override;

    QHash<QString, QString> values;
    bool failing = false; // every operation reports an error
    bool silent = false;  // nothing is ever answered (a store that owns its bus name and hangs)
    int reads = 0;
    int writes = 0;
};
