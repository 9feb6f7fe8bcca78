// The cached user record, apart from the service: it reads and links without the network stack.
#include "accounts/auth_service.h"

#include "net/json_read.h"

// Writes the same keys that fromJson reads, so a cached record reads back the same.
QJsonObject AuthUser::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("username"), username},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("vipLevel"), vipLevel},
            {QStringLiteral("isAdmin"), isAdmin}};
}

std::optional<AuthUser> AuthUser::fromJson(const QJsonObject& o) {
    // Both strictInt reads share ok, so either one failing makes the whole record absent. The text
    // fields and isAdmin never fail.
    bool ok = true;
    AuthUser u;
    u.id = JsonRead::strictInt(o.value(QLatin1String("id")), 0, ok);
    u.username = JsonRead::text(o.value(QLatin1String("username")));
    u.nickname = JsonRead::text(o.value(QLatin1String("nickname")));
    u.vipLevel = JsonRead::strictInt(o.value(QLatin1String("vipLevel")), 0, ok);
    const QJsonValue admin = o.value(QLatin1String("isAdmin"));
    // Only a JSON boolean true counts; a number 1 or the string "true" reads as false.
    u.isAdmin = admin.isBool() && admin.toBool();
    if (!ok)
        return std::nullopt;
    return u;
}
