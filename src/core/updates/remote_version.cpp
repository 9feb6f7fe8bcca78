// The version feed record, apart from the service: it reads and links without the network stack.
#include "updates/version_service.h"

#include "net/json_read.h"

namespace {

// A missing or non-object entry yields a default Platform.
RemoteVersion::Platform platformEntry(const QJsonValue& v) {
    RemoteVersion::Platform p;
    if (!v.isObject())
        return p;
    const QJsonObject o = v.toObject();
    auto text = [&](const char* key) -> std::optional<QString> {
        const QJsonValue x = o.value(QLatin1String(key));
        // Absent and null keys stay empty, which keeps "missing" apart from an empty text.
        if (x.isUndefined() || x.isNull())
            return std::nullopt;
        return JsonRead::text(x);
    };
    p.version = text("version");
    p.url = text("url");
    const QJsonValue size = o.value(QLatin1String("size_mb"));
    // sizeMb is set only when the key is present and not null. Text that cannot be read as a
    // number gives 0.
    if (!size.isUndefined() && !size.isNull())
        p.sizeMb = JsonRead::parsedDouble(size, 0);
    const QJsonValue force = o.value(QLatin1String("force"));
    // Only a JSON boolean true counts: "true" as text, or 1, leaves force false.
    p.force = force.isBool() && force.toBool();
    return p;
}

} // namespace

RemoteVersion RemoteVersion::fromJson(const QJsonObject& o) {
    RemoteVersion r;
    r.web = JsonRead::text(o.value(QLatin1String("web")));
    r.android = platformEntry(o.value(QLatin1String("android")));
    r.windows = platformEntry(o.value(QLatin1String("windows")));
    r.linuxEntry = platformEntry(o.value(QLatin1String("linux")));
    r.releaseNotes = JsonRead::text(o.value(QLatin1String("release_notes")));
    return r;
}
