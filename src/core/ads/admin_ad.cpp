/*
 * Converts admin ad records between the server's snake_case JSON and the editor form, and supplies
 * the labels, tones and texts the admin list shows. fromJson fills defaults for missing fields.
 * AdEditorForm::from copies a record into editable strings. validate checks the form, and body()
 * writes it back using the same defaults for numbers that do not parse.
 */
#include "ads/admin_ad.h"

#include "net/http_client.h"
#include "net/json_read.h"

namespace {

// Empty text, including a missing key, becomes absent, which periodText then shows as 不限 or 永久.
std::optional<QString> optionalText(const QJsonValue& v) {
    const QString s = JsonRead::text(v);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

qint64 intOr(const QJsonValue& v, qint64 def) {
    // Missing or null fields take the default; any other value goes through parsedInt with that
    // same default.
    return v.isUndefined() || v.isNull() ? def : JsonRead::parsedInt(v, def);
}

qint64 parsedOr(const QString& text, qint64 def) {
    bool ok = false;
    // Surrounding spaces are ignored. Text that is not a whole number, such as "12a" or "", gives
    // the default.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : def;
}

QJsonValue textOrNull(const QString& text) {
    const QString t = text.trimmed();
    // Blank text is sent as JSON null rather than as an empty string.
    return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
}

} // namespace

AdminAd AdminAd::fromJson(const QJsonObject& o) {
    AdminAd a;
    a.id = intOr(o.value(QLatin1String("id")), 0);
    a.title = JsonRead::text(o.value(QLatin1String("title")));
    a.imageUrl = JsonRead::text(o.value(QLatin1String("image_url")));
    a.linkUrl = JsonRead::text(o.value(QLatin1String("link_url")));
    // A missing position defaults to "left".
    a.position = JsonRead::text(o.value(QLatin1String("position")), QStringLiteral("left"));
    a.sortOrder = intOr(o.value(QLatin1String("sort_order")), 100);
    a.weight = intOr(o.value(QLatin1String("weight")), 1);
    a.startAt = optionalText(o.value(QLatin1String("start_at")));
    a.endAt = optionalText(o.value(QLatin1String("end_at")));
    const QJsonValue enabled = o.value(QLatin1String("enabled"));
    // Only the number 1 counts as enabled; true, "1" or 2 all read as disabled.
    a.enabled = enabled.isDouble() && enabled.toDouble() == 1.0;
    a.viewCount = intOr(o.value(QLatin1String("view_count")), 0);
    a.clickCount = intOr(o.value(QLatin1String("click_count")), 0);
    a.remark = JsonRead::text(o.value(QLatin1String("remark")));
    return a;
}

QString AdminAd::periodText() const {
    // With neither bound set the text is 永久. With one bound missing, that side shows 不限: only
    // endAt set gives 不限, a line break, then "→ " and endAt.
    if (!startAt && !endAt)
        return QStringLiteral("永久");
    const QString open = QStringLiteral("不限");
    return startAt.value_or(open) + QStringLiteral("\n→ ") + endAt.value_or(open);
}

QString AdminAd::positionLabel(const QString& position) {
    if (position == QLatin1String("left"))
        return QStringLiteral("左");
    if (position == QLatin1String("right"))
        return QStringLiteral("右");
    if (position == QLatin1String("full"))
        return QStringLiteral("通栏");
    // Unknown positions are shown by their raw value.
    return position;
}

AdminAd::Tone AdminAd::positionTone(const QString& position) {
    if (position == QLatin1String("left"))
        return Tone::Blue;
    if (position == QLatin1String("right"))
        return Tone::Green;
    if (position == QLatin1String("full"))
        return Tone::Orange;
    return Tone::Grey;
}

QString AdminAd::resolveImageUrl(const QString& url, const QUrl& baseUrl) {
    const QString u = url.trimmed();
    // The scheme check ignores case. A relative path gains a leading '/': "a.png" becomes the
    // joinable base plus "/a.png".
    if (u.isEmpty() || u.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || u.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return u;
    return HttpClient::joinable(baseUrl) + (u.startsWith(QLatin1Char('/')) ? u : QLatin1Char('/') + u);
}

QString AdminAd::countText(qsizetype n) { return QStringLiteral("共 %1 条").arg(n); }

QString AdminAd::deleteConfirmText(const QString& title) {
    return QStringLiteral("删除广告「%1」？连同图片一起删除，无法恢复。").arg(title);
}

AdEditorForm AdEditorForm::from(const AdminAd& ad) {
    AdEditorForm f;
    f.id = ad.id;
    f.title = ad.title;
    f.imageUrl = ad.imageUrl;
    f.linkUrl = ad.linkUrl;
    // The chooser offers three places; an ad stored elsewhere starts at the default one.
    f.position = AdminAd::positionTone(ad.position) == AdminAd::Tone::Grey ? QStringLiteral("left") : ad.position;
    f.sortOrder = QString::number(ad.sortOrder);
    f.weight = QString::number(ad.weight);
    f.startAt = ad.startAt.value_or(QString());
    f.endAt = ad.endAt.value_or(QString());
    f.remark = ad.remark;
    f.enabled = ad.enabled;
    return f;
}

QString AdEditorForm::dialogTitle() const { return isNew() ? QStringLiteral("新增广告") : QStringLiteral("编辑广告"); }

bool AdEditorForm::isAllowedLink(const QString& link) {
    // StrictMode rejects malformed text instead of repairing it. A mailto link needs a non-empty
    // path, http and https need a host, and every other scheme fails.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

AdEditorForm::Errors AdEditorForm::validate() const {
    Errors e;
    const QString required = QStringLiteral("必填");
    if (title.trimmed().isEmpty())
        e.title = required;
    if (imageUrl.trimmed().isEmpty())
        e.imageUrl = required;
    // An empty link is allowed; only a non-empty link must pass isAllowedLink.
    if (!linkUrl.trimmed().isEmpty() && !isAllowedLink(linkUrl))
        e.linkUrl = QStringLiteral("只支持 http、https 或 mailto 链接");
    return e;
}

// Texts are trimmed, sort order and weight fall back to 100 and 1 as in fromJson, and blank dates
// become null. The position is sent as chosen, without trimming.
QJsonObject AdEditorForm::body() const {
    return {
        {QStringLiteral("title"), title.trimmed()},
        {QStringLiteral("image_url"), imageUrl.trimmed()},
        {QStringLiteral("link_url"), linkUrl.trimmed()},
        {QStringLiteral("position"), position},
        {QStringLiteral("sort_order"), parsedOr(sortOrder, 100)},
        {QStringLiteral("weight"), parsedOr(weight, 1)},
        {QStringLiteral("start_at"), textOrNull(startAt)},
        {QStringLiteral("end_at"), textOrNull(endAt)},
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("remark"), remark.trimmed()},
    };
}
