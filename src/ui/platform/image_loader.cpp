#include "platform/image_loader.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

ImageLoader::ImageLoader(QNetworkAccessManager* nam, const QString& cacheDir, QObject* parent)
    : QObject(parent), _nam(nam) {
    if (!_nam->cache() && !cacheDir.isEmpty()) {
        auto* cache = new QNetworkDiskCache(_nam);
        cache->setCacheDirectory(cacheDir);
        cache->setMaximumCacheSize(50 * 1024 * 1024);
        _nam->setCache(cache);
    }
}

void ImageLoader::load(const QUrl& url, QObject* context, std::function<void(const QPixmap&)> done) {
    QPointer<QObject> ctx(context);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QTimer::singleShot(0, this, [ctx, done] {
            if (ctx)
                done(QPixmap());
        });
        return;
    }
    if (auto it = _memory.constFind(url); it != _memory.constEnd()) {
        const QPixmap pm = *it;
        QTimer::singleShot(0, this, [ctx, done, pm] {
            if (ctx)
                done(pm);
        });
        return;
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    req.setTransferTimeout(15000);
    QNetworkReply* reply = _nam->get(req);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, ctx, done] {
        reply->deleteLater();
        QPixmap pm;
        if (reply->error() == QNetworkReply::NoError)
            pm.loadFromData(reply->readAll());
        if (!pm.isNull())
            _memory.insert(url, pm);
        if (ctx)
            done(pm);
    });
}
