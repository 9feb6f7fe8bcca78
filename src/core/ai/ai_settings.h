#pragma once
#include "ai/ai_records.h"

#include <QList>
#include <QStringList>
#include <optional>

// The user's AI settings as stored under one credential-store key (the custom models hold
// API keys, so this text never goes to the preferences file or a log).
struct AiSettings {
    static constexpr int kMinAutoInterval = 1, kMaxAutoInterval = 10;
    static constexpr int kMinNumbersPerEmit = 1, kMaxNumbersPerEmit = 5;
    static constexpr int kMinBetCount = 1, kMaxBetCount = 100;

    QString modelType = QStringLiteral("free");
    std::optional<qint64> freeModelId;
    QList<AiCustomModel> customModels;
    std::optional<QString> selectedCustomModelId;
    QStringList enabledPlayTypes{QStringLiteral("定位胆"),
                                 QStringLiteral("二星直选")}; // a set, kept in order
    QString selectedPlayType = QStringLiteral("二星直选");
    QString triggerMode = QStringLiteral("manual");
    int autoInterval = 5;
    int numbersPerEmit = 2;
    int betCount = 5;

    bool operator==(const AiSettings&) const = default;

    static QString key() { return QStringLiteral("ai_planner_settings"); }

    // The whole object, members in their fixed order.
    QByteArray toJson() const;
    // Applies stored text member by member; at the first unreadable part it stops and keeps
    // what was applied so far (returns false). `nowUs` names a legacy model stored without an id.
    bool load(const QString& text, qint64 nowUs);
};
