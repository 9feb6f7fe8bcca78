#pragma once
#include "ai/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A model the backend offers.
struct AiFreeModel {
    qint64 id = 0;
    QString name;
    QString provider;
    QString modelId;

    bool operator==(const AiFreeModel&) const = default;
    // Absent when `id` is not a number.
    static std::optional<AiFreeModel> fromJson(const QJsonObject& o);
};

// A chat-completions endpoint the user registered. `apiKey` is a secret: it lives only in the
// credential store and in requests to our backend.
struct AiCustomModel {
    QString id;
    QString apiUrl;
    QString apiKey;
    QString modelId;
    QString name = QStringLiteral("自定义模型");
    qint64 createdAt = 0; // ms since the epoch

    bool operator==(const AiCustomModel&) const = default;

    // id "cm_<nowMs>_<hash of modelId mod 10000>".
    static AiCustomModel create(const QString& apiKey, const QString& apiUrl, const QString& modelId,
                                const QString& name, qint64 nowMs = QDateTime::currentMSecsSinceEpoch());
    AiCustomModel copyWith(const QString& apiKey, const QString& apiUrl, const QString& modelId,
                           const QString& name) const;
    // Members id, apiUrl, apiKey, modelId, name, createdAt in that order.
    OrderedJson toJson() const;
    // A record stored without an id gets "cm_legacy_<nowUs>". Absent when a member has the wrong type.
    static std::optional<AiCustomModel> fromJson(const QJsonObject& o, qint64 nowUs);
    // 0..9999; stable across runs and platforms (31-multiplier string hash).
    static int idHash(const QString& modelId);
};

// The numbers of one finished generation task.
struct AiGenerateResult {
    QStringList numbers;

    bool operator==(const AiGenerateResult&) const = default;
    static AiGenerateResult fromJson(const QJsonObject& result);
};
