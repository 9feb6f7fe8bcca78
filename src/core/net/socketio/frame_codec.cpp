/*
 * Encodes and decodes the two text layers of the live channel. decodeEngine splits a WebSocket
 * frame into an Engine.IO type digit and its data, and decodeOpen reads the handshake timings.
 * decodeSocket parses a Socket.IO packet in the order type, attachment count, namespace, ack id
 * and JSON data, then validPayload checks the data against the type. The encoders write the same
 * layout, so encodeEngine(Message, encodeSocket(p)) yields a complete frame.
 */
#include "net/socketio/frame_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SocketIoCodec {

namespace {

std::optional<QJsonValue> parseJson(QStringView text) {
    // Wrapped in an array so a bare string or number payload decodes too.
    QJsonParseError err{};
    // "\"hi\"" decodes to the string hi and "7" to a number, while "1,2" yields two elements and
    // is rejected just like malformed text.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

bool validPayload(const SocketPacket& p) {
    switch (p.type) {
    case SocketType::Connect:
        // A missing payload passes only for CONNECT and DISCONNECT. The event and ack types need
        // an array, and a connect error needs an object or a string.
        return p.data.isUndefined() || p.data.isObject();
    case SocketType::Disconnect:
        return p.data.isUndefined();
    case SocketType::ConnectError:
        return p.data.isObject() || p.data.isString();
    case SocketType::Event:
    case SocketType::BinaryEvent: {
        if (!p.data.isArray())
            return false;
        const QJsonArray a = p.data.toArray();
        return !a.isEmpty() && a.first().isString() && !isReservedEventName(a.first().toString());
    }
    case SocketType::Ack:
    case SocketType::BinaryAck:
        return p.data.isArray();
    }
    return false;
}

} // namespace

bool isReservedEventName(const QString& name) {
    static const QStringList reserved{QStringLiteral("connect"),       QStringLiteral("connect_error"),
                                      QStringLiteral("disconnect"),    QStringLiteral("disconnecting"),
                                      QStringLiteral("newListener"),   QStringLiteral("removeListener")};
    return reserved.contains(name);
}

std::optional<EnginePacket> decodeEngine(const QString& frame) {
    if (frame.isEmpty())
        return std::nullopt;
    const QChar c = frame.at(0);
    if (c < QLatin1Char('0') || c > QLatin1Char('6'))
        return std::nullopt;
    // The digit range matches the seven EngineType values, so the cast always lands on a declared
    // enumerator. The rest of the frame, possibly empty, is the data.
    return EnginePacket{static_cast<EngineType>(c.unicode() - u'0'), frame.mid(1)};
}

QString encodeEngine(EngineType type, const QString& data) {
    return QString(QChar(u'0' + static_cast<int>(type))) + data;
}

std::optional<OpenInfo> decodeOpen(const QString& data) {
    const auto v = parseJson(data);
    if (!v || !v->isObject())
        return std::nullopt;
    const QJsonObject o = v->toObject();
    if (!o.value(QLatin1String("sid")).isString())
        return std::nullopt;
    OpenInfo info;
    info.sid = o.value(QLatin1String("sid")).toString();
    auto num = [&](const char* key, int def) {
        const QJsonValue x = o.value(QLatin1String(key));
        const double d = x.isDouble() ? x.toDouble() : def;
        // Non-numbers and values outside 1..3600000 fall back to the default, so a pingInterval of
        // 0 gives 25000. A fraction such as 2500.7 is truncated to 2500.
        return d >= 1 && d <= 3600000 ? int(d) : def; // nonsense timings keep the defaults
    };
    info.pingInterval = num("pingInterval", 25000);
    info.pingTimeout = num("pingTimeout", 20000);
    info.maxPayload = num("maxPayload", 1000000);
    return info;
}

std::optional<SocketPacket> decodeSocket(const QString& payload) {
    if (payload.isEmpty())
        return std::nullopt;
    const QChar t = payload.at(0);
    if (t < QLatin1Char('0') || t > QLatin1Char('6'))
        return std::nullopt;
    SocketPacket p;
    p.type = static_cast<SocketType>(t.unicode() - u'0');
    qsizetype i = 1;
    const qsizetype n = payload.size();

    // For example, "51-/chat,7[\"ev\",{}]" reads as a BinaryEvent with 1 attachment, namespace
    // /chat, ack id 7 and data ["ev",{}].
    if (p.type == SocketType::BinaryEvent || p.type == SocketType::BinaryAck) {
        const qsizetype start = i;
        while (i < n && payload.at(i) != QLatin1Char('-'))
            ++i;
        bool ok = false;
        const int count = payload.mid(start, i - start).toInt(&ok);
        // A count with no '-' after it runs to the end of the payload and is rejected, as are
        // non-numeric and negative counts.
        if (i >= n || !ok || count < 0)
            return std::nullopt;
        p.attachments = count;
        ++i; // '-'
    }
    if (i < n && payload.at(i) == QLatin1Char('/')) {
        const qsizetype start = i;
        while (i < n && payload.at(i) != QLatin1Char(','))
            ++i;
        p.nsp = payload.mid(start, i - start);
        // A namespace with no comma takes the rest of the payload, which leaves no data.
        if (i < n)
            ++i; // ','
    }
    // The ack id: digits right before the JSON ("420[...]").
    const qsizetype idStart = i;
    while (i < n && payload.at(i).isDigit() && i - idStart < 16)
        ++i;
    // An id of at most sixteen digits fits well inside qint64, so toLongLong cannot overflow here.
    if (i > idStart) {
        if (i < n && payload.at(i).isDigit())
            return std::nullopt; // longer than any id a peer would send
        p.ackId = payload.mid(idStart, i - idStart).toLongLong();
    }
    if (i < n) {
        const auto v = parseJson(QStringView(payload).mid(i));
        if (!v)
            return std::nullopt;
        p.data = *v;
    }
    if (!validPayload(p))
        return std::nullopt;
    return p;
}

QString encodeSocket(const SocketPacket& p) {
    QString out(QChar(u'0' + static_cast<int>(p.type)));
    if (p.type == SocketType::BinaryEvent || p.type == SocketType::BinaryAck)
        out += QString::number(p.attachments) + QLatin1Char('-');
    if (!p.nsp.isEmpty() && p.nsp != QLatin1String("/"))
        out += p.nsp + QLatin1Char(',');
    // The test is for presence, so an ack id of 0 is still written.
    if (p.ackId)
        out += QString::number(*p.ackId);
    if (!p.data.isUndefined()) {
        const QJsonDocument doc = p.data.isArray() ? QJsonDocument(p.data.toArray()) : QJsonDocument(p.data.toObject());
        if (p.data.isArray() || p.data.isObject()) {
            out += QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
        } else {
            // A scalar is wrapped in an array to be serialized and the brackets are then cut off,
            // so the string x is written as "x" with its quotes.
            QJsonArray wrap{p.data};
            const QString w = QString::fromUtf8(QJsonDocument(wrap).toJson(QJsonDocument::Compact));
            out += w.mid(1, w.size() - 2);
        }
    }
    return out;
}

} // namespace SocketIoCodec
