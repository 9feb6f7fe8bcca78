#include "platform/session_secret_store.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

SessionSecretStore::SessionSecretStore(SecretStore* inner, QSet<QString> runOnlyKeys, QObject* parent)
    : QObject(parent), _inner(inner), _runOnlyKeys(std::move(runOnlyKeys)) {}

void SessionSecretStore::read(const QString& key, QObject* context, ReadDone done) {
    if (const auto it = _memory.constFind(key); it != _memory.constEnd()) {
        const QString value = *it;
        QPointer<QObject> ctx(context);
        const bool bound = context != nullptr;
        QTimer::singleShot(0, this, [ctx, bound, done, value] {
            if ((!bound || ctx) && done)
                done(SecretRead{value, {}});
        });
        return;
    }
    _inner->read(key, context, std::move(done));
}

void SessionSecretStore::write(const QString& key, const QString& value, QObject* context, Done done) {
    QPointer<QObject> ctx(context);
    const bool bound = context != nullptr;
    // Our own context: the memory copy must be kept even when the caller is gone by then.
    _inner->write(key, value, this, [this, key, value, ctx, bound, done](const QString& error) {
        if (error.isEmpty()) {
            _memory.remove(key);
        } else if (_runOnlyKeys.contains(key)) {
            _memory.insert(key, value);
            qDebug().noquote() << QStringLiteral("[secrets] ") + key + QStringLiteral(" kept for this run only: ") + error;
        }
        if ((!bound || ctx) && done)
            done(error);
    });
}

void SessionSecretStore::remove(const QString& key, QObject* context, Done done) {
    _memory.remove(key);
    _inner->remove(key, context, std::move(done));
}
