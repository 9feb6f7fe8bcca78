#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

struct AdBannerModel {
    qint64 id = 0;
    QString title;
    QString imageUrl; // absolute once read
    QString linkUrl;

    // `siteUrl` makes a "/path" image address absolute.
    static AdBannerModel fromJson(const QJsonObject& o, const QUrl& siteUrl);
    static QString absoluteImageUrl(const QString& url, const QUrl& siteUrl);
};

// What a slot shows: from the feed, or one of the fixed fallback items (title only).
struct AdBannerItem {
    QString imageUrl;
    QString linkUrl;
    QString title;
    std::optional<qint64> id;

    static AdBannerItem from(const AdBannerModel& m);
    static QList<AdBannerItem> fallbackLeft();
    static QList<AdBannerItem> fallbackRight();
    // The models as items, or the fallback when there are none.
    static QList<AdBannerItem> orFallback(const QList<AdBannerModel>& models, const QList<AdBannerItem>& fallback);
};

struct AdFeed {
    QList<AdBannerModel> left, right, full;
};
