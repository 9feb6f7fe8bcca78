#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One lottery kind of the catalogue.
struct LotteryMeta {
    QString lotteryCode;
    QString name;
    int dailyPeriods = 1440;
    QString category = QStringLiteral("其他");
    int intervalSeconds = 60;
    int sortOrder = 999;
    QString issueSeparator = QStringLiteral("-");
    int issueSerialPadding = 4;
    static constexpr int kMaxSerialPadding = 12;

    // Absent when a number field holds a non-number: the whole catalogue is then refused.
    static std::optional<LotteryMeta> fromJson(const QJsonObject& o);
};

// The drawn digits of a `code` ("3,3,5,1,9"): split on ",", trimmed, 0 for a piece that is
// not a number; an empty code yields no numbers.
QList<int> parseDrawnNumbers(const QString& code);
// The five digits of a well-formed draw: exactly five pieces, each one digit 0 to 9 (trimmed);
// absent for anything else ("-1,0,0,0,0", "", "1,2,3,4", "10,1,2,3,4").
std::optional<QList<int>> fiveDigitDraw(const QString& code);

struct DrawRecord {
    QString issue;
    QString code;
    std::optional<qint64> openDateMs; // local time of the draw, ms since the epoch

    static DrawRecord fromJson(const QJsonObject& o);
    QList<int> numbers() const { return parseDrawnNumbers(code); }
};
