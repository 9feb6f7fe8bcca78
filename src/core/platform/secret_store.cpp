/*
 * Runs each credential operation as a self-deleting QtKeychain job for the service name, with the
 * insecure fallback switched off. Each job's finished signal runs a lambda that turns the job's
 * error into the caller's answer, logs any failure by key only, and then calls the completion. A
 * completion given a non-null context is skipped once that context has been destroyed; without a
 * context it runs whenever the job finishes.
 */
#include "platform/secret_store.h"

#include <QDebug>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

void logFailure(const char* op, const QString& key, const QString& error) {
    // The key names what failed; the value never appears in a log line.
    qDebug().noquote() << QStringLiteral("[SecretStore] %1 %2 failed: %3")
                              .arg(QLatin1String(op), key, error);
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : _service(std::move(service)) {}

void KeychainSecretStore::read(const QString& key, QObject* context, ReadDone done) {
    auto* job = new QKeychain::ReadPasswordJob(_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    // bound tells "no context given" apart from "context destroyed", since the QPointer reads null
    // in both cases.
    const bool bound = context != nullptr;
    QPointer<QObject> ctx(context);
    // The job is the receiver, so the connection goes with the job; the completion is moved into
    // the lambda.
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, ctx, bound, done = std::move(done)] {
        SecretRead r;
        if (job->error() == QKeychain::NoError) {
            // A missing entry is neither value nor error: the value stays absent and failed()
            // stays false.
            r.value = job->textData();
        } else if (job->error() != QKeychain::EntryNotFound) {
            // An empty error string is replaced so that failed() still reports the failure.
            r.error = job->errorString().isEmpty() ? QStringLiteral("credential store error") : job->errorString();
            logFailure("read", key, r.error);
        }
        if (!bound || ctx)
            done(r);
    });
    // Started only after the finished connection exists, so its answer cannot be missed.
    job->start();
}

void KeychainSecretStore::write(const QString& key, const QString& value, QObject* context, Done done) {
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    const bool bound = context != nullptr;
    QPointer<QObject> ctx(context);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, ctx, bound, done = std::move(done)] {
        QString error;
        if (job->error() != QKeychain::NoError) {
            error = job->errorString().isEmpty() ? QStringLiteral("credential store error") : job->errorString();
            logFailure("write", key, error);
        }
        // write and remove accept an empty completion and then just log.
        if ((!bound || ctx) && done)
            done(error);
    });
    job->start();
}

void KeychainSecretStore::remove(const QString& key, QObject* context, Done done) {
    auto* job = new QKeychain::DeletePasswordJob(_service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    const bool bound = context != nullptr;
    QPointer<QObject> ctx(context);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, ctx, bound, done = std::move(done)] {
        QString error;
        // Removing what is not there is success: the caller wanted it gone.
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
            error = job->errorString().isEmpty() ? QStringLiteral("credential store error") : job->errorString();
            logFailure("remove", key, error);
        }
        if ((!bound || ctx) && done)
            done(error);
    });
    job->start();
}
