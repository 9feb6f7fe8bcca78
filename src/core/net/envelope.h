#pragma once
#include "net/http_client.h"

#include "util/result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

// The JSON envelope ({ok, data, error}) and how each family of clients judges and words failures.
namespace Envelope {

// The service clients of the backend, each with its own HTTP settings.
enum class Client { Api, Auth, Plan, Planner, Ai, Verify, Ad, Stats, AdminAd, Version };

HttpClient::Settings settingsFor(Client client);

// Auth, Plan, Planner and Ai accept an object, or text holding an object; anything else is {}.
QJsonObject toMap(const HttpResponse& r);
// The other clients accept only a body the HTTP layer already decoded as an object.
std::optional<QJsonObject> objectOnly(const HttpResponse& r);

// `ok` counts only as the boolean true.
bool isOk(const QJsonObject& body);
// Exactly 200 with ok true (Api, Plan, Planner, Ai, Verify, Stats).
bool succeeded200(int status, const QJsonObject& body);
// 2xx with ok true (Auth).
bool succeeded2xx(int status, const QJsonObject& body);

enum class Family { Auth, Plan, Planner };
// The user's message for a failed response: the body's `error` string, else by status.
QString pickError(Family family, const QJsonObject& body, int status);

// The authentication family's message for a transport failure.
QString transportMessage(const TransportError& e);

// The player's (Chinese) text for other families' transport failures; the technical kind and
// details go to the debug log.
QString describe(const TransportError& e);

// The `data` array of a successful body, each element read by `read` (an object in,
// std::optional<T> out). Absent or null `data` is an empty list; a non-array or an unreadable
// element fails the whole call with `what`, as a list is only shown whole.
template <typename T, typename Read>
Result<QList<T>> readDataList(const QJsonObject& body, Read read, const QString& what) {
    const QJsonValue data = body.value(QLatin1String("data"));
    QList<T> out;
    if (data.isUndefined() || data.isNull())
        return out;
    if (!data.isArray())
        return Failure{{}, QStringLiteral("data 不是数组"), 200};
    for (const QJsonValue& v : data.toArray()) {
        std::optional<T> item = v.isObject() ? read(v.toObject()) : std::nullopt;
        if (!item)
            return Failure{{}, what, 200};
        out << std::move(*item);
    }
    return out;
}

} // namespace Envelope
