#pragma once
#include "net/http_client.h"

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

// "HTTP 502" style text for other families' transport failures (kind and details, no secret).
QString describe(const TransportError& e);

} // namespace Envelope
