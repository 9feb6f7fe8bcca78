#pragma once
#include "platform/secret_store.h"

#include <QHash>
#include <QObject>
#include <QSet>

// The credential store as the program sees it. Keys named at construction (the session token)
// are kept in memory for this run when the store cannot hold them, so a machine without a
// credential service still has a working session until the program closes. Nothing is ever
// written anywhere else.
//
// Every operation is answered within `answerLimitMs`: a store that owns its bus name but never
// replies would otherwise hold each call until D-Bus gives up, minutes for a login. Once one
// operation goes unanswered the store counts as silent for the rest of the run and is not
// asked again.
class SessionSecretStore final : public QObject, public SecretStore {
    Q_OBJECT
public:
    static constexpr int kAnswerLimitMs = 5000;

    SessionSecretStore(SecretStore* inner, QSet<QString> runOnlyKeys, QObject* parent = nullptr,
                       int answerLimitMs = kAnswerLimitMs);

    void read(const QString& key, QObject* context, ReadDone done) override;
    void write(const QString& key, const QString& value, QObject* context, Done done) override;
    void remove(const QString& key, QObject* context, Done done) override;

    // Whether `key` lives in memory only, because the store refused it.
    bool heldForThisRunOnly(const QString& key) const { return _memory.contains(key); }
    bool isSilent() const { return _silent; }

Q_SIGNALS:
    // Once per run, before the operations that were waiting are answered.
    void stoppedAnswering();

private:
    template <typename Answer>
    void bounded(const std::function<void(std::function<void(const Answer&)>)>& start, const Answer& silence,
                 const std::function<void(const Answer&)>& finish);
    void giveUp();

    SecretStore* _inner;
    QSet<QString> _runOnlyKeys;
    QHash<QString, QString> _memory;
    int _answerLimitMs;
    bool _silent = false;
    quint64 _lastOperation = 0;
    QHash<quint64, std::function<void()>> _waiting; // operation -> its answer when the store is silent
};
