#pragma once
#include <QDate>
#include <QString>
#include <optional>

class LotteryCatalogue;
struct LotteryMeta;

// A parsed issue: draw day, serial within the day, and how to write it back.
struct IssueParts {
    QDate date;
    qint64 serial = 0;
    QString separator;
    int serialPadding = 0;

    bool operator==(const IssueParts&) const = default;
};

// Issue-number arithmetic. Pure, except that shortDisplay compares with today and
// getMaxPerDay consults the catalogue (both can be given explicitly).
namespace IssueCalculator {

std::optional<IssueParts> parse(const QString& issue, const LotteryMeta* kind = nullptr);
QString format(const IssueParts& parts);
// A perDay below 1 counts as 1440, so the day carry-over always ends.
QString addPeriod(const QString& issue, qint64 n, int perDay);
qint64 diffPeriods(const QString& a, const QString& b, int perDay);
// The same on parsed issues (callers that test many issues against one parse it once).
qint64 diffParts(const IssueParts& a, const IssueParts& b, int perDay);
bool isInRange(const QString& issue, const QString& start, const QString& end, int perDay);
int getMaxPerDay(const QString& lotteryName, const LotteryCatalogue* catalogue);
QString shortDisplay(const QString& issue, const LotteryMeta* kind = nullptr,
                     const QDate& today = QDate::currentDate());

} // namespace IssueCalculator
