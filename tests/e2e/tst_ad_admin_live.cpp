/*
 * End-to-end tests of the administrator's ad management against a live backend that is started
 * with an admin account. Each UI test builds its own LiveSession through openAsAdmin, which logs
 * in over HTTP, gives the token to the session, waits for the ad feed and opens the dialog from
 * the home page. The tests then drive the dialog's widgets by object name and check two things:
 * the dialog's own list from ads(), and the home strip held by the context's AdProvider. The
 * remaining tests call the backend or AdminAdService directly to check that the server refuses
 * oversized uploads and non-admin users.
 */
#include "ads/ad_editor_dialog.h"
#include "ads/ad_provider.h"
#include "ads/admin_ad_service.h"
#include "ads/admin_ads_dialog.h"
#include "app/app_context.h"
#include "app/features.h"
#include "backend_process.h"
#include "components/toggle_switch.h"
#include "home/home_page.h"
#include "live_session.h"
#include "live_test.h"
#include "theme/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// These credentials are passed to startBackend and reused by openAsAdmin, so both must name the
// same account.
const QString kAdminName = u"boss"_qs;
const QString kAdminPassword = u"boss-secret-1"_qs;

// Looks at the left and right lists joined together and matches on title alone, so any ad with
// that title counts.
bool stripHas(AdProvider* ads, const QString& title) {
    for (const AdBannerModel& m : ads->left() + ads->right())
        if (m.title == title)
            return true;
    return false;
}

// Returns a copy of the first ad in the dialog's current list with this title, or nullopt; callers
// call it again after each change because ads() reflects the latest load.
std::optional<AdminAd> shownAd(AdminAdsDialog* d, const QString& title) {
    for (const AdminAd& a : d->ads())
        if (a.title == title)
            return a;
    return std::nullopt;
}

} // namespace

class TestAdAdminLive : public LiveTest {
    Q_OBJECT

private Q_SLOTS:
    // The backend is told to create the admin account, which is what makes the login in
    // openAsAdmin return a user with isAdmin set.
    void initTestCase() {
        QVERIFY(startBackend({u"--admin-user"_qs, kAdminName, u"--admin-password"_qs, kAdminPassword}));
    }
    void cleanupTestCase() { stopBackend(); }

private:
    // The administrator's main screen with "广告管理" open and loaded; null when any step failed.
    AdminAdsDialog* openAsAdmin(LiveSession& session, QString* tokenOut = nullptr) {
        QString own;
        // The token goes to the caller's string when one is given and to a local otherwise, so
        // later code can always write through the pointer.
        QString* token = tokenOut ? tokenOut : &own;
        const BackendProcess::Response login = _backend->call(
            "POST", u"/api/auth/login"_qs, {{u"username"_qs, kAdminName}, {u"password"_qs, kAdminPassword}});
        const QJsonObject body = login.body.toObject();
        *token = body.value(u"token"_qs).toString();
        // A missing token or a non-admin user ends the setup with null, and the test's QVERIFY
        // fails.
        if (token->isEmpty() || !body.value(u"user"_qs).toObject().value(u"isAdmin"_qs).toBool())
            return nullptr;
        const QJsonDocument user(body.value(u"user"_qs).toObject());
        // The token and the compact user JSON are stored before start(), so the session starts
        // already logged in as this user.
        session.keep(*token, QString::fromUtf8(user.toJson(QJsonDocument::Compact)));
        if (!session.start() || !session.show(1280, 800))
            return nullptr;
        AppContext& ctx = *session.ctx;
        if (!QTest::qWaitFor([&] { return !ctx.ads()->left().isEmpty(); }, 5000)) // the seeded feed
            return nullptr;
        auto* button = session.home->findChild<QToolButton*>(u"adminAds"_qs);
        // The admin button is expected to be visible only for an admin; if it is hidden, the setup
        // returns null.
        if (!button->isVisible())
            return nullptr;
        button->click();
        auto* d = session.window.findChild<AdminAdsDialog*>();
        // The dialog must exist, finish loading within 5 seconds and report no error before it is
        // handed back.
        if (!d || !QTest::qWaitFor([d] { return !d->isLoading(); }, 5000) || d->error())
            return nullptr;
        return d;
    }

private Q_SLOTS:
    void administratorManagesAdsAndTheStripFollows() {
        LiveSession session(*_backend);
        QString token;
        AdminAdsDialog* d = openAsAdmin(session, &token);
        QVERIFY(d);
        AppContext& ctx = *session.ctx;
        // The seeded count is the baseline: it must grow by one after the create and be back to
        // this value after the delete.
        const qsizetype seeded = d->ads().size();
        QVERIFY(seeded > 0);

        // Create.
        const QString title = u"端到端测试广告"_qs;
        // The editor opens as a child of the dialog, which is why findChild on the dialog finds
        // it.
        d->findChild<QPushButton*>(u"adminAdsAdd"_qs)->click();
        auto* editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor);
        editor->findChild<QLineEdit*>(u"adTitle"_qs)->setText(title);
        editor->findChild<QLineEdit*>(u"adImageUrl"_qs)->setText(u"/static/ads/partner.png"_qs);
        editor->findChild<QLineEdit*>(u"adLinkUrl"_qs)->setText(u"https://example.com/e2e"_qs);
        editor->findChild<QLineEdit*>(u"adSortOrder"_qs)->setText(u"1"_qs);
        editor->findChild<QPushButton*>(u"adEditorSave"_qs)->click();
        // The editor closing is the sign that the save went through.
        QTRY_VERIFY(!d->findChild<AdEditorDialog*>());
        QTRY_VERIFY(shownAd(d, title).has_value());
        // The created ad's id is kept because the per-row widgets are named with it, for example
        // "adSwitch:<id>", "adEdit:<id>" and "adDelete:<id>".
        const AdminAd created = *shownAd(d, title);
        QVERIFY(created.enabled);
        QCOMPARE(created.sortOrder, 1);
        QCOMPARE(d->ads().size(), seeded + 1);
        QTRY_VERIFY(stripHas(ctx.ads(), title));
        // With sort order 1 the new ad is expected first in the left strip, ahead of the seeded
        // ads.
        QCOMPARE(ctx.ads()->left().first().title, title); // sort order 1 leads

        // Disable: gone from the strip.
        d->findChild<ToggleSwitch*>(u"adSwitch:%1"_qs.arg(created.id))->click();
        // The wait covers the reload as well, so the disabled state is read from fresh data rather
        // than from the list before the toggle.
        QTRY_VERIFY(!d->isLoading() && shownAd(d, title) && !shownAd(d, title)->enabled);
        QTRY_VERIFY(!stripHas(ctx.ads(), title));

        // Edit: a new title, enabled again.
        const QString renamed = u"端到端测试广告（改）"_qs;
        d->findChild<QPushButton*>(u"adEdit:%1"_qs.arg(created.id))->click();
        editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor);
        editor->findChild<QLineEdit*>(u"adTitle"_qs)->setText(renamed);
        // The ad was disabled in the previous step, so one click on adEnabled turns it back on.
        editor->findChild<QAbstractButton*>(u"adEnabled"_qs)->click();
        editor->findChild<QPushButton*>(u"adEditorSave"_qs)->click();
        QTRY_VERIFY(!d->findChild<AdEditorDialog*>());
        QTRY_VERIFY(shownAd(d, renamed).has_value());
        QVERIFY(shownAd(d, renamed)->enabled);
        QTRY_VERIFY(stripHas(ctx.ads(), renamed));

        // Delete after confirming.
        d->findChild<QPushButton*>(u"adDelete:%1"_qs.arg(created.id))->click();
        // Delete asks for confirmation through a QMessageBox named dialogConfirm; nothing is
        // removed until its Yes button is clicked.
        auto* box = d->findChild<QMessageBox*>(u"dialogConfirm"_qs);
        QVERIFY(box);
        box->findChild<QPushButton*>(u"dialogConfirmYes"_qs)->click();
        QTRY_VERIFY(!d->isLoading() && !shownAd(d, renamed));
        QCOMPARE(d->ads().size(), seeded);
        QTRY_VERIFY(!stripHas(ctx.ads(), renamed));
        // The server's stored list is read with the admin token, to show the ad is gone from
        // storage and not only hidden in the UI.
        const auto stored = _backend->call("GET", u"/api/admin/ads"_qs, {}, token).body.toObject();
        for (const QJsonValue& v : stored.value(u"data"_qs).toArray())
            QVERIFY(v.toObject().value(u"id"_qs).toInteger() != created.id);
    }

    // An image chosen on the desktop is stored by the server, previewed, and shown in the strip
    // once the ad is saved.
    void uploadedImageBecomesTheAd() {
        LiveSession session(*_backend);
        AdminAdsDialog* d = openAsAdmin(session);
        QVERIFY(d);
        // The temporary directory and the PNG in it are removed when the test returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"banner.png"_qs);
        // A real 320×80 solid-colour PNG, so its content is a valid image the server can accept.
        QImage banner(320, 80, QImage::Format_RGB32);
        banner.fill(QColor(0xE5, 0x39, 0x35));
        QVERIFY(banner.save(path, "PNG"));

        d->findChild<QPushButton*>(u"adminAdsAdd"_qs)->click();
        auto* editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor);
        auto* note = editor->findChild<QLabel*>(u"adUploadNote"_qs);
        auto* url = editor->findChild<QLineEdit*>(u"adImageUrl"_qs);
        // uploadFile takes the path directly, with no file picker in between.
        editor->uploadFile(path);
        QTRY_COMPARE(note->text(), u"上传成功"_qs);
        // The URL the server returns is an absolute address under the backend's /static/ads/
        // ending in .png; it is kept to compare with the saved ad and the strip.
        const QString stored = url->text();
        QVERIFY2(stored.startsWith(_backend->baseUrl().toString() + u"/static/ads/"_qs) && stored.endsWith(u".png"_qs),
                 qPrintable(stored));
        // The preview gets a pixmap only after the uploaded image has been loaded.
        QTRY_VERIFY(!editor->findChild<QLabel*>(u"adPreview"_qs)->pixmap().isNull());

        const QString title = u"上传图片的广告"_qs;
        editor->findChild<QLineEdit*>(u"adTitle"_qs)->setText(title);
        editor->findChild<QLineEdit*>(u"adSortOrder"_qs)->setText(u"1"_qs);
        editor->findChild<QPushButton*>(u"adEditorSave"_qs)->click();
        QTRY_VERIFY(!d->findChild<AdEditorDialog*>());
        QTRY_VERIFY(shownAd(d, title).has_value());
        // The saved ad keeps exactly the uploaded URL, and with sort order 1 it also leads the
        // strip, as the check below shows.
        QCOMPARE(shownAd(d, title)->imageUrl, stored);
        QTRY_VERIFY(stripHas(session.ctx->ads(), title));
        const QList<AdBannerModel> strip = session.ctx->ads()->left();
        QCOMPARE(strip.first().imageUrl, stored);
    }

    // Each row gives the bytes to write, a size to stretch the file to (0 keeps it as written),
    // and the note the editor must show.
    void refusedUploadsSayWhy_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("note");
        QTest::newRow("text named .png") << QByteArray("这不是图片，只是一段文字。\n") << qint64(0)
                                         << u"上传失败: 只支持 JPEG、PNG、GIF 或 WebP 图片"_qs;
        // Eight header bytes, then padded by resize to one byte over kMaxImageBytes, so the
        // refusal is about size.
        QTest::newRow("over 5 MB") << QByteArray("\x89PNG\r\n\x1a\n", 8) << AdminAdService::kMaxImageBytes + 1
                                   << u"上传失败: 图片不能超过 5 MB"_qs;
    }
    void refusedUploadsSayWhy() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QString, note);
        LiveSession session(*_backend);
        AdminAdsDialog* d = openAsAdmin(session);
        QVERIFY(d);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"picked.png"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        // A size of 0 skips the resize; otherwise resize pads the file with zeros up to that size.
        QVERIFY(size == 0 || file.resize(size));
        file.close();
        // The first existing ad is edited so the URL field already holds a value that a failed
        // upload must leave alone.
        d->findChild<QPushButton*>(u"adEdit:%1"_qs.arg(d->ads().first().id))->click();
        auto* editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor);
        auto* url = editor->findChild<QLineEdit*>(u"adImageUrl"_qs);
        const QString before = url->text();
        editor->uploadFile(path);
        QTRY_COMPARE(editor->findChild<QLabel*>(u"adUploadNote"_qs)->text(), note);
        // After a refused upload the URL is unchanged and the upload button is enabled again.
        QCOMPARE(url->text(), before);
        QVERIFY(editor->findChild<QPushButton*>(u"adUpload"_qs)->isEnabled());
    }

    // The server's own limit holds for a client that sends an oversized body anyway.
    void serverRefusesOversizedImages() {
        QNetworkAccessManager nam;
        MemorySecretStore secrets;
        QString token;
        LiveSession session(*_backend);
        QVERIFY(openAsAdmin(session, &token));
        // The service reads the admin token from the secret store under auth_token.
        secrets.values.insert(u"auth_token"_qs, token);
        AdminAdService service(&nam, _backend->baseUrl(), &secrets);
        std::optional<Result<QString>> got;
        // A zero-filled body one byte over kMaxImageBytes, with its first three bytes replaced by
        // an image header.
        QByteArray big(int(AdminAdService::kMaxImageBytes) + 1, '\0');
        big.replace(0, 3, "\xFF\xD8\xFF");
        service.uploadImage(big, nullptr, {}, [&](const Result<QString>& r) { got = r; });
        // A longer timeout, since the body is over the limit in size.
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000);
        QVERIFY(!got->ok());
        // The server answers 413 and closes before the body is read; Qt reports only the cut
        // connection, so the reader gets the transport's Chinese text.
        QCOMPARE(got->failure().message, u"网络异常，请稍后重试"_qs);
    }

    // Every admin ad endpoint with its method; the update and delete rows use id 1.
    void playersAreRefused_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("list") << QByteArray("GET") << u"/api/admin/ads"_qs;
        QTest::newRow("create") << QByteArray("POST") << u"/api/admin/ads"_qs;
        QTest::newRow("update") << QByteArray("PUT") << u"/api/admin/ads/1"_qs;
        QTest::newRow("delete") << QByteArray("DELETE") << u"/api/admin/ads/1"_qs;
    }
    void playersAreRefused() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        // adplayer is an ordinary user, not the admin started with the backend.
        const QString token = _backend->login(u"adplayer"_qs, u"secret123"_qs);
        QVERIFY(!token.isEmpty());
        // The same body goes with every method; each call must still answer 403 with the
        // permission error.
        const QJsonObject fields{{u"title"_qs, u"偷偷加的"_qs}, {u"image_url"_qs, u"/static/ads/partner.png"_qs}};
        const auto r = _backend->call(method, path, fields, token);
        QCOMPARE(r.status, 403);
        QCOMPARE(r.body.toObject().value(u"error"_qs).toString(), u"没有权限"_qs);
    }

    // The service must turn the 403 into a failure that carries the server's error text and the
    // status.
    void serviceReportsTheRefusal() {
        QNetworkAccessManager nam;
        MemorySecretStore secrets;
        secrets.values.insert(u"auth_token"_qs, _backend->login(u"adplayer"_qs, u"secret123"_qs));
        AdminAdService service(&nam, _backend->baseUrl(), &secrets);
        std::optional<Result<QList<AdminAd>>> got;
        service.list(nullptr, [&](const Result<QList<AdminAd>>& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(!got->ok());
        QCOMPARE(got->failure().message, u"没有权限"_qs);
        QCOMPARE(got->failure().status, 403);
    }
};

// QTEST_MAIN, because these tests show widgets.
QTEST_MAIN(TestAdAdminLive)
#include "tst_ad_admin_live.moc"
