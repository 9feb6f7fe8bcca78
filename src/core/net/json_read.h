#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Lenient readers for server records: every field has a default.
namespace JsonRead {

// The text form of any value: strings as they are, whole numbers without a fraction,
// booleans as "true"/"false", arrays and objects as compact JSON; absent/null give `def`.
QString text(const QJsonValue& v, const QString& def = QString());

// Strict numbers: absent or null give `def`; a JSON number is taken (truncated for integers);
// any other type sets `ok` to false so the caller can reject the whole record.
qint64 strictInt(const QJsonValue& v, qint64 def, bool& ok);
double strictDouble(const QJsonValue& v, double def, bool& ok);

// Parsed numbers: read from the text form of whatever arrives; a parse failure gives `def`.
qint64 parsedInt(const QJsonValue& v, qint64 def);
double parsedDouble(const QJsonValue& v, double def);

// A field that may arrive as a JSON value or as JSON text inside a string.
// Absent, null, "" and undecodable text give null; other non-strings are used unchanged.
QJsonValue lenientField(const QJsonValue& v);

// JSON text decoded to an object, or an empty object for anything else.
QJsonObject objectFromText(const QString& text);

} // namespace JsonRead
