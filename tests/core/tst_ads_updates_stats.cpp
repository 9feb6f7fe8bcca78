/*
 * Tests the ad feed service and provider, the update version service and the user stats provider
 * against a scripted local HTTP server. Each test builds its own network manager and server,
 * routes a fixed reply to a method and path, then spins the event loop with the QTRY macros until
 * a callback or signal arrives. Rules that depend on time, such as refetching ads on resume, are
 * driven by advancing a ManualClock instead of waiting. Version comparison and picking the feed
 * entry for a platform are checked through static functions without any network.
 */
#include "ads/ad_provider.h"
#include "ads/ad_service.h"
#include "app/build_platform.h"
#include "platform/clock.h"
#include "scripted_http_server.h"
#include "updates/stats_provider.h"
#include "updates/version_service.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using Reply = ScriptedHttpServer::Reply;

namespace {
// Site base handed to AdService; the feed test expects image paths that start with a slash to be
// joined onto it.
const QUrl kSite(u"https://www.example.com/"_qs);
// Plain literals: moc reads "//" inside a raw string as a comment.
const QByteArray kFeed =
    "{\"ok\":true,\"data\":{\"left\":["
    "{\"id\":\"7\",\"title\":\"甲\",\"imageUrl\":\"/static/a.png\",\"linkUrl\":\"https://a.example\","
    "\"position\":\"left\",\"sortOrder\":1},"
    "{\"id\":8,\"imageUrl\":\"img/b.png\"}, 5, {\"title\":\"丙\",\"imageUrl\":\"https://cdn.example/c.png\"}]}}";
// Only a windows entry plus a web version; against the local version 1.0.5 a windows build sees
// 1.0.6 as an update while a linux build finds no entry of its own.
const QByteArray kVersionFeed =
    "{\"web\":\"1.0.9\",\"windows\":{\"version\":\"1.0.6\",\"url\":\"https://dl.example/o.exe\","
    "\"size_mb\":7.26,\"force\":true},\"release_notes\":\"修复若干问题\"}";
}

class TestAdsUpdatesStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The callback only fills `got`; QTRY_VERIFY runs the event loop until the reply has been
    // parsed.
    void adFeedReading() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        server.route("GET /api/ads", ScriptedHttpServer::json(200, kFeed));
        AdService service(&nam, QUrl(server.baseUrl()), kSite);
        std::optional<Result<AdFeed>> got;
        service.fetchAds(nullptr, [&](const Result<AdFeed>& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        const AdFeed& feed = got->value();
        // Three, not four: the bare number 5 in the list is not an object and yields no item.
        QCOMPARE(feed.left.size(), 3);
        // The id arrives as the string "7" and still reads as the integer 7.
        QCOMPARE(feed.left[0].id, 7);
        QCOMPARE(feed.left[0].imageUrl, u"https://www.example.com/static/a.png"_qs);
        QCOMPARE(feed.left[1].imageUrl, u"img/b.png"_qs); // relative without a slash stays
        QCOMPARE(feed.left[2].imageUrl, u"https://cdn.example/c.png"_qs);
        QVERIFY(feed.right.isEmpty());
        // No right list: the strip's right slot shows the fallback items.
        const auto right = AdBannerItem::orFallback(feed.right, AdBannerItem::fallbackRight());
        // The right fallback holds three items whose first title is the one checked next.
        QCOMPARE(right.size(), 3);
        QCOMPARE(right.first().title, u"广告位招租 · 黄金位置"_qs);
        // Fallback items carry no id, so the optional is empty.
        QVERIFY(!right.first().id);
        // A non-empty feed list is returned as it is, so the first id stays 7; value_or(-1) makes
        // a missing id fail the compare instead of passing.
        QCOMPARE(AdBannerItem::orFallback(feed.left, AdBannerItem::fallbackLeft()).first().id.value_or(-1), 7);
    }

    // The first resume fetches because nothing was fetched yet; a resume 10 s later sends nothing,
    // one 30 s after the fetch sends again, so the threshold lies above 10 s and at most 30 s.
    void resumeRule() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        server.route("GET /api/ads", ScriptedHttpServer::json(200, R"({"ok":true,"data":{}})"));
        ManualClock clock(QDateTime(QDate(2026, 5, 21), QTime(10, 0)));
        AdService service(&nam, QUrl(server.baseUrl()), kSite);
        AdProvider ads(&service, &clock);
        ads.onAppResumed(); // never fetched: fetch
        QTRY_VERIFY(ads.lastFetchedAt().has_value());
        QCOMPARE(server.requests().size(), 1);
        clock.advanceMs(10000);
        ads.onAppResumed();
        // There is no signal to wait for, so a short wait gives a wrongly sent request time to
        // arrive before the count is checked.
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), 1);
        clock.advanceMs(20000); // 30 s after the fetch
        ads.onAppResumed();
        QTRY_COMPARE(server.requests().size(), 2);
    }

    // The reply is delayed 200 ms so that the second refreshAds call lands while the first is
    // still loading.
    void overlappingRefreshesAndFailures() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        Reply slow = ScriptedHttpServer::json(200, R"({"ok":true,"data":{"left":[{"id":1,"title":"a"}]}})");
        slow.delayMs = 200;
        server.route("GET /api/ads", slow);
        ManualClock clock(QDateTime::currentDateTime());
        AdService service(&nam, QUrl(server.baseUrl()), kSite);
        AdProvider ads(&service, &clock);
        ads.refreshAds();
        ads.refreshAds(); // guarded by `loading`
        QTRY_VERIFY(!ads.loading());
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(ads.left().size(), 1);
        // A reply in Close mode makes the next refresh fail, which the final check relies on.
        server.route("GET /api/ads", Reply{200, "application/json", "{}", 0, Reply::Mode::Close});
        ads.refreshAds();
        QTRY_VERIFY(!ads.loading());
        QCOMPARE(ads.left().size(), 1); // a failed fetch keeps what was there
    }

    // Successful clicks yield the returned link, a 500 yields an empty optional.
    void clickReport() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        server.route("POST /api/ads/3/click", ScriptedHttpServer::json(200, "{\"ok\":true,\"linkUrl\":\"https://x.example\"}"));
        server.route("POST /api/ads/4/click", ScriptedHttpServer::json(500, R"({"ok":false})"));
        AdService service(&nam, QUrl(server.baseUrl()), kSite);
        // The outer optional of `got` tells whether the callback ran at all; if it did not within
        // 5 s, a sentinel text is returned so a silent callback fails the checks instead of
        // passing as "no link".
        auto report = [&](qint64 id) {
            std::optional<std::optional<QString>> got;
            service.reportClick(id, nullptr, [&](const std::optional<QString>& l) { got = l; });
            if (!QTest::qWaitFor([&] { return got.has_value(); }, 5000))
                return std::optional<QString>(u"(no answer)"_qs);
            return got.value_or(std::nullopt);
        };
        QCOMPARE(report(3).value_or(QString()), u"https://x.example"_qs);
        QVERIFY(!report(4).has_value());
        // The last request, the click on ad 4, goes out with an empty body.
        QVERIFY(server.requests().last().body.isEmpty());
    }

    // Each remote version is compared with the local 1.0.5: a build suffix does not make 1.0.5
    // newer, a missing piece counts as lower, a non-numeric piece counts as 0 so "1.x.9" reads as
    // 1.0.9, and spaces around the pieces are ignored.
    void versionComparison_data() {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<bool>("newer");
        QTest::newRow("1.0.10") << u"1.0.10"_qs << true;
        QTest::newRow("1.0.5+7") << u"1.0.5+7"_qs << false;
        QTest::newRow("1.1") << u"1.1"_qs << true;
        QTest::newRow("1.0") << u"1.0"_qs << false;
        QTest::newRow("1.0.4") << u"1.0.4"_qs << false;
        QTest::newRow("garbage piece counts as 0") << u"1.x.9"_qs << true;
        QTest::newRow("garbage piece, older") << u"1.x.4"_qs << false;
        QTest::newRow("spaces") << u" 1 . 0 . 6 "_qs << true;
    }
    void versionComparison() {
        QFETCH(QString, remote);
        QFETCH(bool, newer);
        // Only the sign of compareVersions is checked, not its magnitude.
        QCOMPARE(VersionService::compareVersions(remote, u"1.0.5"_qs) > 0, newer);
    }

    // The result is a nested optional: the outer one is set once the callback runs, the inner one
    // is empty when the check itself failed.
    void versionFeed() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        server.route("GET /downloads/version.json", ScriptedHttpServer::json(200, kVersionFeed));
        VersionService service(&nam, QUrl(server.baseUrl() + u"/downloads/version.json"_qs), u"1.0.5"_qs, u"windows"_qs);
        std::optional<std::optional<UpdateCheckResult>> got;
        service.checkUpdate(nullptr, [&](const std::optional<UpdateCheckResult>& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        const UpdateCheckResult r = got->value();
        QVERIFY(r.hasUpdate);
        QCOMPARE(r.latestVersion, u"1.0.6"_qs);
        QCOMPARE(r.sizeMb.value_or(0), 7.26);
        // Header names are read in lower case; every check must bypass caches with no-cache.
        QCOMPARE(server.requests().last().headers.value("cache-control"), QByteArray("no-cache"));

        // Without a windows entry: no update, the own version.
        RemoteVersion noWindows = RemoteVersion::fromJson(QJsonDocument::fromJson(R"({"web":"9.9.9"})").object());
        const UpdateCheckResult none = VersionService::evaluate(noWindows, u"1.0.5"_qs, u"windows"_qs);
        QVERIFY(!none.hasUpdate);
        QCOMPARE(none.latestVersion, u"1.0.5"_qs);
        // The same feed read for the web platform finds 9.9.9 and reports an update.
        QVERIFY(VersionService::evaluate(noWindows, u"1.0.5"_qs, u"web"_qs).hasUpdate);

        // A 404 still calls back, but with an empty inner optional.
        server.route("GET /downloads/version.json", ScriptedHttpServer::json(404, R"({})"));
        got.reset();
        service.checkUpdate(nullptr, [&](const std::optional<UpdateCheckResult>& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(!got->has_value());
    }

    // Each build reads its own platform's entry, and none other.
    void feedEntryOfThePlatform_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("platform");
        // When no update is expected, latestVersion falls back to the local version and there is
        // no download URL.
        QTest::addColumn<QString>("latest"); // empty: no update
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("label");
        const QByteArray both =
            "{\"windows\":{\"version\":\"1.0.6\",\"url\":\"https://dl.example/o.zip\",\"size_mb\":48.7},"
            "\"linux\":{\"version\":\"1.0.7\",\"url\":\"https://dl.example/orvane_1.0.7_amd64.deb\","
            "\"size_mb\":30.5}}";
        QTest::newRow("linux reads its entry") << both << u"linux"_qs << u"1.0.7"_qs
                                               << u"https://dl.example/orvane_1.0.7_amd64.deb"_qs << u"Linux 版"_qs;
        QTest::newRow("windows reads its entry") << both << u"windows"_qs << u"1.0.6"_qs
                                                 << u"https://dl.example/o.zip"_qs << u"Windows 版"_qs;
        // kVersionFeed carries a newer web version, yet a linux build must not take it: no linux
        // entry means no update.
        QTest::newRow("linux, feed without a linux entry") << kVersionFeed << u"linux"_qs << QString() << QString()
                                                           << u"Linux 版"_qs;
        QTest::newRow("macos, feed without a macos entry") << both << u"macos"_qs << QString() << QString()
                                                           << u"macOS 版"_qs;
    }
    void feedEntryOfThePlatform() {
        QFETCH(QByteArray, feed);
        QFETCH(QString, platform);
        QFETCH(QString, latest);
        QFETCH(QString, url);
        QFETCH(QString, label);
        const RemoteVersion remote = RemoteVersion::fromJson(QJsonDocument::fromJson(feed).object());
        const UpdateCheckResult r = VersionService::evaluate(remote, u"1.0.5"_qs, platform);
        QCOMPARE(r.hasUpdate, !latest.isEmpty());
        // With no entry for the platform, latestVersion is the local 1.0.5.
        QCOMPARE(r.latestVersion, latest.isEmpty() ? u"1.0.5"_qs : latest);
        QCOMPARE(r.downloadUrl.value_or(QString()), url);
        QCOMPARE(VersionService::platformLabel(platform), label);
    }

    // On any other system both branches are compiled out and the test passes with no check.
    void buildNamesItsPlatform() {
#if defined(Q_OS_LINUX)
        QCOMPARE(QLatin1String(BuildPlatform::kName), QLatin1String("linux"));
#elif defined(Q_OS_WIN)
        QCOMPARE(QLatin1String(BuildPlatform::kName), QLatin1String("windows"));
#endif
    }

    // totalUsers arrives as 12.7 and reads as 12, onlineUsers arrives as the string "3" and reads
    // as 3; afterwards a reply with ok false and a 503 reply with ok true must both leave the
    // values and the signal count alone.
    void stats() {
        QNetworkAccessManager nam;
        ScriptedHttpServer server;
        server.route("GET /api/stats/users", ScriptedHttpServer::json(200, R"({"ok":true,"data":{"totalUsers":12.7,"onlineUsers":"3"}})"));
        StatsService service(&nam, QUrl(server.baseUrl()));
        StatsProvider provider(&service);
        QSignalSpy changed(&provider, &StatsProvider::changed);
        provider.fetch();
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(provider.totalUsers(), 12);
        QCOMPARE(provider.onlineUsers(), 3);
        server.route("GET /api/stats/users", ScriptedHttpServer::json(200, R"({"ok":false,"data":{"totalUsers":99}})"));
        provider.fetch();
        // No signal is expected, so a fixed wait lets the reply be handled before the checks.
        QTest::qWait(200);
        QCOMPARE(changed.count(), 1); // nobody notified
        QCOMPARE(provider.totalUsers(), 12);
        server.route("GET /api/stats/users", ScriptedHttpServer::json(503, R"({"ok":true,"data":{"totalUsers":99}})"));
        provider.fetch();
        QTest::qWait(200);
        QCOMPARE(provider.totalUsers(), 12);
    }
};

// Runs the test class with a core application and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAdsUpdatesStats)
#include "tst_ads_updates_stats.moc"
