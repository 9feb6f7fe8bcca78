/*
 * Tests SingleInstance, which lets one running copy of the program own a named local socket so
 * later starts can ask it to come forward instead of running alongside it. The test redirects
 * XDG_RUNTIME_DIR to a temporary directory so the socket name falls inside it. It then checks
 * claiming from a clean state, over a leftover socket file and against a running instance. It also
 * checks that the real executable hands over and exits, that bringToFront restores a window, and
 * that the app icon has menu sizes.
 */
#include "app/app_icon.h"
#include "app/single_instance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void claim_data();
    void claim();
    void secondStartOfTheProgramHandsOverAndExits();
    void bringToFront_data();
    void bringToFront();
    void appIconHasTheMenuSizes();

private:
    // The directory lives for the whole test object, so the socket name stays under it across test
    // functions.
    QTemporaryDir _runtime;
    QString _name;
};

void TestSingleInstance::initTestCase() {
    QVERIFY(_runtime.isValid());
    // The program's own socket then lives here, away from a client the developer has open.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(_runtime.path()));
}

void TestSingleInstance::init() {
    _name = SingleInstance::defaultName();
    // defaultName must follow XDG_RUNTIME_DIR, or these tests would reach a copy of the program
    // the developer has running.
    QVERIFY(_name.startsWith(_runtime.path()));
    // Each test starts without a socket file left by the previous one.
    QFile::remove(_name);
}

enum class Before { Nobody, LeftoverSocketFile, Running };
Q_DECLARE_METATYPE(Before)

void TestSingleInstance::claim_data() {
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("becomesInstance");
    QTest::newRow("first start") << Before::Nobody << true;
    QTest::newRow("after a crash left the socket file") << Before::LeftoverSocketFile << true;
    QTest::newRow("another one running") << Before::Running << false;
}

// Whoever ends up as the instance must be the one a later start reaches.
void TestSingleInstance::claim() {
    QFETCH(Before, before);
    QFETCH(bool, becomesInstance);
    // `running` exists in every row but claims only in the Running row, so it can play the
    // established instance.
    SingleInstance running(_name);
    if (before == Before::Running)
        QVERIFY(running.claim());
    // An ordinary file at the socket name stands in for what a crash leaves, and claim must still
    // succeed over it.
    if (before == Before::LeftoverSocketFile) {
        QFile stale(_name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }

    SingleInstance start(_name);
    QCOMPARE(start.claim(), becomesInstance);
    QCOMPARE(start.isPrimary(), becomesInstance);
    // Whichever object holds the name is the one later starts must reach.
    SingleInstance& instance = becomesInstance ? start : running;
    QSignalSpy asked(&instance, &SingleInstance::activationRequested);

    SingleInstance later(_name);
    QVERIFY(!later.claim());
    // In the Running row, `running` is asked twice, by `start` and by `later`; otherwise only
    // `later` asks `start`.
    QTRY_COMPARE(asked.count(), becomesInstance ? 1 : 2);
}

void TestSingleInstance::secondStartOfTheProgramHandsOverAndExits() {
    SingleInstance running(_name);
    QVERIFY(running.claim());
    QSignalSpy asked(&running, &SingleInstance::activationRequested);

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    // The real program is started while this process holds the name, so it should find the
    // instance, request activation and exit with code 0.
    second.start(QStringLiteral(ORVANE_EXECUTABLE), {});
    QVERIFY2(second.waitForStarted(), qPrintable(second.errorString()));
    // It has no backend to reach: it can only finish by handing over.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(asked.count(), 1);
}

void TestSingleInstance::bringToFront_data() {
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<Qt::WindowStates>("expected");
    QTest::newRow("minimized") << Qt::WindowStates(Qt::WindowMinimized) << false << Qt::WindowStates(Qt::WindowNoState);
    // A window minimized from the maximized state must come back maximized, not in the normal
    // state.
    QTest::newRow("minimized from maximized") << (Qt::WindowMinimized | Qt::WindowMaximized) << false
                                              << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("behind others") << Qt::WindowStates(Qt::WindowNoState) << false << Qt::WindowStates(Qt::WindowNoState);
    QTest::newRow("closed to the tray") << Qt::WindowStates(Qt::WindowNoState) << true << Qt::WindowStates(Qt::WindowNoState);
}

void TestSingleInstance::bringToFront() {
    QFETCH(Qt::WindowStates, state);
    QFETCH(bool, hidden);
    QFETCH(Qt::WindowStates, expected);
    QWidget window;
    window.show();
    window.setWindowState(state);
    if (hidden)
        window.hide();
    ::bringToFront(&window);
    QVERIFY(window.isVisible());
    // WindowActive is masked out, so the result does not depend on whether the window manager gave
    // focus.
    QCOMPARE(window.windowState() & ~Qt::WindowActive, expected);
}

void TestSingleInstance::appIconHasTheMenuSizes() {
    const QIcon icon = appIcon();
    // Each required size must be present exactly, not scaled from another size.
    for (const int size : {16, 32, 256})
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
