#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class PlannerColorState { red, yellow, green, gray };

PlannerColorState colorStateFromText(const QString& s);

// A hit rate (0..1) as shown to players; anything outside that range is unknown.
QString hitRateText(double rate);

struct PlannerStats {
    qint64 totalEmit = 0;
    qint64 totalHit = 0;
    qint64 currentStreak = 0;
    bool currentStreakIsHit = false;
    qint64 maxHitStreak = 0;
    qint64 maxMissStreak = 0;
    double hitRate = 0;

    QString hitRatePercent() const; // 0.4567 -> "45.7%"; outside 0..1 -> "—"
    static std::optional<PlannerStats> fromJson(const QJsonObject& o);
};

struct PlannerEmission {
    qint64 id = 0;
    QString lotteryCode;
    QString startIssue;
    QString endIssue;
    QStringList numbers;
    QList<QList<int>> positions;
    int totalPeriods = 1;
    int totalBets = 0;
    QString status = QStringLiteral("inProgress");
    int currentPeriodIndex = 1;
    int winAtPeriod = 0;
    std::optional<QDateTime> emittedAt;

    bool isWin() const { return status == QLatin1String("win"); }
    bool isLose() const { return status == QLatin1String("lose"); }
    // camelCase keys; absent when a strict number has the wrong type.
    static std::optional<PlannerEmission> fromJson(const QJsonObject& o);
    // The emissions endpoint's snake_case keys, numbers/positions possibly as JSON text.
    static std::optional<PlannerEmission> fromSnakeJson(const QJsonObject& o);
};

struct TodayStats {
    qint64 todayEmit = 0;
    qint64 todayHit = 0;
    qint64 todayMaxHitStreak = 0;
    qint64 todayMaxMissStreak = 0;
    qint64 currentStreak = 0;
    bool currentStreakIsHit = false;
    double hitRate = 0;
    static std::optional<TodayStats> fromJson(const QJsonObject& o);
};

struct EmissionsResult {
    QList<PlannerEmission> data;
    std::optional<TodayStats> todayStats;
};

// A planner as the list shows it. Value type: changes make copies.
struct Planner {
    qint64 id = 0;
    QString name;
    QString avatarColor = QStringLiteral("#D32F2F");
    QString type = QStringLiteral("algorithm");
    QString algorithmId;
    QString playType;
    QStringList lotteryCodes;
    int totalPeriods = 1;
    QString description;
    PlannerStats stats;
    PlannerColorState colorState = PlannerColorState::gray;
    std::optional<PlannerEmission> latestEmission;
    std::optional<QDateTime> lastEmitAt;
    std::optional<QString> lastEmitLottery;
    std::optional<QString> lastEmitIssue;
    bool isSubscribed = false;

    bool isAi() const { return type == QLatin1String("ai"); }
    // Absent when `id` is missing or a typed field has the wrong type.
    static std::optional<Planner> fromJson(const QJsonObject& o);
};

namespace PlannerText {
QString shortIssue(const QString& issue); // trailing digits, or the whole issue
QString positionName(int index);           // 万 千 百 十 个, else the index
// Position-digit numbers ("0:1") grouped per position: "万：1 3"; empty when not that form.
QStringList positionDigitLines(const QStringList& numbers);
QString copyText(const QStringList& numbers);
} // namespace PlannerText
