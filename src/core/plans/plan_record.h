#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

struct PeriodResult {
    QString issue;
    QString code;
    bool isHit = false;
    int multiplier = 1;

    QJsonObject toJson() const;
    bool operator==(const PeriodResult&) const = default;
};

// One manual plan and everything derived from it.
struct PlanRecord {
    QString id;
    QString lotteryType;
    QString playType;
    QString startIssue;
    QString endIssue;
    int totalPeriods = 0;
    QMap<int, QList<int>> selectedNumbers; // position -> digits in set order
    double unitCost = 0;
    double odds = 0;
    int totalBets = 0;
    QList<int> multipliers;
    QString status = QStringLiteral("inProgress");
    int currentPeriodIndex = 1;
    int winAtPeriod = 0;
    QString winCode;
    QList<PeriodResult> periodResults;
    QList<QList<int>> extraCombos;
    QStringList singleStyleNumbers;
    QDateTime createdAt = QDateTime::currentDateTime();

    // The wire format, keys in the server's order.
    QJsonObject toJson() const;
    static PlanRecord fromJson(const QJsonObject& o);
    // Lower-case hexadecimal milliseconds since the epoch.
    static QString newId(qint64 nowMs);

    int fullBetCount() const;
    double singlePositionReward() const;
    double winIncome() const;
    double stake() const;
    double profit() const;
    QStringList getHitPositionNames() const;
    int multiplierAt(int period) const; // 1-based; 1 when the list is shorter

    // Hit units of a draw (digits, possibly fewer than five).
    int countHitPositions(const QList<int>& d) const;
    int countHitCombos(const QList<int>& d) const;
    int countHitCombosHunxuan(const QList<int>& d) const;
    int countHitTwoStarBySelection(const QList<int>& d) const;
    // 三星混选: the number of 组六 and 组三 units.
    std::pair<int, int> countHitSanXingHunXuan(const QList<int>& d) const;
    bool checkHit(const QList<int>& d) const;

    const PeriodResult* firstHit() const;
};
