/*
 * Reads catalogue entries and draw records from JSON and splits drawn codes into digits. fromJson
 * reads text fields with the struct defaults as fallback and reads every number field strictly. It
 * refuses the whole entry if any number field holds a non-number, then repairs counts that are out
 * of range. parseDrawnNumbers tolerates bad pieces, while fiveDigitDraw refuses anything that is
 * not five single digits. DrawRecord::fromJson accepts the open time under two key spellings and
 * in three formats.
 */
#include "lottery/lottery_meta.h"

#include "net/json_read.h"

#include <QDateTime>
#include <algorithm>
#include <climits>

std::optional<LotteryMeta> LotteryMeta::fromJson(const QJsonObject& o) {
    LotteryMeta m;
    bool ok = true;
    m.lotteryCode = JsonRead::text(o.value(QLatin1String("lottery_code")));
    m.name = JsonRead::text(o.value(QLatin1String("name")));
    m.category = JsonRead::text(o.value(QLatin1String("category")), m.category);
    m.issueSeparator = JsonRead::text(o.value(QLatin1String("issue_separator")), m.issueSeparator);
    // Every number field passes through this lambda, which shares `ok` with strictInt and clamps
    // the 64-bit value into int. For example, 5000000000 becomes INT_MAX before any later range
    // repair.
    auto num = [&](const char* key, int def) {
        const qint64 v = JsonRead::strictInt(o.value(QLatin1String(key)), def, ok);
        return static_cast<int>(std::clamp<qint64>(v, INT_MIN, INT_MAX));
    };
    m.dailyPeriods = num("daily_periods", 1440);
    m.intervalSeconds = num("interval_seconds", 60);
    m.sortOrder = num("sort_order", 999);
    m.issueSerialPadding = num("issue_serial_padding", 4);
    num("digits", 5); // checked for its type only
    if (!ok)
        return std::nullopt;
    // Nonsense counts would stall the day carry-over and the countdown: use the defaults.
    if (m.dailyPeriods < 1)
        m.dailyPeriods = 1440;
    if (m.intervalSeconds < 1)
        m.intervalSeconds = 60;
    // Serials are a few digits; a huge padding would only build megabyte labels.
    m.issueSerialPadding = std::clamp(m.issueSerialPadding, 0, LotteryMeta::kMaxSerialPadding);
    return m;
}

QList<int> parseDrawnNumbers(const QString& code) {
    QList<int> out;
    if (code.isEmpty())
        return out;
    // Views, not pieces: won plans read their drawn code whenever their text is written.
    out.reserve(code.count(QLatin1Char(',')) + 1);
    for (QStringView p : QStringView(code).tokenize(QLatin1Char(','))) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok);
        // A piece that fails toInt becomes 0 rather than being skipped, so each number stays at
        // the position of its piece.
        out << (ok ? v : 0);
    }
    return out;
}

std::optional<QList<int>> fiveDigitDraw(const QString& code) {
    // split keeps empty pieces, so "1,2,,3,4" still has five pieces and is then refused by the
    // one-digit check.
    const QStringList pieces = code.split(QLatin1Char(','));
    if (pieces.size() != 5)
        return std::nullopt;
    QList<int> out;
    for (const QString& p : pieces) {
        const QString d = p.trimmed();
        if (d.size() != 1 || d[0] < QLatin1Char('0') || d[0] > QLatin1Char('9'))
            return std::nullopt;
        out << d[0].digitValue();
    }
    return out;
}

DrawRecord DrawRecord::fromJson(const QJsonObject& o) {
    DrawRecord d;
    d.issue = JsonRead::text(o.value(QLatin1String("issue")));
    d.code = JsonRead::text(o.value(QLatin1String("code")));
    QJsonValue open = o.value(QLatin1String("open_date"));
    // open_date wins whenever it is present and not null. An empty open_date string does not fall
    // back to opendate.
    if (open.isUndefined() || open.isNull())
        open = o.value(QLatin1String("opendate"));
    if (open.isString() && !open.toString().isEmpty()) {
        const QString s = open.toString().trimmed();
        // Three formats are tried in order, and the first valid parse is used. If none parses,
        // openDateMs stays empty.
        QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!t.isValid())
            t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid())
            t = QDateTime::fromString(s, Qt::ISODate);
        if (t.isValid())
            d.openDateMs = t.toMSecsSinceEpoch();
    }
    return d;
}
