/*
 * Sits in front of another SecretStore, keeping refused run-only keys in memory and bounding every
 * forwarded operation by a timer. bounded registers a fallback answer per operation; whichever
 * comes first, the real answer or the timeout, settles it, so each caller hears once. The first
 * timeout marks the store silent, answers every waiting operation with the silence value, and from
 * then on operations get that value on a later event-loop pass without reaching the inner store.
 * Memory copies go on a successful write and on every remove.
 */
#include "platform/session_secret_store.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace {

// The error text of every answer given in place of the store.
const QString kSilence = QStringLiteral("credential store did not answer");

// The caller's completion, dropped when its context is gone.
template <typename Answer>
std::function<void(const Answer&)> toCaller(QObject* context, std::function<void(const Answer&)> done) {
    // As in the keychain store, bound tells "no context" apart from "context destroyed".
    const bool bound = context != nullptr;
    QPointer<QObject> ctx(context);
    return [bound, ctx, done = std::move(done)](const Answer& a) {
        if ((!bound || ctx) && done)
            done(a);
    };
}

} // namespace

SessionSecretStore::SessionSecretStore(SecretStore* inner, QSet<QString> runOnlyKeys, QObject* parent,
                                       int answerLimitMs)
    : QObject(parent), _inner(inner), _runOnlyKeys(std::move(runOnlyKeys)), _answerLimitMs(answerLimitMs) {}

template <typename Answer>
void SessionSecretStore::bounded(const std::function<void(std::function<void(const Answer&)>)>& start,
                                 const Answer& silence, const std::function<void(const Answer&)>& finish) {
    if (_silent) {
        // Answered on a later pass, never inside the call, so callers see the same order as with a
        // real answer.
        QTimer::singleShot(0, this, [finish, silence] { finish(silence); });
        return;
    }
    // Numbers start at 1 and are not reused within a run.
    const quint64 op = ++_lastOperation;
    _waiting.insert(op, [finish, silence] { finish(silence); });
    // The timer always fires; an operation already settled is no longer waiting, so it then does
    // nothing.
    QTimer::singleShot(_answerLimitMs, this, [this, op] {
        if (_waiting.contains(op))
            giveUp();
    });
    // Our own context: the answer must settle the operation even when the caller is gone.
    start([this, op, finish](const Answer& a) {
        // remove returns zero when the timeout already answered, so a late real answer is dropped.
        if (_waiting.remove(op))
            finish(a);
    });
}

void SessionSecretStore::giveUp() {
    if (!_silent) {
        _silent = true;
        qDebug().noquote() << QStringLiteral("[secrets] credential store did not answer within %1 ms; "
                                             "not asked again this run")
                                  .arg(_answerLimitMs);
        Q_EMIT stoppedAnswering();
    }
    // Swapped out before answering, so the answers run against an empty table.
    const auto waiting = std::exchange(_waiting, {});
    for (const auto& answer : waiting)
        answer();
}

void SessionSecretStore::read(const QString& key, QObject* context, ReadDone done) {
    auto finish = toCaller<SecretRead>(context, std::move(done));
    // A run-only copy answers without touching the inner store, even once it is silent.
    if (const auto it = _memory.constFind(key); it != _memory.constEnd()) {
        QTimer::singleShot(0, this, [finish, value = *it] { finish(SecretRead{value, {}}); });
        return;
    }
    // Silence on a read gives no value and kSilence as the error.
    bounded<SecretRead>([this, key](auto answer) { _inner->read(key, this, answer); }, SecretRead{{}, kSilence},
                        finish);
}

void SessionSecretStore::write(const QString& key, const QString& value, QObject* context, Done done) {
    auto toDone = toCaller<QString>(context, std::move(done));
    bounded<QString>([this, key, value](auto answer) { _inner->write(key, value, this, answer); }, kSilence,
                     [this, key, value, toDone](const QString& error) {
                         if (error.isEmpty()) {
                             // The store holds the value now, so the memory copy goes.
                             _memory.remove(key);
                         } else if (_runOnlyKeys.contains(key)) {
                             _memory.insert(key, value);
                             qDebug().noquote() << QStringLiteral("[secrets] ") + key +
                                                       QStringLiteral(" kept for this run only: ") + error;
                         }
                         // The caller still gets the error even when the value was kept in memory.
                         toDone(error);
                     });
}

void SessionSecretStore::remove(const QString& key, QObject* context, Done done) {
    // Dropped before the store answers, so a failed or unanswered remove still leaves no memory
    // copy.
    _memory.remove(key);
    bounded<QString>([this, key](auto answer) { _inner->remove(key, this, answer); }, kSilence,
                     toCaller<QString>(context, std::move(done)));
}
