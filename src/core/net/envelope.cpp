/*
 * Maps each backend client to its HTTP settings, and turns response bodies and transport failures
 * into the envelope's verdicts and the player's Chinese messages. settingsFor starts from the
 * Settings defaults and overrides only the fields in which a client differs. toMap and objectOnly
 * pull out the body object, isOk and the succeeded helpers judge it, and pickError,
 * transportMessage and describe word the failures. Both transport wordings send the English
 * technical details to qDebug and show the player a message only when it has no ASCII letters.
 */
#include "net/envelope.h"

#include "net/json_read.h"

#include <QDebug>
#include <algorithm>

namespace Envelope {

HttpClient::Settings settingsFor(Client client) {
    HttpClient::Settings s; // 20 s / 30 s, JSON content type, all statuses
    // Api, Auth, Plan and Planner keep every default.
    switch (client) {
    case Client::Api:
    case Client::Auth:
    case Client::Plan:
    case Client::Planner:
        break;
    case Client::Ai:
        s.connectTimeoutMs = 30000;
        break;
    case Client::Verify:
        s.receiveTimeoutMs = 40000;
        break;
    case Client::Ad:
        s.receiveTimeoutMs = 25000;
        break;
    // With allStatuses off, HttpClient reports any non-2xx status as a BadResponse transport
    // failure instead of handing the body over.
    case Client::Stats:
        s.receiveTimeoutMs = 25000;
        s.jsonContentType = false;
        s.allStatuses = false;
        break;
    case Client::AdminAd:
        s.receiveTimeoutMs = 40000;
        s.jsonContentType = false;
        s.allStatuses = false;
        break;
    // Version also sends Cache-Control: no-cache and gives both phases 10 s.
    case Client::Version:
        s.connectTimeoutMs = 10000;
        s.receiveTimeoutMs = 10000;
        s.jsonContentType = false;
        s.noCache = true;
        s.allStatuses = false;
        break;
    }
    return s;
}

// A decoded JSON array is neither an object nor text, so it falls through to the empty object; a
// non-JSON body is parsed from its text by JsonRead.
QJsonObject toMap(const HttpResponse& r) {
    if (r.json.isObject())
        return r.json.toObject();
    if (!r.isJson())
        return JsonRead::objectFromText(r.text);
    return {};
}

// Unlike toMap, text is never parsed, so an undecoded body or a decoded array yields nullopt.
std::optional<QJsonObject> objectOnly(const HttpResponse& r) {
    if (r.json.isObject())
        return r.json.toObject();
    return std::nullopt;
}

bool isOk(const QJsonObject& body) {
    const QJsonValue v = body.value(QLatin1String("ok"));
    // A string "true" or the number 1 counts as not ok.
    return v.isBool() && v.toBool();
}

bool succeeded200(int status, const QJsonObject& body) { return status == 200 && isOk(body); }
// Both bounds are inclusive: 204 with ok true succeeds, 300 does not.
bool succeeded2xx(int status, const QJsonObject& body) { return status >= 200 && status <= 299 && isOk(body); }

QString pickError(Family family, const QJsonObject& body, int status) {
    // A string error from the server wins over every status-based wording, even for status 0.
    const QJsonValue err = body.value(QLatin1String("error"));
    if (err.isString())
        return err.toString();
    const QString n = QString::number(status);
    // Planner's wording uses ASCII parentheses and the others full-width ones; e.g. status 418
    // under Auth returns this generic text with 418 inside.
    const QString generic = family == Family::Planner ? QStringLiteral("请求失败 (") + n + QStringLiteral(")")
                                                      : QStringLiteral("请求失败（") + n + QStringLiteral("）");
    // Status 0 means no HTTP status arrived, so it gets a network wording before any family is
    // consulted.
    if (status == 0)
        return family == Family::Planner ? QStringLiteral("网络错误") : QStringLiteral("网络错误，请检查连接");
    switch (family) {
    case Family::Auth:
        if (status == 400)
            return QStringLiteral("参数错误");
        if (status == 401)
            return QStringLiteral("账号或密码错误");
        if (status == 409)
            return QStringLiteral("用户名已存在");
        // Any status from 500 up, e.g. 502, gets the server-error text with its number; other
        // unmatched codes get the generic text.
        if (status >= 500)
            return QStringLiteral("服务器错误（") + n + QStringLiteral("），稍后重试");
        return generic;
    case Family::Plan:
        if (status == 401)
            return QStringLiteral("未登录或登录已过期");
        if (status == 403)
            return QStringLiteral("没有权限");
        if (status == 404)
            return QStringLiteral("计划不存在");
        if (status >= 500)
            return QStringLiteral("服务器错误（") + n + QStringLiteral("）");
        return generic;
    case Family::Planner:
        if (status == 401)
            return QStringLiteral("未登录或登录已过期");
        if (status == 404)
            return QStringLiteral("计划师不存在");
        return generic;
    }
    // Reached only when family holds a value outside the enum.
    return generic;
}

namespace {
// Text from the network stack is English; only a text without Latin letters is the player's.
bool hasLatinLetters(const QString& text) {
    // Only ASCII letters count, so Chinese text passes even with digits or punctuation, while one
    // English word marks the message as technical.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
}
} // namespace

// Connection-level kinds get fixed messages; every other kind falls through to a text built from
// the kind identifier and the details.
QString transportMessage(const TransportError& e) {
    switch (e.kind) {
    case TransportKind::ConnectionTimeout:
    case TransportKind::SendTimeout:
    case TransportKind::ReceiveTimeout:
        return QStringLiteral("连接服务器超时，请检查网络");
    case TransportKind::Certificate:
        return QStringLiteral("证书错误");
    case TransportKind::ConnectionError:
        return QStringLiteral("无法连接到服务器，请稍后重试");
    default:
        break;
    }
    // The transport's own words (English, from the network stack) go to the log; the player
    // reads only Chinese.
    if (!e.underlying.isEmpty() || !e.message.isEmpty())
        qDebug().noquote() << QStringLiteral("[Net] ") + HttpClient::kindIdentifier(e.kind) + QStringLiteral(": ") +
                                  QStringList{e.message, e.underlying}.join(QStringLiteral(" | "));
    // E.g. BadResponse with an English message and status 502 shows the HTTP 502 text; with status
    // 0 it shows the invalid-response text instead.
    QString details = !e.message.isEmpty() && !hasLatinLetters(e.message) ? e.message : QStringLiteral("未知");
    if (details == QStringLiteral("未知") && e.kind == TransportKind::BadResponse)
        details = e.status > 0 ? QStringLiteral("服务器返回错误 (HTTP ") + QString::number(e.status) + QLatin1Char(')')
                               : QStringLiteral("服务器响应无效");
    return QStringLiteral("网络错误[") + HttpClient::kindIdentifier(e.kind) + QStringLiteral("]：") + details;
}

// Unlike transportMessage, this always logs, even with no message or underlying text, and gives
// each kind a fixed text of its own.
QString describe(const TransportError& e) {
    QStringList parts{HttpClient::kindIdentifier(e.kind)};
    if (!e.message.isEmpty())
        parts << e.message;
    if (!e.underlying.isEmpty())
        parts << e.underlying;
    // Players read the Chinese line; the transport's own words are for the log.
    qDebug().noquote() << "[Net]" << parts.join(QStringLiteral(": "));
    switch (e.kind) {
    case TransportKind::ConnectionTimeout:
        return QStringLiteral("连接服务器超时");
    case TransportKind::SendTimeout:
        return QStringLiteral("发送请求超时");
    case TransportKind::ReceiveTimeout:
        return QStringLiteral("服务器响应超时");
    case TransportKind::Certificate:
        return QStringLiteral("服务器证书无效");
    case TransportKind::BadResponse:
        // HttpClient's own Chinese messages, such as the too-large or incomplete-reply text, pass
        // through; an English one such as "HTTP 404" is replaced by the status text.
        if (!e.message.isEmpty() && !hasLatinLetters(e.message))
            return e.message;
        return QStringLiteral("服务器返回错误 (HTTP ") + QString::number(e.status) + QLatin1Char(')');
    case TransportKind::Cancel:
        return QStringLiteral("请求已取消");
    case TransportKind::ConnectionError:
        return QStringLiteral("无法连接服务器");
    case TransportKind::Unknown:
        break;
    }
    return QStringLiteral("网络异常，请稍后重试");
}

} // namespace Envelope
