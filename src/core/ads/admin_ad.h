#pragma once
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

// One ad as the administration endpoints deliver it (snake_case keys, `enabled` as 1/0).
struct AdminAd {
    qint64 id = 0;
    QString title;
    QString imageUrl;
    QString linkUrl;
    QString position = QStringLiteral("left"); // kept as sent, so an unknown value shows as is
    qint64 sortOrder = 100;
    qint64 weight = 1;
    std::optional<QString> startAt;
    std::optional<QString> endAt;
    bool enabled = false;
    qint64 viewCount = 0;
    qint64 clickCount = 0;
    QString remark;

    static AdminAd fromJson(const QJsonObject& o);

    // "永久", or start (or "不限") + "\n→ " + end (or "不限").
    QString periodText() const;

    enum class Tone { Blue, Green, Orange, Grey };
    static QString positionLabel(const QString& position);
    static Tone positionTone(const QString& position);

    // Relative addresses are paths on the backend; absolute http(s) ones stay as they are.
    static QString resolveImageUrl(const QString& url, const QUrl& baseUrl);

    static QString countText(qsizetype n);
    static QString deleteConfirmText(const QString& title);
};

// The editor's form state and the request body built from it.
struct AdEditorForm {
    std::optional<qint64> id; // set when editing
    QString title;
    QString imageUrl;
    QString linkUrl;
    QString position = QStringLiteral("left");
    QString sortOrder = QStringLiteral("100");
    QString weight = QStringLiteral("1");
    QString startAt;
    QString endAt;
    QString remark;
    bool enabled = true;

    static AdEditorForm from(const AdminAd& ad);
    bool isNew() const { return !id.has_value(); }
    QString dialogTitle() const;

    // Per-field messages; all empty when the form may be sent.
    struct Errors {
        QString title;
        QString imageUrl;
        QString linkUrl;
        bool any() const { return !title.isEmpty() || !imageUrl.isEmpty() || !linkUrl.isEmpty(); }
    };
    Errors validate() const;

    // Every key present: trimmed texts, 100 / 1 for unparsable numbers, empty times as null.
    QJsonObject body() const;

    // Links the strip may hand to the system: http(s) with a host, or mailto.
    static bool isAllowedLink(const QString& link);
};
