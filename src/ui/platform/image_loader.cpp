/*
 * Loads images for callers through a private network manager, checking an in-memory pixmap hash
 * first and then the optional disk cache before going to the network. Every outcome reaches the
 * callback through the event loop, never inside load() itself: rejected URLs, memory hits and
 * finished downloads alike. The callback runs only while the context object is still alive.
 */
#include "platform/image_loader.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QDebug>
#include <memory>

ImageLoader::ImageLoader(const QString& cacheDir, QObject* parent)
    : QObject(parent), _nam(new QNetworkAccessManager(this)) {
    if (!cacheDir.isEmpty()) {
        auto* cache = new QNetworkDiskCache(_nam);
        cache->setCacheDirectory(cacheDir);
        // The disk cache is capped at 50 × 1024 × 1024 = 52,428,800 bytes, and older entries are
        // evicted beyond that.
        cache->setMaximumCacheSize(50 * 1024 * 1024);
        _nam->setCache(cache);
    }
}

void ImageLoader::load(const QUrl& url, QObject* context, std::function<void(const QPixmap&)> done) {
    QPointer<QObject> ctx(context);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // A zero-delay timer defers the failure, so a caller sees the same asynchronous order as
        // on the network path.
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
    // The limit is copied into the handler, so a later setMaxBytes leaves requests already in
    // flight unchanged.
    const qint64 maxBytes = _maxBytes;
    // Shared by the progress and finished handlers, so the finished handler can tell a size abort
    // from any other error.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes, tooLarge](qint64 received, qint64 total) {
        // total is the announced size, or -1 when unknown, so an announced oversized body is
        // aborted before much arrives.
        if (!*tooLarge && (received > maxBytes || total > maxBytes)) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, ctx, done, tooLarge] {
        reply->deleteLater();
        QPixmap pm;
        if (*tooLarge)
            qDebug().noquote() << QStringLiteral("[image] too large: ") + url.toString();
        else if (reply->error() == QNetworkReply::NoError)
            pm.loadFromData(reply->readAll());
        // Only decoded pixmaps are kept in memory, so a failed URL is fetched again on its next
        // load.
        if (!pm.isNull())
            _memory.insert(url, pm);
        if (ctx)
            done(pm);
    });
}
