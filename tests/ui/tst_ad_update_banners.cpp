/*
 * Exercises the advertising strip, its carousel slots and the update banner as real widgets,
 * driven against a scripted local HTTP server. AdBanner splits a left and a right item list into
 * one or two AdSlot carousels, depending on window size. Clicking a slot reports to AdService
 * before a link opens. VersionService feeds UpdateBanner, which remembers dismissals in test
 * preferences. Link launches are captured by installing a recording opener with setLinkOpener, and
 * each test that installs one clears it again at its end.
 */
#include "ads/ad_banner.h"
#include "ads/ad_service.h"
#include "platform/image_loader.h"
#include "platform/open_link.h"
#include "scripted_http_server.h"
#include "test_stores.h"
#include "theme/theme.h"
#include "updates/update_banner.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds n items whose link ends in the index and whose title is prefix plus the index; for
// example, items(2, left) gives titles prefix0 and prefix1. The image and the fourth field stay
// default-constructed; clickFlow fills that field with the number used in the click report path.
QList<AdBannerItem> items(int n, const QString& prefix = u"广告"_qs) {
    QList<AdBannerItem> out;
    for (int i = 0; i < n; ++i)
        out << AdBannerItem{{}, u"https://ad.example/%1"_qs.arg(i), prefix + QString::number(i), {}};
    return out;
}

// Saves a grab of w as name.png into the directory named by the environment variable; when the
// variable is unset the call does nothing, so tests can call it unconditionally.
void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

class TestAdUpdateBanners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Applies the application theme once before the first test; later pixel checks compare against
    // Theme colours.
    void initTestCase() { Theme::apply(*qApp); }

    // Each row pairs a window size with the height heightFor must return and the number of slots.
    // The same width gives a lower strip in a short window: width 1280 gives 160 at height 900 but
    // 64 at height 800.
    void stripHeights_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("slots");
        QTest::newRow("1000") << 1000 << 1000 << 125 << 2;
        QTest::newRow("899") << 899 << 1000 << 224 << 1;
        QTest::newRow("200") << 200 << 1000 << 60 << 1;
        // Short windows keep the work area: the strip stays low.
        QTest::newRow("1280x800") << 1280 << 800 << 64 << 2;
        QTest::newRow("899x700") << 899 << 700 << 64 << 1;
        QTest::newRow("1280x900") << 1280 << 900 << 160 << 2;
    }
    // Checks the static height first, then lays the banner out in a real window, with a stretch
    // below it so the banner keeps its own height instead of filling the window.
    void stripHeights() {
        QFETCH(int, width);
        QFETCH(int, windowHeight);
        QFETCH(int, height);
        QFETCH(int, slots);
        QCOMPARE(AdBanner::heightFor(width, windowHeight), height);
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        auto* banner = new AdBanner(nullptr, nullptr, &window);
        banner->setItems(items(2, u"左"_qs), items(1, u"右"_qs));
        lay->addWidget(banner);
        lay->addStretch();
        window.resize(width, windowHeight);
        window.show();
        QCoreApplication::processEvents();
        // In every row the laid-out banner is 8 pixels taller than the value heightFor returns.
        QCOMPARE(banner->height(), height + 8);
        const auto s = banner->slots_();
        QCOMPARE(s.size(), slots);
        // A single slot must still carry all three items, with none dropped.
        if (slots == 1) {
            QCOMPARE(s[0]->items().size(), 3); // left items, then right items
            QCOMPARE(s[0]->items().last().title, u"右0"_qs);
        }
        shot(&window, u"adstrip-%1"_qs.arg(width));
    }

    // Auto-advance and page dots exist only with two or more items. next and previous wrap around
    // the item count, and a held mouse button pauses advancing until it is released.
    void advanceAndDots() {
        AdSlot one(items(1), nullptr, nullptr);
        QVERIFY(!one.autoAdvancing());
        QVERIFY(!one.showsDots());
        AdSlot two(items(2), nullptr, nullptr);
        two.resize(400, 100);
        two.show();
        QVERIFY(two.autoAdvancing());
        QVERIFY(two.showsDots());
        two.next();
        two.next(); // wraps around
        QCOMPARE(two.currentIndex(), 0);
        two.previous();
        QCOMPARE(two.currentIndex(), 1);
        QTest::mousePress(&two, Qt::LeftButton, {}, QPoint(200, 50));
        QVERIFY(!two.autoAdvancing()); // held: paused
        QTest::mouseRelease(&two, Qt::LeftButton, {}, QPoint(200, 50));
        QVERIFY(two.autoAdvancing());
        // An empty slot is still painted, and a pixel near its left edge must match this fixed
        // colour.
        AdSlot none({}, nullptr, nullptr);
        none.resize(300, 80);
        const QImage img = none.grab().toImage();
        QCOMPARE(img.pixelColor(10, 40), QColor(0xC8, 0x28, 0x1A));
    }

    // Pages are drawn once per size: an image that arrives later, or a new size, must
    // replace what was drawn, and the corners stay in the page colour around the slide.
    void drawnPagesFollowImageAndSize() {
        // Encodes a solid 40x20 picture as PNG, so the served image's colour is known wherever the
        // slot scales it.
        const QColor blue(0x12, 0x34, 0xEE);
        QByteArray png;
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(blue);
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        ScriptedHttpServer server;
        // Serves the PNG from the scripted server, so the slot receives it asynchronously through
        // ImageLoader.
        server.route("GET /ad.png", ScriptedHttpServer::Reply{200, "image/png", png, 300, {}});
        ImageLoader images{QString()};
        AdSlot slot({{server.baseUrl() + u"/ad.png"_qs, {}, u"图"_qs, {}}}, &images, nullptr);
        slot.resize(300, 80);
        slot.show();
        // QTRY_COMPARE grabs repeatedly until the loaded image replaces the earlier drawing, or
        // the default timeout passes.
        QVERIFY(slot.grab().toImage().pixelColor(150, 40) != blue); // still loading
        QTRY_COMPARE(slot.grab().toImage().pixelColor(150, 40), blue);
        // After the resize, the drawn page must be rebuilt at 600x120, while the outermost corner
        // pixels keep the page background.
        slot.resize(600, 120);
        const QImage wide = slot.grab().toImage();
        QCOMPARE(wide.pixelColor(590, 110), blue); // beyond the old size both ways
        QCOMPARE(wide.pixelColor(0, 0), Theme::pageBackground);
        QCOMPARE(wide.pixelColor(599, 119), Theme::pageBackground);
    }

    // Each click reports to AdService first and opens the tracked link from the reply. It falls
    // back to the item's own link when the report takes too long: the report for id 5 answers
    // after 2500 ms, so the fallback must fire between 1400 and 2400 ms.
    void clickFlow() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        ScriptedHttpServer::Reply slow = ScriptedHttpServer::json(200, "{\"ok\":true,\"linkUrl\":\"https://tracked.example\"}");
        slow.delayMs = 2500;
        server.route("POST /api/ads/5/click", slow);
        server.route("POST /api/ads/6/click", ScriptedHttpServer::json(200, "{\"ok\":true,\"linkUrl\":\"https://tracked.example\"}"));
        AdService service(&nam, QUrl(server.baseUrl()), QUrl(server.baseUrl()));
        QList<AdBannerItem> list{{{}, u"https://own.example"_qs, u"慢"_qs, 5}, {{}, u"https://own.example"_qs, u"快"_qs, 6},
                                 {{}, QString(), u"无链接"_qs, {}}};
        AdSlot slot(list, nullptr, &service);
        QStringList launched;
        // Installs a recorder as the link opener, so the test sees every launched URL and nothing
        // actually opens.
        setLinkOpener([&](const QUrl& u) {
            launched << u.toString();
            return true;
        });
        QElapsedTimer t;
        t.start();
        std::optional<QString> opened;
        // activate hands the link it decided on to the callback; QTRY waits because that decision
        // waits on the report.
        slot.activate(0, [&](const QString& l) { opened = l; });
        QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), 3000);
        QCOMPARE(*opened, u"https://own.example"_qs); // the report was too slow
        QVERIFY(t.elapsed() >= 1400 && t.elapsed() < 2400);
        opened.reset();
        slot.activate(1, [&](const QString& l) { opened = l; });
        QTRY_VERIFY(opened.has_value());
        QCOMPARE(*opened, u"https://tracked.example"_qs);
        opened.reset();
        // An item without a link still calls back, synchronously and with an empty string, and
        // launches nothing.
        slot.activate(2, [&](const QString& l) { opened = l; });
        QVERIFY(opened.has_value());
        QVERIFY(opened->isEmpty());
        // Each link was launched exactly once, in click order.
        QCOMPARE(launched, (QStringList{u"https://own.example"_qs, u"https://tracked.example"_qs}));
        QTest::qWait(1200); // the late answer of the slow report changes nothing
        QCOMPARE(launched.size(), 2);
        // Clears the recorder, whose captured list goes out of scope when this function returns.
        setLinkOpener({});
    }

    // The strip rebuilds on every ad refresh; a click waiting for its report must still open.
    void pendingClickSurvivesRebuild_data() {
        // Each row sets how long the click report takes and which link must open as a result.
        QTest::addColumn<int>("reportDelayMs");
        QTest::addColumn<QString>("link");
        QTest::newRow("report answers") << 300 << u"https://tracked.example"_qs;
        QTest::newRow("report too slow") << 2500 << u"https://own.example"_qs;
    }
    // Clicks the only slot and waits until the report reaches the server, then replaces the items
    // so the banner rebuilds and deletes the clicked slot. The link must still open: the tracked
    // one when the report answers in 300 ms, the item's own otherwise.
    void pendingClickSurvivesRebuild() {
        QFETCH(int, reportDelayMs);
        QFETCH(QString, link);
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        ScriptedHttpServer::Reply report = ScriptedHttpServer::json(200, "{\"ok\":true,\"linkUrl\":\"https://tracked.example\"}");
        report.delayMs = reportDelayMs;
        server.route("POST /api/ads/5/click", report);
        AdService service(&nam, QUrl(server.baseUrl()), QUrl(server.baseUrl()));
        QStringList launched;
        setLinkOpener([&](const QUrl& u) {
            launched << u.toString();
            return true;
        });
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        auto* banner = new AdBanner(nullptr, &service, &window);
        banner->setItems({{{}, u"https://own.example"_qs, u"广告"_qs, 5}}, {});
        lay->addWidget(banner);
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // value(0) returns null instead of asserting when the banner built no slot, so QVERIFY
        // fails cleanly.
        AdSlot* clicked = banner->slots_().value(0);
        QVERIFY(clicked);
        // QPointer becomes null when the slot is destroyed, which proves the rebuild deleted it.
        QPointer<AdSlot> guard(clicked);
        QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
        QTRY_COMPARE(server.requests().size(), 1); // the report is on its way
        banner->setItems(items(2), {});
        QTRY_VERIFY(guard.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(launched, QStringList{link}, 3000);
        setLinkOpener({});
    }

    // The banner is 40 pixels high while it offers a version newer than the running 1.0.5, and 0
    // once dismissed. The dismissed version is stored in preferences, so a later banner over the
    // same preferences hides that version but shows a newer one.
    void updateBannerDismissal() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        // Re-routes the version feed to announce the given version with a 7.26 MB download; the
        // banner text rounds this to 7.3.
        auto feed = [&](const char* version) {
            server.route("GET /downloads/version.json",
                         ScriptedHttpServer::json(200, QByteArray("{\"windows\":{\"version\":\"") + version +
                                                           "\",\"url\":\"https://dl.example/o.exe\",\"size_mb\":7.26},"
                                                           "\"release_notes\":\"修复若干问题\"}"));
        };
        TestStores stores;
        auto prefs = stores.makePreferences();
        // The service compares the feed against running version 1.0.5 under the windows platform
        // key.
        VersionService service(&nam, QUrl(server.baseUrl() + u"/downloads/version.json"_qs), u"1.0.5"_qs, u"windows"_qs);
        feed("1.0.6");
        {
            QWidget window;
            auto* lay = new QVBoxLayout(&window);
            auto* banner = new UpdateBanner(&service, prefs.get(), &window);
            lay->addWidget(banner);
            lay->addStretch();
            window.resize(900, 200);
            window.show();
            banner->check();
            QTRY_COMPARE(banner->height(), 40);
            QCOMPARE(UpdateBanner::text(*banner->result()), u"发现新版本 1.0.6（Windows 版 · 7.3 MB）：修复若干问题"_qs);
            shot(&window, u"update-banner"_qs);
            QStringList launched;
            setLinkOpener([&](const QUrl& u) {
                launched << u.toString();
                return true;
            });
            // The update button opens the feed's download URL through the link opener.
            window.findChild<QPushButton*>(u"updateNow"_qs)->click();
            // Cleared right after the click, because the recorder captures a list local to this
            // block.
            setLinkOpener({});
            QCOMPARE(launched, QStringList{u"https://dl.example/o.exe"_qs});
            window.findChild<QToolButton*>(u"dismissUpdate"_qs)->click();
            QCOMPARE(banner->height(), 0);
        }
        // Next start: the same version stays hidden, a newer one shows again.
        // A new banner once its check came back: the version it read and its height.
        auto again = [&](const char* version) {
            feed(version);
            UpdateBanner banner(&service, prefs.get());
            banner.check();
            // Returns a marker instead of reading an empty result when no answer arrives within
            // three seconds, so the comparison fails with a readable value.
            if (!QTest::qWaitFor([&] { return banner.result().has_value(); }, 3000))
                return u"no answer"_qs;
            return u"%1 %2"_qs.arg(banner.result()->latestVersion).arg(banner.height());
        };
        QCOMPARE(again("1.0.6"), u"1.0.6 0"_qs);
        QCOMPARE(again("1.0.7"), u"1.0.7 40"_qs);
        QCOMPARE(again("1.0.5"), u"1.0.5 0"_qs); // not newer
        // For a result on the web platform, the text shows only the version and the web-edition
        // label.
        UpdateCheckResult web{true, u"2.0"_qs, {}, {}, {}, u"web"_qs};
        QCOMPARE(UpdateBanner::text(web), u"发现新版本 2.0（网页版）"_qs);
    }
};

QTEST_MAIN(TestAdUpdateBanners)
#include "tst_ad_update_banners.moc"
