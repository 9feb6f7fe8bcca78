#pragma once
#include "plans/play_types.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <memory>
#include <optional>

struct PeriodResult {
    QString issue;
    QString code;
    bool isHit = false;
    int multiplier = 1;

    QJsonObject toJson() const;
    bool operator==(const PeriodResult&) const = default;
};

// An issue as a place on the period line: calendar day (Julian day number) and serial.
struct IssuePoint {
    qint64 day = 0;
    qint64 serial = 0;
};

// One manual plan and everything derived from it.
struct PlanRecord {
    // Records read from the wire bring their own creation time: this skips the default, which
    // would read the clock and the time zone once per record.
    struct Undated {};
    PlanRecord() = default;
    explicit PlanRecord(Undated) : createdAt() {}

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
    // The creation time as the server writes it (local "yyyy-MM-ddTHH:mm:ss.zzz", other ISO
    // spellings too); invalid when unreadable.
    static QDateTime createdAtFromText(QStringView text);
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

    // What the draw check reads, derived from playType, the two issues and the numbers.
    struct Prepared {
        // Copies of the fields it was made from. They share the fields' data, so any change of a
        // field gives it data of its own and comparing tells.
        QString playType, startIssue, endIssue;
        QStringList numbers;
        QMap<int, QList<int>> selected;
        QList<QList<int>> combos;
        QList<int> multipliers;

        PlayTypes::Kind kind = PlayTypes::Kind::Unknown;
        std::optional<IssuePoint> start, end;
        // The check's own form, close together in memory since every running plan is checked on
        // every draw: the numbers as sorted keys, the multipliers, the combinations one to an
        // int, and the picked digits of each position as bits.
        QVarLengthArray<int, 64> packed;
        int keyCount = 0;
        int multiplierCount = 0;
        int comboCount = 0;
        quint16 digitMask[5] = {};
        bool compact = false; // every position and digit in range, so the form above is complete

        int multiplierAt(int period) const; // as PlanRecord::multiplierAt
    };
    // Brings it up to date (cheaply when nothing changed); the readers below derive afresh from
    // the fields while it is not.
    const Prepared& prepare();
    PlayTypes::Kind kind() const;
    std::optional<IssuePoint> startPoint() const;
    std::optional<IssuePoint> endPoint() const;

private:
    bool derivedCurrent() const;
    friend struct PlanNumbers;

    // Shared by copies of the record and never changed once made: copying a record stays cheap.
    std::shared_ptr<const Prepared> derived;
};
