#include "platform/open_link.h"

#include <QDebug>
#include <QDesktopServices>
#include <exception>

namespace {

std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> fn;
    return fn;
}

bool allowedScheme(const QUrl& u) {
    const QString s = u.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("mailto");
}

} // namespace

void setLinkOpener(std::function<bool(const QUrl&)> fn) { opener() = std::move(fn); }

void openLink(const QString& url) {
    if (url.isEmpty())
        return;
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().isEmpty() || !allowedScheme(u)) {
        qDebug().noquote() << QStringLiteral("[ad open] 无效 URL: ") + url;
        return;
    }
    try {
        const bool ok = opener() ? opener()(u) : QDesktopServices::openUrl(u);
        if (!ok)
            qDebug().noquote() << QStringLiteral("[ad open] launchUrl 返回 false: ") + url;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[ad open] 异常: ") + QString::fromUtf8(e.what());
    }
}
