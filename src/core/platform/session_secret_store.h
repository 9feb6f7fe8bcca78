#pragma once
#include "platform/secret_store.h"

#include <QHash>
#include <QObject>
#include <QSet>

// The credential store as the session sees it. Keys named at construction (the session token)
// are kept in memory for this run when the store cannot hold them, so a machine without a
// credential service still has a working session until the program closes. Nothing is ever
// written anywhere else.
class SessionSecretStore final : public QObject, public SecretStore {
    Q_OBJECT
public:
    SessionSecretStore(SecretStore* inner, QSet<QString> runOnlyKeys, QObject* parent = nullptr);

    void read(const QString& key, QObject* context, ReadDone done) override;
    void write(const QString& key, const QString& value, QObject* context, Done done) override;
    void remove(const QString& key, QObject* context, Done done) override;

    // Whether `key` lives in memory only, because the store refused it.
    bool heldForThisRunOnly(const QString& key) const { return _memory.contains(key); }

private:
    SecretStore* _inner;
    QSet<QString> _runOnlyKeys;
    QHash<QString, QString> _memory;
};
