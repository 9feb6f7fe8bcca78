/*
 * Tests the administrator ad client and its editor model: listing with the stored bearer token,
 * mapping of every failed call to one message, the raw image upload with its progress texts, the
 * JSON bodies of create and update, form validation and display helpers. Fixture wires a network
 * manager, a scripted local HTTP server, an in-memory secret store seeded with a token, and the
 * service pointed at that server. Its run template turns a callback-style service call into a
 * returned Result by spinning the event loop for up to five seconds. The validation, body and
 * display tests build AdEditorForm or AdminAd directly and send nothing.
 */
#include "ads/ad_image_upload.h"
#include "ads/admin_ad.h"
#include "ads/admin_ad_service.h"
#include "memory_secret_store.h"
#include "scripted_http_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Plain literals: moc reads "//" inside a raw string as a comment.
const QByteArray kList =
    "{\"ok\":true,\"data\":["
    "{\"id\":3,\"title\":\"甲\",\"image_url\":\"/static/ads/a.png\",\"link_url\":\"https://a.example\","
    "\"position\":\"right\",\"sort_order\":5,\"weight\":2,\"start_at\":\"2026-01-01 00:00:00\",\"end_at\":null,"
    "\"enabled\":1,\"view_count\":9,\"click_count\":4,\"remark\":\"合同 A\",\"created_at\":\"x\",\"updated_at\":\"y\"},"
    "{\"id\":4,\"title\":\"乙\",\"enabled\":0,\"end_at\":\"2026-12-31 23:59:59\"},"
    "{\"id\":5,\"enabled\":true},"
    "{\"id\":6,\"enabled\":\"1\",\"position\":\"top\"}]}";

// Members are built in declaration order, so the server exists and has its base URL before the
// service is constructed from it.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    AdminAdService service{&nam, QUrl(server.baseUrl()), &secrets};

    // The token is inserted after the service exists; withoutTokenNoAuthorizationHeader clears it
    // after construction and expects no header, so the token is looked up when a request is made.
    Fixture() { secrets.values.insert(u"auth_token"_qs, u"tok-1"_qs); }

    template <typename T, typename Call>
    Result<T> run(Call call) {
        // Empty until the service calls back; the callback copies its result in.
        std::optional<Result<T>> got;
        call([&](const Result<T>& r) { got = r; });
        // qWaitFor keeps processing events until the answer arrives; after five seconds a Failure
        // with the text "no answer" is returned instead.
        if (!QTest::qWaitFor([&] { return got.has_value(); }, 5000))
            return Failure{{}, u"no answer"_qs, 0};
        return *got;
    }
    // Both wrappers pass a null context to the service.
    Result<QList<AdminAd>> list() {
        return run<QList<AdminAd>>([&](auto done) { service.list(nullptr, done); });
    }
    VoidResult remove(qint64 id) {
        return run<Unit>([&](auto done) { service.remove(id, nullptr, done); });
    }
    // Parses the body of the last request the server received.
    QJsonObject lastBody() const { return QJsonDocument::fromJson(server.requests().last().body).object(); }
};

// Every text has surrounding spaces, so the body test can check that they are trimmed.
AdEditorForm filledForm() {
    AdEditorForm f;
    f.title = u"  春季推广 "_qs;
    f.imageUrl = u" /static/ads/x.png "_qs;
    f.linkUrl = u" https://x.example/a "_qs;
    f.remark = u" 合同 7 "_qs;
    return f;
}

} // namespace

Q_DECLARE_METATYPE(ScriptedHttpServer::Reply)

class TestAdminAds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listReadsRecordsWithTheToken() {
        Fixture f;
        // The route answers with kList, four records of which only the first is complete.
        f.server.route("GET /api/admin/ads", ScriptedHttpServer::json(200, kList));
        const auto r = f.list();
        QVERIFY(r.ok());
        // The token from the secret store goes out as a bearer header.
        QCOMPARE(f.server.requests().last().headers.value("authorization"), QByteArray("Bearer tok-1"));
        const QList<AdminAd>& ads = r.value();
        QCOMPARE(ads.size(), 4);
        const AdminAd& a = ads[0];
        QCOMPARE(a.id, 3);
        QCOMPARE(a.imageUrl, u"/static/ads/a.png"_qs);
        QCOMPARE(a.linkUrl, u"https://a.example"_qs);
        QCOMPARE(a.position, u"right"_qs);
        QCOMPARE(a.sortOrder, 5);
        QCOMPARE(a.weight, 2);
        QCOMPARE(a.startAt, std::optional<QString>(u"2026-01-01 00:00:00"_qs));
        QVERIFY(!a.endAt); // null is no end
        QCOMPARE(a.viewCount, 9);
        QCOMPARE(a.clickCount, 4);
        QCOMPARE(a.remark, u"合同 A"_qs);
        // Only the number 1 is on: 0, missing, true and "1" are off.
        QCOMPARE((QList<bool>{ads[0].enabled, ads[1].enabled, ads[2].enabled, ads[3].enabled}),
                 (QList<bool>{true, false, false, false}));
        // Defaults of a sparse record.
        QCOMPARE(ads[2].position, u"left"_qs);
        // ads[2] has only id and enabled, so position left, sort order 100, weight 1 and an empty
        // title are the defaults.
        QCOMPARE(ads[2].sortOrder, 100);
        QCOMPARE(ads[2].weight, 1);
        QVERIFY(ads[2].title.isEmpty());
        QCOMPARE(ads[3].position, u"top"_qs); // shown as sent
    }

    void withoutTokenNoAuthorizationHeader() {
        Fixture f;
        // With no token stored, the request carries no authorization header at all.
        f.secrets.values.clear();
        f.server.route("GET /api/admin/ads", ScriptedHttpServer::json(401, R"({"ok":false,"error":"未登录或登录已过期"})"));
        const auto r = f.list();
        QVERIFY(!r.ok());
        QVERIFY(!f.server.requests().last().headers.contains("authorization"));
        // The message comes from the body's error field, even on a 401.
        QCOMPARE(r.failure().message, u"未登录或登录已过期"_qs);
    }

    // Every failed call, list included, carries the body's `error` or "请求失败": a failed list
    // must not look like "no ads".
    void failureMessages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("403 with error") << 403 << QByteArray("application/json")
                                        << QByteArray(R"({"ok":false,"error":"没有权限"})") << u"没有权限"_qs;
        QTest::newRow("400 field message") << 400 << QByteArray("application/json")
                                           << QByteArray(R"({"ok":false,"error":"字段 title 不能为空"})")
                                           << u"字段 title 不能为空"_qs;
        QTest::newRow("500 without error") << 500 << QByteArray("application/json") << QByteArray(R"({"ok":false})")
                                           << u"请求失败"_qs;
        QTest::newRow("502 html") << 502 << QByteArray("text/html") << QByteArray("<h1>Bad gateway</h1>") << u"请求失败"_qs;
        QTest::newRow("200 ok false") << 200 << QByteArray("application/json") << QByteArray(R"({"ok":false})")
                                      << u"请求失败"_qs;
        // "true" as a string is not success: only the JSON boolean counts.
        QTest::newRow("200 ok as text") << 200 << QByteArray("application/json") << QByteArray(R"({"ok":"true","data":[]})")
                                        << u"请求失败"_qs;
        // Valid JSON under a text/plain type is still a failure.
        QTest::newRow("200 json as text/plain") << 200 << QByteArray("text/plain") << QByteArray(R"({"ok":true,"data":[]})")
                                                << u"请求失败"_qs;
        // A non-string error is turned into its text, so 12 becomes "12".
        QTest::newRow("error not a string") << 409 << QByteArray("application/json") << QByteArray(R"({"ok":false,"error":12})")
                                            << u"12"_qs;
    }
    void failureMessages() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        // The default reply answers every route, so both the list and the delete below get the
        // same status and body.
        f.server.setDefault(ScriptedHttpServer::Reply{status, contentType, body, 0, {}});
        const auto listed = f.list();
        QVERIFY(!listed.ok());
        QCOMPARE(listed.failure().message, message);
        const auto removed = f.remove(9);
        QVERIFY(!removed.ok());
        QCOMPARE(removed.failure().message, message);
        // Removal sends DELETE to the ad's own path, /api/admin/ads/9 for id 9.
        QCOMPARE(f.server.requests().last().method, QByteArray("DELETE"));
        QCOMPARE(f.server.requests().last().target, QByteArray("/api/admin/ads/9"));
    }

    void transportFailureIsRequestFailed() {
        QNetworkAccessManager nam;
        MemorySecretStore secrets;
        // A port that refuses connections gives a transport failure, which gets the same "请求失败"
        // text as a server refusal.
        AdminAdService service(&nam, QUrl(u"http://127.0.0.1:%1"_qs.arg(ScriptedHttpServer::refusedPort())), &secrets);
        std::optional<Result<QList<AdminAd>>> got;
        service.list(nullptr, [&](const Result<QList<AdminAd>>& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(!got->ok());
        QCOMPARE(got->failure().message, u"请求失败"_qs);
    }

    // The chosen file's bytes go out unchanged with the session token; the editor's texts
    // follow the upload from start to end.
    void imageUploadSendsTheFileAsIs() {
        Fixture f;
        ScriptedHttpServer::Reply stored = ScriptedHttpServer::json(
            200, "{\"ok\":true,\"url\":\"http://h.example/static/ads/0123.png\",\"data\":{}}");
        // The answer is held back 300 ms, so progress can reach 100% while the upload still counts
        // as running.
        stored.delayMs = 300;
        f.server.route("POST /api/admin/ads/upload", stored);
        QTemporaryDir dir;
        // An 8-byte header followed by 300 × 1024 filler bytes, 307208 bytes in all.
        const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300 * 1024, 'x');
        const QString path = dir.filePath(u"banner.png"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();

        AdImageUpload upload(&f.service);
        QSignalSpy uploaded(&upload, &AdImageUpload::uploaded);
        // The idle button text, with no note, before anything is chosen.
        QCOMPARE(upload.buttonText(), u"选择并上传图片"_qs);
        QCOMPARE(upload.note(), QString());
        upload.start(path);
        // start switches to uploading at once, before any network work completes.
        QVERIFY(upload.isUploading());
        QCOMPARE(upload.buttonText(), u"上传中..."_qs);
        QVERIFY(upload.note().startsWith(u"上传中... "_qs));
        upload.start(path); // a second choice while one runs is ignored
        QTRY_COMPARE(upload.percent(), 100); // all bytes out while the answer is still delayed
        QVERIFY(upload.isUploading());
        QCOMPARE(upload.note(), u"上传中... 100%"_qs);
        // Done comes only after the delayed answer arrives.
        QTRY_COMPARE(upload.state(), AdImageUpload::State::Done);
        QCOMPARE(uploaded.count(), 1);
        // The uploaded signal fires exactly once, carrying the address from the reply.
        QCOMPARE(uploaded.first().first().toString(), u"http://h.example/static/ads/0123.png"_qs);
        QCOMPARE(upload.note(), u"上传成功"_qs);
        QCOMPARE(upload.buttonText(), u"选择并上传图片"_qs);

        // Exactly one request reached the server, so the second start sent nothing.
        QCOMPARE(f.server.requests().size(), 1);
        const auto& r = f.server.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/api/admin/ads/upload"));
        // The body is the file byte for byte, sent as octet-stream rather than a form.
        QCOMPARE(r.body, bytes);
        QCOMPARE(r.headers.value("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/octet-stream"));
    }

    void imageUploadFailures_data() {
        QTest::addColumn<qint64>("size"); // -1: no such file
        QTest::addColumn<ScriptedHttpServer::Reply>("reply");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("note");
        // Builds a JSON refusal with the given status and error text.
        const auto refusal = [](int status, const QByteArray& error) {
            return ScriptedHttpServer::json(status, "{\"ok\":false,\"error\":\"" + error + "\"}");
        };
        QTest::newRow("not an image") << qint64(64) << refusal(415, "只支持 JPEG、PNG、GIF 或 WebP 图片") << true
                                      << u"上传失败: 只支持 JPEG、PNG、GIF 或 WebP 图片"_qs;
        QTest::newRow("not an administrator") << qint64(64) << refusal(403, "没有权限") << true << u"上传失败: 没有权限"_qs;
        QTest::newRow("refused without reason") << qint64(64) << ScriptedHttpServer::json(500, "{\"ok\":false}") << true
                                                << u"上传失败: 请求失败"_qs;
        QTest::newRow("stored without address") << qint64(64) << ScriptedHttpServer::json(200, "{\"ok\":true}") << true
                                                << u"上传失败: 服务器没有返回图片地址"_qs;
        QTest::newRow("connection closed") << qint64(64)
                                           << ScriptedHttpServer::Reply{0, {}, {}, 0, ScriptedHttpServer::Reply::Mode::Close}
                                           << true << u"上传失败: 网络异常，请稍后重试"_qs;
        // One byte over the limit is refused before sending; the 413 route is never reached, and
        // the note still reads like the server's text.
        QTest::newRow("just over 5 MB") << AdminAdService::kMaxImageBytes + 1 << refusal(413, "图片不能超过 5 MB") << false
                                        << u"上传失败: 图片不能超过 5 MB"_qs;
        // No file is written, so reading fails before any request.
        QTest::newRow("no such file") << qint64(-1) << ScriptedHttpServer::json(200, "{}") << false
                                      << u"上传失败: 无法读取所选文件"_qs;
    }
    void imageUploadFailures() {
        QFETCH(qint64, size);
        QFETCH(ScriptedHttpServer::Reply, reply);
        QFETCH(bool, sent);
        QFETCH(QString, note);
        Fixture f;
        f.server.route("POST /api/admin/ads/upload", reply);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"picked.png"_qs);
        if (size >= 0) {
            QFile file(path);
            // resize creates the file and extends it to the given length.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        }
        AdImageUpload upload(&f.service);
        QSignalSpy uploaded(&upload, &AdImageUpload::uploaded);
        upload.start(path);
        // Every row ends in Failed, with the idle button text back and no uploaded signal.
        QTRY_COMPARE(upload.state(), AdImageUpload::State::Failed);
        QCOMPARE(upload.note(), note);
        QCOMPARE(upload.buttonText(), u"选择并上传图片"_qs);
        QCOMPARE(uploaded.count(), 0);
        // Qt sends again once when the connection closes without an answer.
        QCOMPARE(!f.server.requests().isEmpty(), sent);
    }

    void createAndUpdateSendJson() {
        Fixture f;
        f.server.route("POST /api/admin/ads", ScriptedHttpServer::json(200, R"({"ok":true,"id":42,"data":{}})"));
        f.server.route("PUT /api/admin/ads/42", ScriptedHttpServer::json(200, R"({"ok":true,"data":{}})"));
        AdEditorForm form = filledForm();
        // "abc" does not parse, so the body falls back to sort order 100.
        form.sortOrder = u"abc"_qs;
        const auto created = f.run<qint64>([&](auto done) { f.service.create(form.body(), nullptr, done); });
        QVERIFY(created.ok());
        // The new id is read from the top-level id field of the answer.
        QCOMPARE(created.value(), 42);
        const auto& post = f.server.requests().last();
        QCOMPARE(post.headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(post.headers.value("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(f.lastBody().value(u"sort_order"_qs), QJsonValue(100));
        // The form's end time is blank, so end_at is sent as JSON null.
        QVERIFY(f.lastBody().value(u"end_at"_qs).isNull());

        // The table's switch sends only the flag.
        const auto updated = f.run<Unit>([&](auto done) {
            // An update sends only the fields it is given.
            f.service.update(42, {{u"enabled"_qs, false}}, nullptr, done);
        });
        QVERIFY(updated.ok());
        QCOMPARE(f.server.requests().last().method, QByteArray("PUT"));
        QCOMPARE(f.server.requests().last().headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
        // The whole body is exactly that one field.
        QCOMPARE(f.lastBody(), (QJsonObject{{u"enabled"_qs, false}}));
    }

    void createWithoutIdGivesZero() {
        Fixture f;
        // With no id in the answer, create still succeeds and yields 0.
        f.server.route("POST /api/admin/ads", ScriptedHttpServer::json(200, R"({"ok":true})"));
        const auto created = f.run<qint64>([&](auto done) { f.service.create(filledForm().body(), nullptr, done); });
        QVERIFY(created.ok());
        QCOMPARE(created.value(), 0);
    }

    void requestBody_data() {
        QTest::addColumn<QString>("sortOrder");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<QString>("endAt");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QJsonValue>("sortSent");
        QTest::addColumn<QJsonValue>("weightSent");
        QTest::addColumn<QJsonValue>("startSent");
        QTest::addColumn<QJsonValue>("endSent");
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("defaults") << u"100"_qs << u"1"_qs << QString() << QString() << true << QJsonValue(100)
                                  << QJsonValue(1) << null << null;
        // "1.5" is not a whole number, so weight falls back to 1 as an unparsable sort order falls
        // back to 100.
        QTest::newRow("unparsable numbers") << u"abc"_qs << u"1.5"_qs << QString() << QString() << true
                                            << QJsonValue(100) << QJsonValue(1) << null << null;
        // Blank or all-space numbers take the same defaults.
        QTest::newRow("blank numbers") << u""_qs << u"  "_qs << QString() << QString() << false << QJsonValue(100)
                                       << QJsonValue(1) << null << null;
        // Numbers are trimmed before parsing, so " -5 " gives -5 and " 30" gives 30.
        QTest::newRow("padded numbers") << u" -5 "_qs << u" 30"_qs << QString() << QString() << false << QJsonValue(-5)
                                        << QJsonValue(30) << null << null;
        QTest::newRow("times trimmed") << u"1"_qs << u"1"_qs << u" 2026-05-01 08:00:00 "_qs << u"2026-06-01 00:00:00"_qs
                                       << true << QJsonValue(1) << QJsonValue(1)
                                       << QJsonValue(u"2026-05-01 08:00:00"_qs) << QJsonValue(u"2026-06-01 00:00:00"_qs);
        // A blank end alone is null while the start is still sent.
        QTest::newRow("blank end only") << u"1"_qs << u"1"_qs << u"2026-05-01 08:00:00"_qs << u"   "_qs << true
                                        << QJsonValue(1) << QJsonValue(1) << QJsonValue(u"2026-05-01 08:00:00"_qs) << null;
    }
    void requestBody() {
        QFETCH(QString, sortOrder);
        QFETCH(QString, weight);
        QFETCH(QString, startAt);
        QFETCH(QString, endAt);
        QFETCH(bool, enabled);
        AdEditorForm f = filledForm();
        f.position = u"full"_qs;
        f.sortOrder = sortOrder;
        f.weight = weight;
        f.startAt = startAt;
        f.endAt = endAt;
        f.enabled = enabled;
        const QJsonObject body = f.body();
        // Ten keys: title, image_url, link_url, remark, position, enabled, sort_order, weight,
        // start_at and end_at, so no other field leaks in.
        QCOMPARE(body.keys().size(), 10);
        QCOMPARE(body.value(u"title"_qs), QJsonValue(u"春季推广"_qs));
        QCOMPARE(body.value(u"image_url"_qs), QJsonValue(u"/static/ads/x.png"_qs));
        QCOMPARE(body.value(u"link_url"_qs), QJsonValue(u"https://x.example/a"_qs));
        QCOMPARE(body.value(u"remark"_qs), QJsonValue(u"合同 7"_qs));
        QCOMPARE(body.value(u"position"_qs), QJsonValue(u"full"_qs));
        QCOMPARE(body.value(u"enabled"_qs), QJsonValue(enabled)); // a boolean, not 1/0
        QTEST(body.value(u"sort_order"_qs), "sortSent");
        QTEST(body.value(u"weight"_qs), "weightSent");
        QTEST(body.value(u"start_at"_qs), "startSent");
        QTEST(body.value(u"end_at"_qs), "endSent");
    }

    void validation_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("imageUrl");
        QTest::addColumn<QString>("linkUrl");
        QTest::addColumn<QStringList>("errors"); // title, image, link
        // Required-field and link messages; an empty string in a row means that field has no
        // error.
        const QString req = u"必填"_qs;
        const QString link = u"只支持 http、https 或 mailto 链接"_qs;
        QTest::newRow("complete") << u"甲"_qs << u"/a.png"_qs << u"https://a.example"_qs << QStringList{{}, {}, {}};
        // An empty link is not an error; only a title or image that trims to nothing fails as
        // required.
        QTest::newRow("blank title") << u"   "_qs << u"/a.png"_qs << QString() << QStringList{req, {}, {}};
        QTest::newRow("blank image") << u"甲"_qs << u" "_qs << QString() << QStringList{{}, req, {}};
        QTest::newRow("mailto link") << u"甲"_qs << u"/a.png"_qs << u"mailto:ads@example.com"_qs << QStringList{{}, {}, {}};
        // Anything other than http, https or mailto is refused, as is http with no host or a link
        // with no scheme.
        QTest::newRow("script link") << u"甲"_qs << u"/a.png"_qs << u"javascript:alert(1)"_qs << QStringList{{}, {}, link};
        QTest::newRow("file link") << u"甲"_qs << u"/a.png"_qs << u"file:///etc/passwd"_qs << QStringList{{}, {}, link};
        QTest::newRow("no scheme") << u"甲"_qs << u"/a.png"_qs << u"www.example.com"_qs << QStringList{{}, {}, link};
        QTest::newRow("http without host") << u"甲"_qs << u"/a.png"_qs << u"http:///x"_qs << QStringList{{}, {}, link};
    }
    void validation() {
        QFETCH(QString, title);
        QFETCH(QString, imageUrl);
        QFETCH(QString, linkUrl);
        QFETCH(QStringList, errors);
        AdEditorForm f;
        f.title = title;
        f.imageUrl = imageUrl;
        f.linkUrl = linkUrl;
        const AdEditorForm::Errors e = f.validate();
        QCOMPARE((QStringList{e.title, e.imageUrl, e.linkUrl}), errors);
        // any() is true exactly when at least one of the three messages is non-empty.
        QCOMPARE(e.any(), (errors != QStringList{{}, {}, {}}));
    }

    void shownTexts_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("period");
        // With neither time the period reads 永久; one missing side reads 不限, and the two sides are
        // joined by a newline and an arrow.
        QTest::newRow("neither") << QString() << QString() << u"永久"_qs;
        QTest::newRow("end only") << QString() << u"2026-12-31 23:59:59"_qs << u"不限\n→ 2026-12-31 23:59:59"_qs;
        QTest::newRow("start only") << u"2026-01-01 00:00:00"_qs << QString() << u"2026-01-01 00:00:00\n→ 不限"_qs;
        QTest::newRow("both") << u"2026-01-01 00:00:00"_qs << u"2026-02-01 00:00:00"_qs
                              << u"2026-01-01 00:00:00\n→ 2026-02-01 00:00:00"_qs;
    }
    void shownTexts() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        AdminAd a;
        // An empty cell leaves the optional unset, which is how a missing time is stored.
        if (!start.isEmpty())
            a.startAt = start;
        if (!end.isEmpty())
            a.endAt = end;
        QTEST(a.periodText(), "period");
    }

    void positionsAndImages() {
        using Tone = AdminAd::Tone;
        auto tone = [](const QString& p) { return int(AdminAd::positionTone(p)); };
        // An unknown position is labelled with its own text and gets the grey tone.
        QCOMPARE((QStringList{AdminAd::positionLabel(u"left"_qs), AdminAd::positionLabel(u"right"_qs),
                              AdminAd::positionLabel(u"full"_qs), AdminAd::positionLabel(u"top"_qs)}),
                 (QStringList{u"左"_qs, u"右"_qs, u"通栏"_qs, u"top"_qs}));
        QCOMPARE((QList<int>{tone(u"left"_qs), tone(u"right"_qs), tone(u"full"_qs), tone(u"top"_qs)}),
                 (QList<int>{int(Tone::Blue), int(Tone::Green), int(Tone::Orange), int(Tone::Grey)}));
        const QUrl base(u"http://api.example:8787/"_qs);
        // With base path "/", a path with or without a leading slash lands at the base's root; an
        // absolute URL is kept and an empty one stays empty.
        QCOMPARE(AdminAd::resolveImageUrl(u"/static/ads/a.png"_qs, base), u"http://api.example:8787/static/ads/a.png"_qs);
        QCOMPARE(AdminAd::resolveImageUrl(u"img/b.png"_qs, base), u"http://api.example:8787/img/b.png"_qs);
        QCOMPARE(AdminAd::resolveImageUrl(u"https://cdn.example/c.png"_qs, base), u"https://cdn.example/c.png"_qs);
        QCOMPARE(AdminAd::resolveImageUrl(QString(), base), QString());

        // The editor starts from the stored ad; a place it cannot offer falls back to the default.
        AdminAd stored;
        stored.id = 8;
        stored.position = u"top"_qs;
        stored.endAt = u"2026-12-31 23:59:59"_qs;
        // "top" is not a place the editor offers, so the form falls back to left; the end time is
        // copied as stored.
        const AdEditorForm form = AdEditorForm::from(stored);
        QCOMPARE(form.position, u"left"_qs);
        QCOMPARE(form.endAt, u"2026-12-31 23:59:59"_qs);
        // A form made from a stored ad (id 8) gets the edit title, and a default form gets the add
        // title.
        QCOMPARE(form.dialogTitle(), u"编辑广告"_qs);
        QCOMPARE(AdEditorForm{}.dialogTitle(), u"新增广告"_qs);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a core application without widgets; the network and
// signal spies need only its event loop.
QTEST_GUILESS_MAIN(TestAdminAds)
#include "tst_admin_ads.moc"
