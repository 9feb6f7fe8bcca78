#include "platform/open_link.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrlQuery>
#include <algorithm>
#include <exception>
#include <optional>

namespace {

std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> fn;
    return fn;
}

bool allowedScheme(const QUrl& u) {
    const QString s = u.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("mailto");
}

bool hasControl(const QString& text, bool lineBreaksAllowed) {
    return std::any_of(text.begin(), text.end(), [lineBreaksAllowed](QChar c) {
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        return c.category() == QChar::Other_Control && !(lineBreaksAllowed && lineBreak);
    });
}

// Exactly one address, read as the mail program will read it (decoded): a "?" or "%" would
// start a query or another round of decoding there, "," and ";" would add recipients.
bool plainAddress(const QString& address) {
    static const QString kRefused = QStringLiteral("?,;%<>\"\\");
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1 || address.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    return !hasControl(address, false) && std::none_of(address.begin(), address.end(), [](QChar c) {
        return c.isSpace() || kRefused.contains(c);
    });
}

// A mail link may name one address, a subject and a body; anything else (attach=, cc to
// strangers, …) is dropped, so a link cannot make the mail program send local files. A line
// break in the subject would let it write headers of its own: such a link is refused whole.
std::optional<QUrl> plainMail(const QUrl& u) {
    const QString address = u.path(QUrl::FullyDecoded);
    if (!plainAddress(address))
        return std::nullopt;
    QUrl out;
    out.setScheme(QStringLiteral("mailto"));
    out.setPath(address);
    const QUrlQuery in(u);
    QUrlQuery kept;
    for (const auto& [key, value] : in.queryItems(QUrl::FullyEncoded)) {
        const QString k = key.toLower();
        const bool subject = k == QLatin1String("subject");
        if (!subject && k != QLatin1String("body"))
            continue;
        if (hasControl(QUrl::fromPercentEncoding(value.toUtf8()), !subject))
            return std::nullopt;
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
    const bool mail = u.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
    const std::optional<QUrl> target = mail ? plainMail(u) : std::optional<QUrl>(u);
    if (!target) {
        qDebug().noquote() << QStringLiteral("[ad open] 邮件链接不是单个地址或主题含换行: ") + url;
        return;
    }
    try {
        const bool ok = opener() ? opener()(*target) : QDesktopServices::openUrl(*target);
        if (!ok)
            qDebug().noquote() << QStringLiteral("[ad open] launchUrl 返回 false: ") + url;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[ad open] 异常: ") + QString::fromUtf8(e.what());
    }
}
