#pragma once
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// Network images with a disk cache (for the ad strip). Only http and https are fetched.
// The callback gets a null pixmap on any failure; it is dropped when `context` dies.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    ImageLoader(QNetworkAccessManager* nam, const QString& cacheDir, QObject* parent = nullptr);
    void load(const QUrl& url, QObject* context, std::function<void(const QPixmap&)> done);

private:
    QNetworkAccessManager* _nam;
    QHash<QUrl, QPixmap> _memory;
};
