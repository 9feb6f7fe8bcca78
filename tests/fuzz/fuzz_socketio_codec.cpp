// libFuzzer target: every frame the live channel can receive, and the planner and draw events inside them.
#include "net/socket_service.h"
#include "net/socketio/frame_codec.h"

#include <QJsonArray>

using namespace SocketIoCodec;

namespace {

void readEvent(const QJsonValue& data) {
    if (!data.isArray())
        return;
    const QJsonArray args = data.toArray();
    for (const QJsonValue& payload : args) {
        (void)PlannerEmitEvent::fromPayload(payload);
        (void)PlannerVerifiedEvent::fromPayload(payload);
        (void)LotteryDrawEvent::fromPayload(payload);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString frame = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const auto engine = decodeEngine(frame);
    if (!engine)
        return 0;
    if (encodeEngine(engine->type, engine->data) != frame)
        __builtin_trap(); // an engine frame is its type digit and the data, nothing lost
    (void)decodeOpen(engine->data);

    const auto packet = decodeSocket(engine->data);
    if (!packet)
        return 0;
    readEvent(packet->data);
    // What we send must read back as the same packet, or the server sees something else.
    const auto again = decodeSocket(encodeSocket(*packet));
    if (!again || again->type != packet->type || again->nsp != packet->nsp || again->ackId != packet->ackId
        || again->attachments != packet->attachments || again->data != packet->data)
        __builtin_trap();
    return 0;
}
