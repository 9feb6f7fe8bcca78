/*
 * Tests the administrator's ad management dialog and its editor against a scripted backend behind
 * a logged-in main screen. Fixture routes an empty backend, serves three ad records, and serves
 * one thumbnail that loads and one that returns 404. It stores an admin token, then starts the
 * context and shows the window. open() clicks the user bar's button and waits for the first list
 * load. Each test then drives widgets found by object name and checks both what they show and the
 * requests the server recorded, using sent() to filter those by method and path prefix.
 */
#include "accounts/auth_provider.h"
#include "ads/ad_editor_dialog.h"
#include "ads/admin_ads_dialog.h"
#include "app/app_context.h"
#include "app/features.h"
#include "components/snackbar.h"
#include "components/toggle_switch.h"
#include "home/home_page.h"
#include "main_screen_fixture.h"
#include "scripted_http_server.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Only the administrator record carries isAdmin true; the player record has no such field.
const QString kAdmin = u"{\"id\":1,\"username\":\"root\",\"nickname\":\"管理员\",\"isAdmin\":true}"_qs;
const QString kPlayer = u"{\"id\":2,\"username\":\"amy\",\"nickname\":\"艾米\"}"_qs;

// Plain literals: moc reads "//" inside a raw string as a comment.
const QByteArray kTwoAds =
    "{\"ok\":true,\"data\":["
    "{\"id\":3,\"title\":\"春季推广·人工计划验证全平台同步上线，欢迎体验\",\"image_url\":\"/img/ok.png\","
    "\"link_url\":\"https://a.example/spring\",\"position\":\"left\",\"sort_order\":10,\"weight\":1,"
    "\"start_at\":\"2026-01-01 00:00:00\",\"end_at\":null,\"enabled\":1,\"view_count\":120,\"click_count\":7},"
    "{\"id\":4,\"title\":\"乙\",\"image_url\":\"/img/missing.png\",\"position\":\"top\","
    "\"end_at\":\"2026-12-31 23:59:59\",\"enabled\":0},"
    "{\"id\":5,\"title\":\"丙\",\"image_url\":\"\",\"position\":\"full\",\"enabled\":1}]}";

// A 160×40 solid-colour PNG built in memory. It is served as the thumbnail that loads, and it is
// written to disk for the upload test.
QByteArray pngBytes() {
    QImage img(160, 40, QImage::Format_RGB32);
    img.fill(QColor(0x19, 0x76, 0xD2));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

struct Fixture : MainScreenFixture {
    // All routes are set before start(), because the main screen asks for its data as soon as the
    // context is up.
    explicit Fixture(const QString& userJson = kAdmin, int width = 1280) : MainScreenFixture(userJson) {
        server.routeEmptyBackend();
        server.route("GET /api/admin/ads", ScriptedHttpServer::json(200, kTwoAds));
        server.route("GET /img/ok.png", ScriptedHttpServer::Reply{200, "image/png", pngBytes(), 0, {}});
        server.route("GET /img/missing.png", ScriptedHttpServer::json(404, R"({"ok":false})"));
        // Replaces the "t" token that the base constructor stored. It has to happen before
        // start(), because start() moves the stores into the context; the authorization check
        // later expects "Bearer admin-token".
        secrets->values.insert(u"auth_token"_qs, u"admin-token"_qs);
        start();
        show(width, 800);
    }

    QToolButton* adminButton() const { return home->findChild<QToolButton*>(u"adminAds"_qs); }

    // The way an administrator gets there: the user bar's button.
    AdminAdsDialog* open() {
        adminButton()->click();
        // findChild gives null when no dialog opened, as for a player. A list load that is still
        // running after 5 s also yields null.
        auto* d = window.findChild<AdminAdsDialog*>();
        if (d && !QTest::qWaitFor([d] { return !d->isLoading(); }, 5000))
            return nullptr;
        return d;
    }

    // Matches by prefix, so "/api/admin/ads" also catches "/api/admin/ads/4" and
    // "/api/admin/ads/upload".
    QList<ScriptedHttpServer::Request> sent(const QByteArray& method, const QByteArray& prefix) const {
        QList<ScriptedHttpServer::Request> out;
        for (const auto& r : server.requests())
            if (r.method == method && r.target.startsWith(prefix))
                out << r;
        return out;
    }
    // Thumbnails are fetched from /img, so only the list request is counted here.
    int listLoads() const { return int(sent("GET", "/api/admin/ads").size()); }
};

// Reads a plain table item if there is one, otherwise the first QLabel inside the cell widget.
// Returns an empty string when the cell has neither.
QString textAt(QTableWidget* t, int row, int col) {
    if (auto* item = t->item(row, col))
        return item->text();
    QWidget* w = t->cellWidget(row, col);
    auto* label = w ? w->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

QJsonObject jsonOf(const ScriptedHttpServer::Request& r) { return QJsonDocument::fromJson(r.body).object(); }

void shot(QWidget* w, const QString& name) {
    // Screenshots are saved only when the environment variable names a folder; otherwise shot()
    // does nothing.
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

class TestAdAdmin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The theme and registered features are set up once for every test in the class.
        Theme::apply(*qApp);
        registerFeatures();
    }

    void onlyAdministratorsOpenIt_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << kAdmin << true;
        QTest::newRow("player") << kPlayer << false;
    }
    void onlyAdministratorsOpenIt() {
        QFETCH(QString, user);
        QFETCH(bool, admin);
        Fixture f(user);
        // The user bar's button is visible only for the administrator.
        QCOMPARE(f.adminButton()->isVisible(), admin);
        // Even a click that reaches the hidden button opens nothing for a player.
        AdminAdsDialog* d = f.open();
        QCOMPARE(d != nullptr, admin);
        // A player triggers no list load at all; the administrator triggers exactly one.
        QCOMPARE(f.listLoads(), admin ? 1 : 0);
        if (admin)
            QCOMPARE(f.sent("GET", "/api/admin/ads").first().headers.value("authorization"), QByteArray("Bearer admin-token"));
    }

    void logoutClosesIt() {
        Fixture f;
        // QPointer becomes null once the dialog is destroyed, which is how the test sees that
        // logging out closed both windows.
        QPointer<AdminAdsDialog> d = f.open();
        QVERIFY(d && d->isVisible());
        d->findChild<QPushButton*>(u"adminAdsAdd"_qs)->click();
        QPointer<AdEditorDialog> editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor);
        f.ctx->auth()->logout();
        QTRY_VERIFY(!d);
        QVERIFY(!editor);
    }

    void tableShowsTheRecords() {
        Fixture f;
        AdminAdsDialog* d = f.open();
        QVERIFY(d);
        // The count label reflects all three records, including the disabled one.
        QCOMPARE(d->findChild<QLabel*>(u"adminAdsCount"_qs)->text(), u"共 3 条"_qs);
        QTableWidget* t = d->table();
        QVERIFY(t->isVisible());
        QCOMPARE(t->rowCount(), 3);
        // Position chips: known places translated, an unknown one shown as sent.
        QCOMPARE((QStringList{textAt(t, 0, 3), textAt(t, 1, 3), textAt(t, 2, 3)}), (QStringList{u"左"_qs, u"top"_qs, u"通栏"_qs}));
        QLabel* unknown = t->cellWidget(1, 3)->findChild<QLabel*>();
        QCOMPARE(Theme::role(unknown), Theme::Role::Badge);
        QCOMPARE(Theme::tone(unknown), Theme::Tone::None); // grey
        QCOMPARE(Theme::tone(t->cellWidget(0, 3)->findChild<QLabel*>()), Theme::Tone::Info);
        // Period: only an end time.
        QCOMPARE(textAt(t, 1, 6), u"不限\n→ 2026-12-31 23:59:59"_qs);
        QCOMPARE(textAt(t, 2, 6), u"永久"_qs);
        // The long title is cut to fit 140.
        const QString title = textAt(t, 0, 2);
        QVERIFY(title.endsWith(QChar(0x2026)));
        QVERIFY(t->cellWidget(0, 2)->findChild<QLabel*>()->fontMetrics().horizontalAdvance(title) <= 140);
        QCOMPARE((QStringList{textAt(t, 0, 7), textAt(t, 0, 8)}), (QStringList{u"120"_qs, u"7"_qs}));
        // Thumbnails: loaded from the backend, failed, and none.
        auto* thumb = t->cellWidget(0, 1)->findChild<QLabel*>();
        // Row 0's image loads, row 1's gets a 404 and shows the failure text, and row 2 has an
        // empty address. The label for the missing image keeps a fixed 60×30 size.
        QTRY_VERIFY(!thumb->pixmap().isNull());
        QTRY_COMPARE(textAt(t, 1, 1), u"加载失败"_qs);
        QCOMPARE(textAt(t, 2, 1), u"无图"_qs);
        QCOMPARE(t->cellWidget(2, 1)->findChild<QLabel*>()->size(), QSize(60, 30));
        // Switches follow `enabled`.
        QVERIFY(d->findChild<ToggleSwitch*>(u"adSwitch:3"_qs)->isChecked());
        QVERIFY(!d->findChild<ToggleSwitch*>(u"adSwitch:4"_qs)->isChecked());
    }

    void emptyListAndRetryAfterFailure() {
        Fixture f;
        // A 403 with an error message shows that message in the error label and hides the table.
        f.server.route("GET /api/admin/ads", ScriptedHttpServer::json(403, R"({"ok":false,"error":"没有权限"})"));
        AdminAdsDialog* d = f.open();
        QVERIFY(d);
        auto* error = d->findChild<QLabel*>(u"adminAdsError"_qs);
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), u"加载失败: 没有权限"_qs);
        QVERIFY(!d->table()->isVisible());
        f.server.route("GET /api/admin/ads", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        d->findChild<QPushButton*>(u"adminAdsRetry"_qs)->click();
        auto* empty = d->findChild<QLabel*>(u"adminAdsEmpty"_qs);
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->text(), u"暂无广告，点右上角「新增广告」开始"_qs);
        // Two loads: the refused one and the retry that returned an empty list.
        QCOMPARE(f.listLoads(), 2);
    }

    void switchSendsOnlyTheFlag() {
        Fixture f;
        AdminAdsDialog* d = f.open();
        QVERIFY(d);
        // Records how many public feed loads there are so far, because a switch change is expected
        // to refresh the strip too.
        const int feedLoads = int(f.sent("GET", "/api/ads").size());
        f.server.route("PUT /api/admin/ads/3", ScriptedHttpServer::json(200, R"({"ok":true})"));
        d->findChild<ToggleSwitch*>(u"adSwitch:3"_qs)->click();
        QTRY_COMPARE(f.sent("PUT", "/api/admin/ads/3").size(), 1);
        // Record 3 had enabled 1, so the click sends only enabled false, with no other fields.
        QCOMPARE(jsonOf(f.sent("PUT", "/api/admin/ads/3").first()), (QJsonObject{{u"enabled"_qs, false}}));
        QTRY_COMPARE(f.listLoads(), 2);                              // the table reloads
        QTRY_VERIFY(f.sent("GET", "/api/ads").size() > feedLoads); // and the strip follows

        // A refused switch goes back and says why.
        QTRY_VERIFY(!d->isLoading());
        f.server.route("PUT /api/admin/ads/4", ScriptedHttpServer::json(400, R"({"ok":false,"error":"广告不存在"})"));
        auto* sw = d->findChild<ToggleSwitch*>(u"adSwitch:4"_qs);
        sw->click();
        QTRY_VERIFY(Snackbar::current(d));
        QCOMPARE(Snackbar::current(d)->text(), u"切换失败: 广告不存在"_qs);
        // Record 4 was disabled, so the click asks for true. After the refusal the switch goes
        // back to unchecked and can still be clicked.
        QCOMPARE(jsonOf(f.sent("PUT", "/api/admin/ads/4").first()), (QJsonObject{{u"enabled"_qs, true}}));
        QVERIFY(!sw->isChecked());
        QVERIFY(sw->isEnabled());
    }

    void deleteAsksFirst() {
        Fixture f;
        AdminAdsDialog* d = f.open();
        QVERIFY(d);
        f.server.route("DELETE /api/admin/ads/4", ScriptedHttpServer::json(200, R"({"ok":true})"));
        // Clicks record 4's delete button and returns the confirmation box found by name, or null
        // if none opened.
        auto confirm = [&] {
            d->findChild<QPushButton*>(u"adDelete:4"_qs)->click();
            auto* box = d->findChild<QMessageBox*>(u"dialogConfirm"_qs);
            return box;
        };
        QMessageBox* box = confirm();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), u"确认删除"_qs);
        QCOMPARE(box->text(), u"删除广告「乙」？连同图片一起删除，无法恢复。"_qs);
        // Answering no closes the box and sends no DELETE.
        box->findChild<QPushButton*>(u"dialogConfirmNo"_qs)->click();
        QTRY_VERIFY(!d->findChild<QMessageBox*>(u"dialogConfirm"_qs));
        QVERIFY(f.sent("DELETE", "/api/admin/ads").isEmpty());

        box = confirm();
        QVERIFY(box);
        box->findChild<QPushButton*>(u"dialogConfirmYes"_qs)->click();
        // Answering yes sends exactly one DELETE for id 4, followed by a second list load.
        QTRY_COMPARE(f.sent("DELETE", "/api/admin/ads/4").size(), 1);
        QTRY_COMPARE(f.listLoads(), 2);
    }

    void editorCreatesAndEdits() {
        Fixture f;
        AdminAdsDialog* d = f.open();
        QVERIFY(d);
        d->findChild<QPushButton*>(u"adminAdsAdd"_qs)->click();
        auto* editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->windowTitle(), u"新增广告"_qs);
        // A new ad starts with sort order 100 and no image preview.
        QCOMPARE(editor->findChild<QLineEdit*>(u"adSortOrder"_qs)->text(), u"100"_qs);
        QCOMPARE(editor->findChild<QLabel*>(u"adPreview"_qs)->text(), u"无图"_qs);

        // A blank title sends nothing and marks the field.
        auto* save = editor->findChild<QPushButton*>(u"adEditorSave"_qs);
        // The image address is filled but the title is blank, so saving must stop at the title
        // check.
        editor->findChild<QLineEdit*>(u"adImageUrl"_qs)->setText(u"/img/ok.png"_qs);
        save->click();
        QCOMPARE(editor->findChild<QLabel*>(u"adTitleError"_qs)->text(), u"必填"_qs);
        QVERIFY(editor->findChild<QLabel*>(u"adTitleError"_qs)->isVisible());
        QVERIFY(!editor->isSaving());

        // A link the strip would not open is refused before sending.
        editor->findChild<QLineEdit*>(u"adTitle"_qs)->setText(u" 新品 "_qs);
        editor->findChild<QLineEdit*>(u"adLinkUrl"_qs)->setText(u"javascript:alert(1)"_qs);
        save->click();
        QVERIFY(editor->findChild<QLabel*>(u"adLinkUrlError"_qs)->isVisible());
        QTest::qWait(50);
        // The wait gives any stray request time to arrive before the test checks that none was
        // posted.
        QVERIFY(f.sent("POST", "/api/admin/ads").isEmpty());

        // The server's refusal shows under the form and the editor stays usable.
        editor->findChild<QLineEdit*>(u"adLinkUrl"_qs)->setText(QString());
        // The test expects this unparsable sort order to be posted as 100.
        editor->findChild<QLineEdit*>(u"adSortOrder"_qs)->setText(u"abc"_qs);
        editor->findChild<QAbstractButton*>(u"adPosition:right"_qs)->click();
        ScriptedHttpServer::Reply refused = ScriptedHttpServer::json(400, R"({"ok":false,"error":"生效结束时间必须晚于开始时间"})");
        // A 300 ms delay keeps the editor in its saving state long enough to check the button text
        // and the blocked Escape.
        refused.delayMs = 300;
        f.server.route("POST /api/admin/ads", refused);
        save->click();
        QVERIFY(editor->isSaving());
        QCOMPARE(save->text(), u"保存中..."_qs);
        QVERIFY(!editor->findChild<QPushButton*>(u"adEditorCancel"_qs)->isEnabled());
        QTest::keyClick(editor, Qt::Key_Escape); // no closing while the answer is pending
        QVERIFY(editor->isVisible());
        auto* error = editor->findChild<QLabel*>(u"adEditorError"_qs);
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), u"保存失败: 生效结束时间必须晚于开始时间"_qs);
        QVERIFY(!editor->isSaving());
        QVERIFY(save->isEnabled());
        const QJsonObject posted = jsonOf(f.sent("POST", "/api/admin/ads").last());
        QCOMPARE(posted.value(u"title"_qs).toString(), u"新品"_qs);
        QCOMPARE(posted.value(u"position"_qs).toString(), u"right"_qs);
        QCOMPARE(posted.value(u"sort_order"_qs), QJsonValue(100));
        // No end time was entered, so end_at goes out as null; enabled defaults to true.
        QVERIFY(posted.value(u"end_at"_qs).isNull());
        QCOMPARE(posted.value(u"enabled"_qs), QJsonValue(true));

        // Accepted: the editor closes and the list reloads.
        f.server.route("POST /api/admin/ads", ScriptedHttpServer::json(200, R"({"ok":true,"id":9})"));
        save->click();
        QTRY_VERIFY(!d->findChild<AdEditorDialog*>());
        QTRY_COMPARE(f.listLoads(), 2);
        QTRY_VERIFY(!d->isLoading());

        // Editing starts from the record and sends to its id.
        d->findChild<QPushButton*>(u"adEdit:4"_qs)->click();
        editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), u"编辑广告"_qs);
        // The editor is filled from record 4, whose image address gets a 404, so its preview shows
        // the failure text.
        QCOMPARE(editor->findChild<QLineEdit*>(u"adEndAt"_qs)->text(), u"2026-12-31 23:59:59"_qs);
        QTRY_COMPARE(editor->findChild<QLabel*>(u"adPreview"_qs)->text(), u"加载失败"_qs);
        // A whitespace-only end time is sent as null. The other fields keep record 4's values, so
        // enabled 0 goes out as false.
        editor->findChild<QLineEdit*>(u"adEndAt"_qs)->setText(u"  "_qs);
        f.server.route("PUT /api/admin/ads/4", ScriptedHttpServer::json(200, R"({"ok":true})"));
        editor->findChild<QPushButton*>(u"adEditorSave"_qs)->click();
        QTRY_COMPARE(f.sent("PUT", "/api/admin/ads/4").size(), 1);
        const QJsonObject put = jsonOf(f.sent("PUT", "/api/admin/ads/4").first());
        QVERIFY(put.value(u"end_at"_qs).isNull());
        QCOMPARE(put.value(u"title"_qs).toString(), u"乙"_qs);
        QCOMPARE(put.value(u"enabled"_qs), QJsonValue(false));
        QTRY_VERIFY(!d->findChild<AdEditorDialog*>());
        // Third list load: one from open, one after the create, one after this edit.
        QTRY_COMPARE(f.listLoads(), 3);
    }

    // The dialog shows the upload's course and takes the stored image's address; a refusal
    // leaves the address alone.
    void uploadFillsTheImageAddress() {
        Fixture f;
        // The stored address points back at this server's /img/ok.png, so the preview can really
        // load it.
        const QString stored = f.server.baseUrl() + u"/img/ok.png"_qs;
        ScriptedHttpServer::Reply ok = ScriptedHttpServer::json(200, "{\"ok\":true,\"url\":\"" + stored.toUtf8() + "\"}");
        // The delay keeps the upload pending long enough to check the busy button and note.
        ok.delayMs = 300;
        f.server.route("POST /api/admin/ads/upload", ok);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"banner.png"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pngBytes()) > 0);
        file.close();
        AdminAdsDialog* d = f.open();
        QVERIFY(d);
        d->findChild<QPushButton*>(u"adminAdsAdd"_qs)->click();
        auto* editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor);
        auto* button = editor->findChild<QPushButton*>(u"adUpload"_qs);
        auto* note = editor->findChild<QLabel*>(u"adUploadNote"_qs);
        auto* url = editor->findChild<QLineEdit*>(u"adImageUrl"_qs);
        auto* preview = editor->findChild<QLabel*>(u"adPreview"_qs);
        QVERIFY(!note->isVisible());

        editor->uploadFile(path);
        QVERIFY(editor->isUploading());
        QCOMPARE(button->text(), u"上传中..."_qs);
        QVERIFY(!button->isEnabled());
        QVERIFY(note->isVisible());
        QVERIFY(note->text().startsWith(u"上传中... "_qs));
        editor->findChild<QLineEdit*>(u"adTitle"_qs)->setText(u"新品"_qs);
        // Saving while the upload is pending is ignored, because the image address is not filled
        // yet.
        editor->findChild<QPushButton*>(u"adEditorSave"_qs)->click(); // the address is not there yet
        QVERIFY(!editor->isSaving());

        QTRY_COMPARE(note->text(), u"上传成功"_qs);
        QCOMPARE(url->text(), stored);
        QTRY_VERIFY(!preview->pixmap().isNull());
        QCOMPARE(button->text(), u"选择并上传图片"_qs);
        QVERIFY(button->isEnabled());
        // sent()'s prefix "/api/admin/ads" also matches the upload path, so equal counts mean no
        // ad was created.
        QVERIFY(f.sent("POST", "/api/admin/ads").size() == f.sent("POST", "/api/admin/ads/upload").size());

        // After a refused upload, the address and preview keep the earlier successful upload's
        // values.
        f.server.route("POST /api/admin/ads/upload", ScriptedHttpServer::json(415, R"({"ok":false,"error":"只支持 JPEG、PNG、GIF 或 WebP 图片"})"));
        editor->uploadFile(path);
        QTRY_COMPARE(note->text(), u"上传失败: 只支持 JPEG、PNG、GIF 或 WebP 图片"_qs);
        QCOMPARE(url->text(), stored);
        QVERIFY(!preview->pixmap().isNull());
        QVERIFY(button->isEnabled());
    }

    void screenshots_data() {
        // The three widths fall on both sides of the 1100 pixel threshold checked below.
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("1023") << 1023;
        QTest::newRow("1280") << 1280;
    }
    void screenshots() {
        QFETCH(int, width);
        Fixture f(kAdmin, width);
        AdminAdsDialog* d = f.open();
        QVERIFY(d);
        QTRY_VERIFY(!d->table()->cellWidget(0, 1)->findChild<QLabel*>()->pixmap().isNull());
        // Everything fits the window, and the table scrolls sideways when it does not fit.
        QVERIFY(d->width() <= width);
        // The table needs sideways scrolling exactly when the window is narrower than 1100 pixels.
        QCOMPARE(d->table()->horizontalScrollBar()->maximum() > 0, width < 1100);
        shot(d, u"admin-ads-%1"_qs.arg(width));
        d->findChild<QPushButton*>(u"adEdit:3"_qs)->click();
        auto* editor = d->findChild<AdEditorDialog*>();
        QVERIFY(editor);
        // The editor fits both its own 560 pixel limit and the window width.
        QVERIFY(editor->width() <= qMin(560, width));
        // Gives the editor 300 ms on screen before it is grabbed.
        QTest::qWait(300);
        shot(editor, u"ad-editor-%1"_qs.arg(width));
        shot(editor->findChild<QWidget*>(u"adEditorForm"_qs), u"ad-editor-form-%1"_qs.arg(width));
    }
};

QTEST_MAIN(TestAdAdmin)
#include "tst_ad_admin.moc"
