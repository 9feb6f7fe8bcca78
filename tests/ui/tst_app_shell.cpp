/*
 * Checks the application shell: the width breakpoints and the widget that rebuilds its content
 * when the width class changes, the watcher that reports each return to the foreground, and the
 * root window. It also checks the link opener, which passes a link on to an injectable opener
 * function only when the link is an http, https or single-address mailto URL. Each link test
 * installs its own recording opener and removes it afterwards, so the real system launcher is
 * never reached and later tests see the default again.
 */
#include "app/lifecycle_watcher.h"
#include "app/lottery_app.h"
#include "app/app_context.h"
#include "app/features.h"
#include "app/responsive.h"
#include "platform/open_link.h"
#include "test_stores.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using Responsive::WindowClass;

class TestAppShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test: it applies the theme to the application, whose page background
    // the root window test samples, and it runs the feature registration the shell relies on.
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    // The rows pin both edges of each class: below 600 is mobile, 600 through 1023 is tablet, and
    // 1024 and up is neither, which is desktop.
    void breakpoints_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("tablet");
        QTest::newRow("599") << 599 << true << false;
        QTest::newRow("600") << 600 << false << true;
        QTest::newRow("1023") << 1023 << false << true;
        QTest::newRow("1024") << 1024 << false << false;
    }
    // Checks both overloads. The widget overload must classify by the widget's actual width, and
    // it must report its height unchanged as 700.
    void breakpoints() {
        QFETCH(int, width);
        QFETCH(bool, mobile);
        QFETCH(bool, tablet);
        QCOMPARE(Responsive::isMobile(width), mobile);
        QCOMPARE(Responsive::isTablet(width), tablet);
        QWidget w;
        w.resize(width, 700);
        QCOMPARE(Responsive::isMobile(&w), mobile);
        QCOMPARE(Responsive::isTablet(&w), tablet);
        QCOMPARE(Responsive::height(&w), 700);
    }

    // Each builder counts how often it runs and names its label after its class, so the test can
    // tell which build is showing and how many builds happened.
    void responsiveLayoutSwitchesOnResize() {
        int builds[3] = {0, 0, 0};
        auto builder = [&builds](int i, const char* name) {
            return [&builds, i, name] {
                ++builds[i];
                auto* l = new QLabel(QString::fromLatin1(name));
                l->setObjectName(QString::fromLatin1(name));
                return l;
            };
        };
        QWidget window;
        auto* layout = new ResponsiveLayout(builder(0, "mobile"), builder(1, "tablet"), builder(2, "desktop"), &window);
        // Resizes the window and the layout, then processes events so the resize events are
        // delivered and the layout can re-evaluate its class.
        auto fit = [&](int w) {
            window.resize(w, 600);
            layout->resize(w, 600);
            QCoreApplication::processEvents();
        };
        window.show();
        fit(599);
        QCOMPARE(layout->currentClass(), WindowClass::Mobile);
        QCOMPARE(layout->currentBuild()->objectName(), QStringLiteral("mobile"));
        fit(600);
        QCOMPARE(layout->currentBuild()->objectName(), QStringLiteral("tablet"));
        fit(1000); // same class: no rebuild
        QCOMPARE(builds[1], 1);
        fit(1024);
        QCOMPARE(layout->currentBuild()->objectName(), QStringLiteral("desktop"));
        // Three class changes (mobile, tablet, desktop) mean exactly one build each; the resize to
        // 1000 stays tablet and adds no build.
        QCOMPARE(builds[0] + builds[1] + builds[2], 3);
    }

    // A resume counts only as a change into ApplicationActive from some other state. A first
    // Active notification, repeated Active notifications and every background state add nothing.
    void lifecycleCallsOncePerResume() {
        int resumes = 0;
        LifecycleWatcher w([&] { ++resumes; });
        w.handleStateChange(Qt::ApplicationActive); // already active at start: no resume
        QCOMPARE(resumes, 0);
        const int atStart = resumes;
        w.handleStateChange(Qt::ApplicationInactive);
        w.handleStateChange(Qt::ApplicationHidden);
        QCOMPARE(resumes, atStart);                 // going to the background does nothing
        w.handleStateChange(Qt::ApplicationActive);
        QCOMPARE(resumes, atStart + 1);
        w.handleStateChange(Qt::ApplicationActive); // repeated notification is not a new resume
        QCOMPARE(resumes, atStart + 1);
        // Suspended, like Hidden, counts as having left, so the next Active is a second resume.
        w.handleStateChange(Qt::ApplicationSuspended);
        w.handleStateChange(Qt::ApplicationActive);
        QCOMPARE(resumes, atStart + 2);
    }

    void rootWindowTitleAndBackground() {
        TestStores stores;
        AppContext ctx(AppSettings::fromBuild(), AppContext::Stores{stores.makePreferences(),
                                                                    std::make_unique<MemorySecretStore>(),
                                                                    std::make_unique<SystemClock>()});
        // Needs the context built above with in-memory stores, so no real preferences or secrets
        // are touched.
        LotteryApp root(&ctx);
        QCOMPARE(root.windowTitle(), QStringLiteral("Orvane人工计划验证软件"));
        root.resize(400, 300);
        // Samples the centre of a 400×300 grab, at (200, 150), which must show the theme's page
        // background with no child on top.
        const QImage img = root.grab().toImage();
        QCOMPARE(img.pixelColor(200, 150), Theme::pageBackground);
        auto* a = new QLabel(QStringLiteral("a"));
        root.setHome(a);
        QPointer<QLabel> first(a);
        root.setHome(new QLabel(QStringLiteral("b")));
        // The old home may be deleted at once or through deleteLater. The explicit DeferredDelete
        // flush runs any pending deleteLater that processEvents alone may not run, so the QPointer
        // check holds in either case.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull()); // the replaced home is released
    }

    // An empty handedOn means the opener must receive the input URL exactly as written, compared
    // in fully encoded form.
    void openLinkOnlyHandsOnWebAndMail_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("handedOn"); // empty: the url itself
        QTest::newRow("https") << QStringLiteral("https://example.com/a?b=1") << true << QString();
        QTest::newRow("http") << QStringLiteral("http://example.com") << true << QString();
        QTest::newRow("mailto") << QStringLiteral("mailto:help@example.com") << true << QString();
        QTest::newRow("mailto keeps subject and body")
            << QStringLiteral("mailto:help@example.com?subject=Hi%20there&body=a%26b") << true << QString();
        // Only the subject survives in this row; attach, Attachment and cc are all removed before
        // handing on.
        QTest::newRow("mailto drops attachments")
            << QStringLiteral("mailto:help@example.com?attach=/home/u/.ssh/id_rsa&subject=x&Attachment=a&cc=z@q.com")
            << true << QStringLiteral("mailto:help@example.com?subject=x");
        QTest::newRow("mailto keeps line breaks in the body")
            << QStringLiteral("mailto:help@example.com?subject=x&body=a%0D%0Ab") << true << QString();
        // Rows expected not to open: an encoded query or an address list hidden in the address
        // part, a CR/LF that would inject a header, a missing address, and every non-web, non-mail
        // or unparsable URL. The last row has a space in the host and a port above 65535.
        QTest::newRow("mailto query hidden in the address")
            << QStringLiteral("mailto:a@b.example%3Fattach%3D%2Fetc%2Fpasswd") << false << QString();
        QTest::newRow("mailto address list") << QStringLiteral("mailto:a@b.example,c@d.example") << false << QString();
        QTest::newRow("mailto encoded address list") << QStringLiteral("mailto:a@b.example%3Bc@d.example") << false
                                                     << QString();
        QTest::newRow("mailto line break in the subject")
            << QStringLiteral("mailto:a@b.example?subject=Hi%0D%0ABcc:%20x@y.example") << false << QString();
        QTest::newRow("mailto without an address") << QStringLiteral("mailto:?subject=x") << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false << QString();
        QTest::newRow("custom scheme") << QStringLiteral("ms-settings:privacy") << false << QString();
        QTest::newRow("no scheme") << QStringLiteral("example.com") << false << QString();
        QTest::newRow("garbage") << QStringLiteral("http://exa mple.com:99999") << false << QString();
    }
    void openLinkOnlyHandsOnWebAndMail() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QFETCH(QString, handedOn);
        QList<QUrl> seen;
        // The recording opener reports success, so a row that opens must produce exactly one call
        // and a rejected row none.
        setLinkOpener([&](const QUrl& u) {
            seen << u;
            return true;
        });
        openLink(url);
        // Clears the opener before the checks, so a failed comparison cannot leave the recorder
        // installed for later tests.
        setLinkOpener({});
        QCOMPARE(seen.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(seen.first().toString(QUrl::FullyEncoded), handedOn.isEmpty() ? url : handedOn);
    }

    void openLinkSurvivesFailingOpener() {
        // Both failures are reported on the log, and openLink returns normally.
        setLinkOpener([](const QUrl&) -> bool { throw std::runtime_error("boom"); });
        // QTest::ignoreMessage both suppresses the log line and fails the test if that exact
        // message never appears. This proves a throwing opener is caught and logged, not
        // propagated.
        QTest::ignoreMessage(QtDebugMsg, "[ad open] 异常: boom");
        openLink(QStringLiteral("https://example.com"));
        setLinkOpener([](const QUrl&) { return false; });
        // An opener returning false is logged with the URL.
        QTest::ignoreMessage(QtDebugMsg, "[ad open] launchUrl 返回 false: https://example.com");
        openLink(QStringLiteral("https://example.com"));
        setLinkOpener({});
    }
};

// QTEST_MAIN creates the application object the widgets need. The .moc include is required because
// the Q_OBJECT test class lives in this .cpp.
QTEST_MAIN(TestAppShell)
#include "tst_app_shell.moc"
