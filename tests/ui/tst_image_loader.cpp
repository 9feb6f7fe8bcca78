/*
 * Checks how the image loader sets up its network and enforces its size cap. One test builds an
 * app context and confirms that only the image loader's network manager has a disk cache, and that
 * an API reply fetched through the services' manager leaves no entry in it. The other serves a
 * PNG, optionally padded with zero bytes, and expects a null pixmap once the reply exceeds the
 * loader's byte cap.
 */
#include "app/app_context.h"
#include "memory_secret_store.h"
#include "platform/image_loader.h"
#include "scripted_http_server.h"
#include "test_stores.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QTest>

namespace {

// Encodes an 8x8 red image as PNG bytes, small enough to load under the 2000 byte cap set below.
QByteArray png() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

class TestImageLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void apiResponsesNeverReachTheImageCache() {
        ScriptedHttpServer server;
        server.routeEmptyBackend();
        TestStores dir;
        AppSettings s = AppSettings::fromBuild();
        s.apiBaseUrl = QUrl(server.baseUrl());
        AppContext ctx(s, {dir.makePreferences(), std::make_unique<MemorySecretStore>(), std::make_unique<SystemClock>()});
        ImageLoader* images = ctx.imageLoader();
        QVERIFY(images->network()->cache());
        // The services' network manager has no disk cache at all.
        QVERIFY(!ctx.network()->cache());
        QNetworkReply* reply = ctx.network()->get(QNetworkRequest(QUrl(server.baseUrl() + u"/api/plans"_qs)));
        QTRY_VERIFY(reply->isFinished());
        reply->deleteLater();
        auto* cache = qobject_cast<QNetworkDiskCache*>(images->network()->cache());
        QVERIFY(cache);
        // Invalid metadata means the cache holds nothing for that URL.
        QVERIFY(!cache->metaData(QUrl(server.baseUrl() + u"/api/plans"_qs)).isValid());
    }

    void oversizedImageIsAFailure_data() {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("loads");
        QTest::newRow("small image") << 0 << true;
        // 5000 padding bytes push the reply past the 2000 byte cap.
        QTest::newRow("above the cap") << 5000 << false;
    }
    void oversizedImageIsAFailure() {
        QFETCH(int, padding);
        QFETCH(bool, loads);
        ScriptedHttpServer server;
        server.route("GET /a.png", ScriptedHttpServer::Reply{200, "image/png", png() + QByteArray(padding, '\0')});
        QTemporaryDir cacheDir;
        ImageLoader loader(cacheDir.path());
        loader.setMaxBytes(2000);
        // The optional tells "callback not yet called" apart from a delivered null pixmap.
        std::optional<QPixmap> got;
        loader.load(QUrl(server.baseUrl() + u"/a.png"_qs), this, [&](const QPixmap& pm) { got = pm; });
        QTRY_VERIFY(got.has_value());
        QCOMPARE(!got->isNull(), loads);
    }
};

QTEST_MAIN(TestImageLoader)
#include "tst_image_loader.moc"
