#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// What an alert reports; it also decides which page its notification opens.
// `summary` stands for the alerts of one event too many to show one by one; it is notified,
// never recorded.
enum class AlertKind { planWon, planLost, planMissStreak, plannerPublished, omission, draw, summary };

// One alert as raised, notified and recorded.
struct Alert {
    AlertKind kind = AlertKind::draw;
    // Names the event: an event with a key already raised is never raised again.
    QString key;
    QString title;
    QString body;
    QString lottery;  // display name
    QString playType; // plan alerts
    qint64 plannerId = 0;
    QDateTime at;
    // Raised in quiet hours: kept in the record, never shown on the desktop.
    bool silenced = false;

    QJsonObject toJson() const;
    // Absent when the kind or the key is missing.
    static std::optional<Alert> fromJson(const QJsonObject& o);
    // "计划中奖", "计划未中", "计划连续未中", "计划师发布", "遗漏提醒", "开奖提醒", "提醒汇总".
    static QString kindLabel(AlertKind kind);
    bool operator==(const Alert&) const = default;
};
