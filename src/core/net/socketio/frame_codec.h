#pragma once
#include <QJsonValue>
#include <QString>
#include <optional>

// Engine.IO v4 and Socket.IO v5 text packets (WebSocket transport: one packet per frame).
namespace SocketIoCodec {

enum class EngineType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct EnginePacket {
    EngineType type = EngineType::Noop;
    QString data;
};

// Absent for an empty frame or an unknown type digit.
std::optional<EnginePacket> decodeEngine(const QString& frame);
QString encodeEngine(EngineType type, const QString& data = QString());

struct OpenInfo {
    QString sid;
    int pingInterval = 25000;
    int pingTimeout = 20000;
    int maxPayload = 1000000;
};
// The data of the open packet; absent unless it is an object with a text sid.
std::optional<OpenInfo> decodeOpen(const QString& data);

enum class SocketType { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };

struct SocketPacket {
    SocketType type = SocketType::Event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> ackId;
    int attachments = 0;
    QJsonValue data = QJsonValue(QJsonValue::Undefined); // undefined: no payload
};

// Absent when the packet breaks the protocol: unknown type, bad attachment count, undecodable
// JSON, or a payload the type does not allow (a CONNECT must carry an object, an EVENT an array
// starting with a non-reserved name, ...).
std::optional<SocketPacket> decodeSocket(const QString& payload);
QString encodeSocket(const SocketPacket& packet);

bool isReservedEventName(const QString& name);

} // namespace SocketIoCodec
