/*
 * Checks that KeychainSecretStore, with its D-Bus session bus pointed at a path that does not
 * exist, reports an error on write and a failed read. The secret text must appear in no file under
 * a temporary home. initTestCase redirects the environment before any store is made, and the test
 * waits on the store's asynchronous callbacks.
 */
#include "platform/secret_store.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

// With no credential service reachable the store must fail loudly, never fall back to a file.
class TestSecretStoreUnavailable : public QObject {
    Q_OBJECT
    QTemporaryDir _home;

private Q_SLOTS:
    void initTestCase() {
        // Points the session bus at a socket path that cannot exist, so no credential service is
        // reachable.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvane-bus");
        // HOME and the XDG directories all point at the temporary dir, so any file written as a
        // fallback lands where the scan below looks.
        qputenv("HOME", _home.path().toUtf8());
        qputenv("XDG_DATA_HOME", _home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", _home.path().toUtf8());
    }

    void writeFailsAndLeavesNoFile() {
        KeychainSecretStore store(QStringLiteral("OrvaneTest"));
        std::optional<QString> err;
        store.write(QStringLiteral("auth_token"), QStringLiteral("very-secret-token"), this,
                    [&](const QString& e) { err = e; });
        // Callbacks arrive asynchronously; wait up to 30 s for the write's.
        QVERIFY(QTest::qWaitFor([&] { return err.has_value(); }, 30000));
        QVERIFY2(!err->isEmpty(), "write reported success without a credential service");

        // Every file under the fake home is read and searched for the secret text.
        QDirIterator it(_home.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("very-secret-token"), qPrintable(f.fileName()));
        }

        std::optional<SecretRead> got;
        store.read(QStringLiteral("auth_token"), this, [&](const SecretRead& r) { got = r; });
        QVERIFY(QTest::qWaitFor([&] { return got.has_value(); }, 30000));
        // The read must report a failure, not merely an absent value.
        QVERIFY(got->failed());
        QVERIFY(!got->value.has_value());
    }
};

QTEST_GUILESS_MAIN(TestSecretStoreUnavailable)
#include "tst_secret_store_unavailable.moc"
