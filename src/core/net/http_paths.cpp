// HttpClient's URL helpers, apart from the network stack: readers of server records use them too.
#include "net/http_client.h"

#include <QStringList>

QString HttpClient::segment(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString HttpClient::joinable(const QUrl& base) {
    QString s = base.toString();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

bool HttpClient::safePath(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& p : parts) {
        const QString decoded = QUrl::fromPercentEncoding(p.toLatin1());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return false;
    }
    return true;
}
