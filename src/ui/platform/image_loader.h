#pragma once
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// Network images with a disk cache (for the ad strip). Only http and https are fetched.
// The callback gets a null pixmap on any failure; it is dropped when `context` dies.
// The loader has its own network manager, so its disk cache never stores API responses.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaxBytes = 8 * 1024 * 1024;

    explicit ImageLoader(const QString& cacheDir, QObject* parent = nullptr);
    void load(const QUrl& url, QObject* context, std::function<void(const QPixmap&)> done);
    QNetworkAccessManager* network() const { return _nam; }
    // An image larger than this is a failure, never buffered in full.
    void setMaxBytes(qint64 bytes) { _maxBytes = bytes; }

private:
    QNetworkAccessManager* _nam;
    QHash<QUrl, QPixmap> _memory;
    qint64 _maxBytes = kDefaultMaxBytes;
};
