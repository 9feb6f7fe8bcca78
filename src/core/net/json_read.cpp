/*
 * Converts loosely typed JSON fields from server records into strings, numbers and values, and
 * falls back to a caller-supplied default instead of failing. The strict readers report a wrong
 * type through an ok flag. The parsed readers also accept numbers sent as text. lenientField and
 * objectFromText decode JSON that arrives inside strings. Every conversion of a double to qint64
 * goes through truncateToInt.
 */
#include "net/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace JsonRead {

namespace {

// NaN gives 0. The clamp bounds sit just inside the qint64 range, so 1e300 yields
// 9200000000000000000 and -1e300 yields its negative.
qint64 truncateToInt(double d) {
    if (std::isnan(d))
        return 0;
    // Clamp before the cast: out-of-range doubles are undefined behaviour in C++.
    constexpr double lo = -9.2e18, hi = 9.2e18;
    if (d <= lo)
        return static_cast<qint64>(lo);
    if (d >= hi)
        return static_cast<qint64>(hi);
    return static_cast<qint64>(std::trunc(d));
}

QString numberText(double d) {
    // Whole values below 1e15 print with no exponent or fraction, so 42.0 gives "42". Other
    // values, such as 0.5 or 1e20, use 17 significant digits so the text reads back as the same
    // double.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 17);
}

} // namespace

QString text(const QJsonValue& v, const QString& def) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return numberText(v.toDouble());
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return def;
    }
}

// ok is only ever cleared, never set, so callers start it at true and can chain several reads
// before checking it once. Absent and null values leave it untouched.
qint64 strictInt(const QJsonValue& v, qint64 def, bool& ok) {
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isDouble()) {
        ok = false;
        return def;
    }
    return truncateToInt(v.toDouble());
}

double strictDouble(const QJsonValue& v, double def, bool& ok) {
    if (v.isUndefined() || v.isNull())
        return def;
    if (!v.isDouble()) {
        ok = false;
        return def;
    }
    return v.toDouble();
}

qint64 parsedInt(const QJsonValue& v, qint64 def) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        // "3.0" is not an integer literal; a whole double is.
        return d == std::trunc(d) ? truncateToInt(d) : def;
    }
    bool ok = false;
    // Non-numbers go through their text form, so " 12 " gives 12, while "3.0", "true" and any
    // object give def.
    const qint64 i = text(v).trimmed().toLongLong(&ok);
    return ok ? i : def;
}

double parsedDouble(const QJsonValue& v, double def) {
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = text(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : def;
}

QJsonValue lenientField(const QJsonValue& v) {
    if (v.isUndefined() || v.isNull())
        return QJsonValue(QJsonValue::Null);
    if (!v.isString())
        return v;
    const QString s = v.toString();
    if (s.isEmpty())
        return QJsonValue(QJsonValue::Null);
    // Wrap so scalars ("12", "true") decode as well as objects and arrays.
    QJsonParseError err{};
    // For example, the string "12" becomes the number 12 and "{\"a\":1}" becomes an object, while
    // "1,2" decodes to two elements and is rejected.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + s.toUtf8() + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Null);
    return doc.array().first();
}

QJsonObject objectFromText(const QString& text) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

} // namespace JsonRead
