/*
 * Checks KeychainSecretStore against a real Secret Service. A non-ASCII secret, unique per run, is
 * written, read back and removed, and a read after removal finds nothing without failing. Removing
 * a key that was never written reports an empty error. A read whose context object is deleted
 * first never calls back. Every store call is asynchronous, so waitFor spins the event loop until
 * its flag is set, for at most 10 s.
 */
#include "platform/secret_store.h"

#include <QSignalSpy>
#include <QTest>

// Runs against a real Secret Service (see with-keyring.sh).
class TestSecretStore : public QObject {
    Q_OBJECT

    template <typename F>
    static bool waitFor(F&& done) {
        return QTest::qWaitFor(done, 10000);
    }

private Q_SLOTS:
    void writeReadRemove() {
        KeychainSecretStore store(QStringLiteral("OrvaneTest"));
        const QString key = QStringLiteral("auth_token");
        // The timestamp keeps each run's secret distinct, and ö and the emoji check that
        // multi-byte text survives the store.
        const QString secret = QStringLiteral("tök-🔑-%1").arg(QDateTime::currentMSecsSinceEpoch());

        bool wrote = false;
        // Starts non-empty, so the empty-error check passes only if the callback actually assigned
        // it.
        QString writeError = QStringLiteral("unset");
        store.write(key, secret, this, [&](const QString& e) {
            writeError = e;
            wrote = true;
        });
        QVERIFY(waitFor([&] { return wrote; }));
        QVERIFY2(writeError.isEmpty(), qPrintable(writeError));

        std::optional<SecretRead> got;
        store.read(key, this, [&](const SecretRead& r) { got = r; });
        QVERIFY(waitFor([&] { return got.has_value(); }));
        QVERIFY(!got->failed());
        QCOMPARE(got->value.value_or(QString()), secret);

        bool removed = false;
        store.remove(key, this, [&](const QString& e) {
            QVERIFY(e.isEmpty());
            removed = true;
        });
        QVERIFY(waitFor([&] { return removed; }));

        got.reset();
        store.read(key, this, [&](const SecretRead& r) { got = r; });
        QVERIFY(waitFor([&] { return got.has_value(); }));
        QVERIFY(!got->failed());           // not found is not a failure
        QVERIFY(!got->value.has_value());
    }

    void removingAnAbsentKeySucceeds() {
        KeychainSecretStore store(QStringLiteral("OrvaneTest"));
        std::optional<QString> err;
        // The optional separates "callback never ran" from "ran with an empty error", which means
        // success.
        store.remove(QStringLiteral("never_written"), this, [&](const QString& e) { err = e; });
        QVERIFY(waitFor([&] { return err.has_value(); }));
        QVERIFY(err->isEmpty());
    }

    // The context is deleted right after read is issued. The 500 ms wait gives the read time to
    // finish, and its callback must not run.
    void completionDroppedWhenContextDies() {
        KeychainSecretStore store(QStringLiteral("OrvaneTest"));
        bool called = false;
        auto* ctx = new QObject;
        // called is captured by reference, so a late callback would show up in the check after the
        // wait.
        store.read(QStringLiteral("x"), ctx, [&](const SecretRead&) { called = true; });
        delete ctx;
        QTest::qWait(500);
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secret_store.moc"
