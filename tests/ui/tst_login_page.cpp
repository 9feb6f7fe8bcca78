/*
 * Drives the login page against a scripted server, using a hand-built AuthService and AuthProvider
 * instead of the full app context. The Fixture wires a network manager, an in-memory secret store
 * and test preferences. openPage recreates the page, so a test can check what comes back from
 * preferences and the secret store. Tests cover the remember boxes, validation and failure
 * messages, register mode, the busy state, card width and the change-password dialog's rules and
 * flow.
 */
#include "accounts/auth_provider.h"
#include "accounts/auth_service.h"
#include "accounts/change_password_dialog.h"
#include "accounts/login_page.h"
#include "app/build_platform.h"
#include "components/snackbar.h"
#include "memory_secret_store.h"
#include "scripted_http_server.h"
#include "test_stores.h"
#include "theme/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>

namespace {

// Members initialise in declaration order, so the server, secrets and prefs exist before service
// takes the base URL and their pointers, and service exists before auth.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    TestStores dir;
    std::unique_ptr<Preferences> prefs = dir.makePreferences();
    AuthService service{&nam, QUrl(server.baseUrl()), &secrets, prefs.get()};
    AuthProvider auth{&service, nullptr};
    QWidget window;
    LoginPage* page = nullptr;

    Fixture() {
        server.route("POST /api/auth/login", ScriptedHttpServer::json(200, R"({"ok":true,"token":"t1","user":{"id":1,"username":"amy"}})"));
        window.resize(800, 600);
        openPage();
        window.show();
    }
    // Deleting the old page first simulates reopening the screen; on the first call page is null,
    // and delete does nothing.
    void openPage() {
        delete page;
        page = new LoginPage(&auth, prefs.get(), &secrets, u"1.0.0"_qs, &window);
        page->resize(window.size());
        page->show();
        QTest::qWait(20); // the remembered password arrives from the credential store
    }
    QLineEdit* field(const char* name) { return page->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QCheckBox* box(const char* name) { return page->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    // Fills both fields and clicks submit; trimming and validation are left to the page.
    void submit(const QString& user, const QString& pass) {
        field("username")->setText(user);
        field("password")->setText(pass);
        page->findChild<QPushButton*>(u"submit"_qs)->click();
    }
};

void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

class TestLoginPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::apply(*qApp); }

    void rememberCombinations_data() {
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("password");
        // nextUser and nextPassword are what the reopened page must show.
        QTest::addColumn<QString>("nextUser");
        QTest::addColumn<QString>("nextPassword");
        QTest::newRow("account only") << true << false << u"amy"_qs << QString();
        QTest::newRow("both") << true << true << u"amy"_qs << u"pa ss"_qs;
        QTest::newRow("neither") << false << false << QString() << QString();
    }
    void rememberCombinations() {
        QFETCH(bool, account);
        QFETCH(bool, password);
        QFETCH(QString, nextUser);
        QFETCH(QString, nextPassword);
        Fixture f;
        // A stale remembered password is seeded so the rows without password remembering prove it
        // gets removed, not merely never written.
        f.secrets.values.insert(u"remembered_password"_qs, u"stale"_qs);
        f.box("rememberAccount")->setChecked(account);
        f.box("rememberPassword")->setChecked(password);
        // Both inputs carry outer spaces. The sent username and password lose them, while the
        // inner space of the password is kept.
        f.submit(u"  amy "_qs, u" pa ss "_qs);
        QTRY_VERIFY(f.auth.isLoggedIn());
        const QJsonObject sent = QJsonDocument::fromJson(f.server.requests().last().body).object();
        QCOMPARE(sent.value(u"username"_qs).toString(), u"amy"_qs); // trimmed
        QCOMPARE(sent.value(u"password"_qs).toString(), u"pa ss"_qs);
        // Gives the credential store writes time to finish.
        QTest::qWait(20);
        // The remembered password lives in the credential store only, never in the preferences.
        QCOMPARE(f.secrets.values.contains(u"remembered_password"_qs), password);
        QVERIFY(!f.prefs->contains(u"remembered_password"_qs));
        f.openPage();
        QCOMPARE(f.field("username")->text(), nextUser);
        QCOMPARE(f.field("password")->text(), nextPassword);
        QCOMPARE(f.box("rememberAccount")->isChecked(), account);
        // The password box is enabled only while the account box is ticked.
        QCOMPARE(f.box("rememberPassword")->isEnabled(), account);
    }

    // After the account box is clicked, the password box must end up unticked and disabled.
    void untickingAccountUnticksPassword() {
        Fixture f;
        f.box("rememberPassword")->setChecked(true);
        f.box("rememberAccount")->click();
        QVERIFY(!f.box("rememberPassword")->isChecked());
        QVERIFY(!f.box("rememberPassword")->isEnabled());
    }

    // A whitespace-only username counts as empty: a 4000 ms notice appears and no request is sent.
    // A 401 shows the wrong-credentials notice, remembers no username and leaves the fields
    // filled.
    void emptyFieldsAndFailuresStoreNothing() {
        Fixture f;
        f.submit(u"   "_qs, u"secret"_qs);
        QCOMPARE(Snackbar::current(&f.window)->text(), u"请输入用户名和密码"_qs);
        QCOMPARE(Snackbar::current(&f.window)->durationMs(), 4000);
        QVERIFY(f.server.requests().isEmpty());
        f.server.route("POST /api/auth/login", ScriptedHttpServer::json(401, R"({"ok":false})"));
        f.submit(u"amy"_qs, u"wrong"_qs);
        QTRY_COMPARE(Snackbar::current(&f.window)->text(), u"账号或密码错误"_qs);
        QVERIFY(!f.prefs->contains(u"remembered_username"_qs));
        QVERIFY(f.field("password")->text() == u"wrong"_qs); // the form keeps its contents
    }

    // The mode toggle relabels submit and hides the remember box. A successful registration
    // returns to login mode with both fields kept, and the user is not logged in.
    void registrationKeepsFields() {
        Fixture f;
        f.server.route("POST /api/auth/register", ScriptedHttpServer::json(200, R"({"ok":true,"userId":3})"));
        f.page->findChild<QPushButton*>(u"modeToggle"_qs)->click();
        QCOMPARE(f.page->findChild<QPushButton*>(u"submit"_qs)->text(), u"注册"_qs);
        QVERIFY(!f.box("rememberAccount")->isVisible());
        f.submit(u"newbie"_qs, u"secret1"_qs);
        QTRY_VERIFY(!f.page->isRegisterMode());
        QCOMPARE(Snackbar::current(&f.window)->text(), u"注册成功，请登录"_qs);
        QCOMPARE(f.field("username")->text(), u"newbie"_qs);
        QCOMPARE(f.field("password")->text(), u"secret1"_qs);
        QVERIFY(!f.auth.isLoggedIn());
    }

    // The 300 ms delay keeps the request in flight, so right after the click submit is disabled
    // and its text is empty.
    void busyStateShowsSpinner() {
        Fixture f;
        ScriptedHttpServer::Reply slow = ScriptedHttpServer::json(200, R"({"ok":true,"token":"t","user":{}})");
        slow.delayMs = 300;
        f.server.route("POST /api/auth/login", slow);
        f.submit(u"amy"_qs, u"x"_qs);
        auto* submit = f.page->findChild<QPushButton*>(u"submit"_qs);
        QVERIFY(!submit->isEnabled());
        QVERIFY(submit->text().isEmpty());
        QTRY_VERIFY(f.auth.isLoggedIn());
    }

    void screenshots_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("1023") << 1023;
        QTest::newRow("1280") << 1280;
    }
    // The card width stays between min(360, width - 40) and 400; for 599 the lower bound is 360.
    // The top-left pixel must be the accent colour, and the version label joins the platform name
    // and the version passed in openPage.
    void screenshots() {
        QFETCH(int, width);
        Fixture f;
        f.window.resize(width, 700);
        f.page->resize(width, 700);
        QTest::qWait(20);
        auto* card = f.page->findChild<QWidget*>(u"loginCard"_qs);
        QVERIFY(card->width() <= 400);
        QVERIFY(card->width() >= qMin(360, width - 40));
        QCOMPARE(f.page->grab().toImage().pixelColor(5, 5), Theme::accent); // gradient starts red
        QCOMPARE(f.page->findChild<QLabel*>(u"versionLabel"_qs)->text(), QLatin1String(BuildPlatform::kName) + u"  v1.0.0"_qs);
        shot(f.page, u"login-%1"_qs.arg(width));
    }

    void passwordRules_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        // validate returns three messages in field order (current, new, confirm), with an empty
        // string where a field is valid.
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("all empty") << QString() << QString() << QString()
                                   << QStringList{u"请输入当前密码"_qs, u"请输入新密码"_qs, u"请再次输入新密码"_qs};
        QTest::newRow("short") << u"oldpass"_qs << u"12345"_qs << u"12345"_qs
                               << QStringList{QString(), u"新密码至少 6 位"_qs, QString()};
        QTest::newRow("same as current") << u"oldpass"_qs << u"oldpass"_qs << u"oldpass"_qs
                                         << QStringList{QString(), u"新密码不能与当前密码相同"_qs, QString()};
        // The confirmation differs only by a trailing space, so it is compared untrimmed.
        QTest::newRow("mismatch") << u"oldpass"_qs << u"newpass"_qs << u"newpass "_qs
                                  << QStringList{QString(), QString(), u"两次输入的密码不一致"_qs};
        QTest::newRow("ok") << u"oldpass"_qs << u"newpass"_qs << u"newpass"_qs << QStringList{QString(), QString(), QString()};
    }
    void passwordRules() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QStringList, errors);
        QCOMPARE(ChangePasswordDialog::validate(current, next, confirm), errors);
    }

    // Logs in, then opens the dialog. A 3-character new password fails locally and sends nothing.
    // A valid attempt gets a 401 whose error text appears in an error-coloured notice while the
    // dialog stays open at its size. A 200 closes the dialog and shows a success notice on the
    // window.
    void passwordDialogFlow() {
        Fixture f;
        f.submit(u"amy"_qs, u"x"_qs);
        QTRY_VERIFY(f.auth.isLoggedIn());
        f.server.route("POST /api/auth/change-password", ScriptedHttpServer::json(401, R"({"ok":false,"error":"原密码错误"})"));
        ChangePasswordDialog dialog(&f.auth, &f.window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QSize size = dialog.size();
        auto set = [&](const char* name, const QString& t) { dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(t); };
        set("currentPassword", u" old "_qs);
        set("newPassword", u"abc"_qs);
        set("confirmPassword", u"abc"_qs);
        // The count already includes the login request, so exactly one more is expected.
        const qsizetype before = f.server.requests().size();
        dialog.findChild<QPushButton*>(u"confirm"_qs)->click();
        QCOMPARE(dialog.findChild<QLabel*>(u"newPasswordError"_qs)->text(), u"新密码至少 6 位"_qs);
        QVERIFY(!f.auth.isLoading()); // nothing sent on a validation failure
        set("newPassword", u"abcdef"_qs);
        set("confirmPassword", u"abcdef"_qs);
        dialog.findChild<QPushButton*>(u"confirm"_qs)->click();
        QTRY_VERIFY(Snackbar::current(&dialog));
        QCOMPARE(Snackbar::current(&dialog)->text(), u"原密码错误"_qs);
        QCOMPARE(f.server.requests().size(), before + 1); // only the valid attempt went out
        QCOMPARE(Snackbar::current(&dialog)->background(), Theme::error);
        QVERIFY(dialog.isVisible());
        // Neither the field errors nor the notice move or hide the buttons.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.size(), size);
        // The confirm button's rectangle in dialog coordinates, compared with the notice's
        // geometry to show the notice does not cover it.
        const QRect confirm(dialog.findChild<QPushButton*>(u"confirm"_qs)->mapTo(&dialog, QPoint(0, 0)),
                            dialog.findChild<QPushButton*>(u"confirm"_qs)->size());
        QVERIFY(!Snackbar::current(&dialog)->geometry().intersects(confirm));
        const QJsonObject sent = QJsonDocument::fromJson(f.server.requests().last().body).object();
        // The current password is sent with its spaces untrimmed.
        QCOMPARE(sent.value(u"oldPassword"_qs).toString(), u" old "_qs);

        f.server.route("POST /api/auth/change-password", ScriptedHttpServer::json(200, R"({"ok":true})"));
        dialog.findChild<QPushButton*>(u"confirm"_qs)->click();
        QTRY_VERIFY(!dialog.isVisible());
        QTRY_VERIFY(Snackbar::current(&f.window));
        QCOMPARE(Snackbar::current(&f.window)->text(), u"密码修改成功"_qs);
        QCOMPARE(Snackbar::current(&f.window)->background(), Theme::success);

        // The eye toggles the visibility of its field.
        ChangePasswordDialog second(&f.auth, &f.window);
        auto* field = second.findChild<QLineEdit*>(u"currentPassword"_qs);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        // The field's eye action switches it from hidden to plain text.
        second.findChild<QAction*>(u"currentPasswordEye"_qs)->trigger();
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
    }
};

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
