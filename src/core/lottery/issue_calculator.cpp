#include "lottery/issue_calculator.h"

#include "lottery/lottery_catalogue.h"
#include "lottery/lottery_meta.h"

namespace IssueCalculator {

namespace {

// Calendar arithmetic: month 13 is January of the next year, day 32 rolls into the next month.
QDate rollingDate(int year, int month, int day) {
    const int y = year + (month - 1) / 12;
    const int m = (month - 1) % 12 + 1;
    if (m < 1) // month 0 (only "00" can get here)
        return QDate(y - 1, 12, 1).addDays(day - 1);
    return QDate(y, m, 1).addDays(day - 1);
}

int effectivePerDay(int perDay) { return perDay < 1 ? 1440 : perDay; }

// Floor division: the serial's day offset for negative values too.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

QString padded(qint64 v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

} // namespace

std::optional<IssueParts> parse(const QString& issue, const LotteryMeta* kind) {
    if (issue.isEmpty())
        return std::nullopt;
    // Views, not copies: verification parses two issues per running plan on every draw.
    const QStringView text(issue);
    QStringView dateText, serialText;
    QString separator;
    int padding = 0;
    if (!kind) {
        const qsizetype dash = text.indexOf(QLatin1Char('-'));
        if (dash >= 0) {
            if (text.indexOf(QLatin1Char('-'), dash + 1) >= 0)
                return std::nullopt; // more than two pieces
            dateText = text.left(dash);
            serialText = text.mid(dash + 1);
            separator = QStringLiteral("-");
        } else {
            if (text.size() < 9)
                return std::nullopt;
            dateText = text.left(8);
            serialText = text.mid(8);
        }
        padding = int(serialText.size());
    } else {
        separator = kind->issueSeparator;
        padding = kind->issueSerialPadding;
        if (!separator.isEmpty()) {
            const qsizetype at = text.lastIndexOf(separator);
            if (at < 0)
                return std::nullopt;
            dateText = text.left(at);
            serialText = text.mid(at + separator.size());
        } else {
            if (text.size() < 8)
                return std::nullopt;
            dateText = text.left(8);
            serialText = text.mid(8);
        }
    }
    if (dateText.size() != 8)
        return std::nullopt;
    int ymd = 0;
    for (QChar c : dateText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ymd = ymd * 10 + (c.unicode() - u'0');
    }
    bool ok = false;
    const qint64 serial = serialText.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QDate date = rollingDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
    if (!date.isValid())
        return std::nullopt;
    return IssueParts{date, serial, separator, padding};
}

QString format(const IssueParts& p) {
    return padded(p.date.year(), 4) + padded(p.date.month(), 2) + padded(p.date.day(), 2) + p.separator +
           padded(p.serial, p.serialPadding);
}

QString addPeriod(const QString& issue, qint64 n, int perDay) {
    const auto parts = parse(issue);
    if (!parts) {
        bool ok = false;
        const qint64 whole = issue.toLongLong(&ok);
        return ok ? QString::number(whole + n) : issue;
    }
    const qint64 per = effectivePerDay(perDay);
    // Same result as stepping a day at a time while the serial is out of 1..perDay, in O(1).
    const qint64 serial = parts->serial + n;
    const qint64 dayShift = floorDiv(serial - 1, per);
    IssueParts out = *parts;
    out.date = parts->date.addDays(dayShift);
    out.serial = serial - dayShift * per;
    return format(out);
}

qint64 diffPeriods(const QString& a, const QString& b, int perDay) {
    const auto pa = parse(a);
    const auto pb = parse(b);
    if (!pa || !pb)
        return 0;
    return diffParts(*pa, *pb, perDay);
}

qint64 diffParts(const IssueParts& a, const IssueParts& b, int perDay) {
    // Calendar days, so a day with a daylight-saving change still counts as one.
    return qint64(effectivePerDay(perDay)) * a.date.daysTo(b.date) + b.serial - a.serial;
}

bool isInRange(const QString& issue, const QString& start, const QString& end, int perDay) {
    return diffPeriods(start, issue, perDay) >= 0 && diffPeriods(issue, end, perDay) >= 0;
}

int getMaxPerDay(const QString& name, const LotteryCatalogue* catalogue) {
    if (catalogue) {
        if (auto m = catalogue->metaByName(name))
            return m->dailyPeriods;
    }
    // The built-in table only holds 1440-a-day kinds; anything unknown is 1440 too.
    return 1440;
}

QString shortDisplay(const QString& issue, const LotteryMeta* kind, const QDate& today) {
    const auto p = parse(issue, kind);
    if (!p)
        return issue;
    const QString serial = padded(p->serial, p->serialPadding);
    if (p->date == today)
        return serial;
    return QString::number(p->date.month()) + QLatin1Char('/') + QString::number(p->date.day()) +
           QLatin1Char('-') + serial;
}

} // namespace IssueCalculator
