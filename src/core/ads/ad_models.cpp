/*
 * Turns ad feed JSON into banner models, and turns those models into the items a slot shows. Each
 * side has a fixed list of three title-only fallback items, used when its feed list is empty.
 */
#include "ads/ad_models.h"

#include "net/http_client.h"
#include "net/json_read.h"

QString AdBannerModel::absoluteImageUrl(const QString& url, const QUrl& siteUrl) {
    // Empty and absolute http(s) addresses pass unchanged. Only an address with a leading '/' is
    // joined to the site: "/img/a.png" becomes the joinable site URL plus that path. Anything else
    // is returned as is.
    if (url.isEmpty() || url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url;
    if (url.startsWith(QLatin1Char('/')))
        return HttpClient::joinable(siteUrl) + url;
    return url;
}

AdBannerModel AdBannerModel::fromJson(const QJsonObject& o, const QUrl& siteUrl) {
    AdBannerModel m;
    // id is read leniently with parsedInt and defaults to 0, so a bad id never drops the banner.
    m.id = JsonRead::parsedInt(o.value(QLatin1String("id")), 0);
    m.title = JsonRead::text(o.value(QLatin1String("title")));
    m.imageUrl = absoluteImageUrl(JsonRead::text(o.value(QLatin1String("imageUrl"))), siteUrl);
    m.linkUrl = JsonRead::text(o.value(QLatin1String("linkUrl")));
    return m;
}

AdBannerItem AdBannerItem::from(const AdBannerModel& m) { return {m.imageUrl, m.linkUrl, m.title, m.id}; }

QList<AdBannerItem> AdBannerItem::fallbackLeft() {
    // Fallback items have no image, link or id, so the slot shows the title alone.
    return {{{}, {}, QStringLiteral("Orvane人工计划验证软件 · 全平台支持"), {}},
            {{}, {}, QStringLiteral("专业彩票计划平台 · 实时验证"), {}},
            {{}, {}, QStringLiteral("广告位 · 联系商务投放"), {}}};
}

QList<AdBannerItem> AdBannerItem::fallbackRight() {
    return {{{}, {}, QStringLiteral("广告位招租 · 黄金位置"), {}},
            {{}, {}, QStringLiteral("商务合作 · 共赢未来"), {}},
            {{}, {}, QStringLiteral("Orvane来了 · 大运同行"), {}}};
}

QList<AdBannerItem> AdBannerItem::orFallback(const QList<AdBannerModel>& models, const QList<AdBannerItem>& fallback) {
    // An empty model list selects the whole fallback. Otherwise every model is converted in order
    // and none is dropped.
    if (models.isEmpty())
        return fallback;
    QList<AdBannerItem> out;
    for (const AdBannerModel& m : models)
        out << from(m);
    return out;
}
