#include "platform/open_link.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrlQuery>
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

// A mail link may name the address, a subject and a body; anything else (attach=, cc to
// strangers, …) is dropped, so a link cannot make the mail program send local files.
QUrl plainMail(const QUrl& u) {
    QUrl out;
    out.setScheme(QStringLiteral("mailto"));
    out.setPath(u.path());
    const QUrlQuery in(u);
    QUrlQuery kept;
    for (const auto& [key, value] : in.queryItems(QUrl::FullyEncoded)) {
        const QString k = key.toLower();
        if (k == QLatin1String("subject") || k == QLatin1String("body"))
            kept.addQueryItem(key, value);
    }
    if (!kept.isEmpty())
        out.setQuery(kept);
    return out;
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
        const QUrl target = u.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 ? plainMail(u) : u;
        const bool ok = opener() ? opener()(target) : QDesktopServices::openUrl(target);
        if (!ok)
            qDebug().noquote() << QStringLiteral("[ad open] launchUrl 返回 false: ") + url;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[ad open] 异常: ") + QString::fromUtf8(e.what());
    }
}
