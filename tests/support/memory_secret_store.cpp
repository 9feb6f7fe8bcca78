/*
 * Implements the in-memory secret store. Each answer is delivered through a zero-delay timer, so
 * callers only see it after control returns to the event loop. The failing flag turns every answer
 * into the fixed error, and the silent flag suppresses the answer altogether.
 */
#include "memory_secret_store.h"

#include <QPointer>
#include <QTimer>

namespace {
const QString kError = QStringLiteral("credential store unavailable");

template <typename F>
void later(QObject* context, F f) {
    // A null context means the callback is unbound and always runs. A non-null context is tracked
    // by QPointer, so the callback is dropped if that object is destroyed before the timer fires.
    const bool bound = context != nullptr;
    QPointer<QObject> ctx(context);
    QTimer::singleShot(0, [bound, ctx, f] {
        if (!bound || ctx)
            f();
    });
}
} // namespace

void MemorySecretStore::read(const QString& key, QObject* context, ReadDone done) {
    ++reads;
    // A silent store still counts the attempt, so tests can see the request was made.
    if (silent)
        return;
    SecretRead r;
    if (failing)
        r.error = kError;
    else if (values.contains(key))
        r.value = values.value(key);
    later(context, [done, r] { done(r); });
}

void MemorySecretStore::write(const QString& key, const QString& value, QObject* context, Done done) {
    ++writes;
    if (silent)
        return;
    // A failing write leaves the stored values untouched.
    if (!failing)
        values.insert(key, value);
    const QString err = failing ? kError : QString();
    later(context, [done, err] {
        if (done)
            done(err);
    });
}

void MemorySecretStore::remove(const QString& key, QObject* context, Done done) {
    if (silent)
        return;
    // As with write, a failing remove keeps the key.
    if (!failing)
        values.remove(key);
    const QString err = failing ? kError : QString();
    later(context, [done, err] {
        if (done)
            done(err);
    });
}
