/*
 * Decides whether a draw hits a manual lottery plan, what the plan has won, staked and earned, and
 * moves plans to and from the wire JSON. Hit tests take one of two routes. checkHit uses the
 * compact Prepared form built by prepare() when that form is still current and the draw is five
 * digits 0..9. Otherwise the per-play-type counters read the fields through PlanNumbers. Prepared
 * is shared by copies of a record and counts as current only while its copies still share data
 * with the record's implicitly shared fields, so any edit of a field sends checks down the general
 * route until prepare() runs again. drawnDigits and localOffsetAt keep per-thread caches so
 * repeated reads stay cheap.
 */
#include "plans/plan_record.h"

#include "lottery/issue_calculator.h"
#include "lottery/lottery_meta.h"
#include "net/json_read.h"

#include <QSet>
#include "plans/play_types.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>
#include <utility>

using namespace PlayTypes;

namespace {

// True when every position in combo indexes d; an empty combo is in range. Example: combo {0,4}
// against a three-digit draw gives false.
bool inRange(const QList<int>& combo, const QList<int>& d) {
    for (int p : combo)
        if (p < 0 || p >= d.size())
            return false;
    return true;
}

// The digits of a combination as text, in a small stack buffer: hit tests run for every
// running plan on every draw, so they must not allocate.
struct DigitText {
    // Sixteen slots are more than any combination here needs; a seventeenth digit sets ok to false
    // instead of writing past the end.
    char16_t buf[16];
    qsizetype len = 0;
    bool ok = true; // false when a digit is outside 0..9 or the text would not fit
    void add(int v) {
        if (v < 0 || v > 9 || len >= 16) {
            ok = false;
            return;
        }
        buf[len++] = char16_t(u'0' + v);
    }
    QStringView view() const { return QStringView(buf, len); }
};

// A number of one to five ASCII digits as one int, its length kept so "012" and "12" differ;
// -1 for anything else.
int numberKey(QStringView s) {
    // Five digits at most, so the value stays below 100000 and the length multiplier keeps lengths
    // apart. Example: "012" gives 3*100000+12 = 300012, while "12" gives 200012.
    if (s.isEmpty() || s.size() > 5)
        return -1;
    int v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return int(s.size()) * 100000 + v;
}


// The same text data: literals have no shared header, so their data pointer is compared.
bool sameText(const QString& a, const QString& b) { return a.constData() == b.constData() && a.size() == b.size(); }

// Places an issue on the period line, or nullopt when IssueCalculator cannot parse it.
std::optional<IssuePoint> pointOf(const QString& issue) {
    const auto parts = IssueCalculator::parse(issue);
    if (!parts)
        return std::nullopt;
    return IssuePoint{parts->date.toJulianDay(), parts->serial};
}

// The digits of a drawn code. The plans a draw decided all hold that draw's code, and their
// texts read it on every rewrite: the last code read is kept.
const QList<int>& drawnDigits(const QString& code) {
    // Per thread, so concurrent hit tests on different threads never share the cache.
    thread_local QString lastCode;
    thread_local QList<int> lastDigits;
    // Compared by data pointer and size: an equal text held in other data is parsed again, which
    // costs time but gives the same digits.
    if (!sameText(code, lastCode)) {
        lastDigits = parseDrawnNumbers(code);
        lastCode = code; // holds the text, so its data cannot be reused for another code
    }
    // The reference stays valid only until the next call on this thread with another code; callers
    // here copy it into a local list.
    return lastDigits;
}

} // namespace

// The plan's numbers as the hit tests read them.
struct PlanNumbers {
    // Holds a reference to the record's numbers, so it must not outlive the record; the sorted
    // keys are used only while Prepared is current.
    explicit PlanNumbers(const PlanRecord& p) : list(p.singleStyleNumbers) {
        if (p.derivedCurrent()) {
            keys = p.derived->packed.data();
            keysEnd = keys + p.derived->keyCount;
        }
    }
    bool has(const DigitText& t) const {
        if (!t.ok)
            return false;
        // Keys hold only texts numberKey accepts, so a text it rejects must be looked up in the
        // list itself.
        const int key = keys ? numberKey(t.view()) : -1;
        if (key < 0) // no keys, or a number the keys cannot hold (empty, six digits and more)
            return list.contains(t.view());
        return std::binary_search(keys, keysEnd, key);
    }
    // For draws with a digit outside 0..9, whose text DigitText cannot build.
    bool hasText(const QString& full) const { return list.contains(full); }

    const QStringList& list;
    const int* keys = nullptr; // the sorted keys, when current
    const int* keysEnd = nullptr;
};

namespace {

bool containsDigit(const QList<int>& set, int v) { return set.contains(v); }

// Rule 2: a direct combination hits when its drawn digits, in order, are a held number.
bool directUnit(const QList<int>& combo, const QList<int>& d, const PlanNumbers& numbers) {
    // The drawn digits are read in the combination's order. Example: combo {1,3} on draw
    // {1,2,3,4,5} looks up "24".
    if (!inRange(combo, d))
        return false;
    DigitText t;
    for (int p : combo)
        t.add(d[p]);
    // Example: a draw digit of 12 makes the text longer than one character per position, so it is
    // compared as full decimal text.
    if (!t.ok) { // a malformed draw digit: compare its full text
        QString full;
        for (int p : combo)
            full += QString::number(d[p]);
        return numbers.hasText(full);
    }
    return numbers.has(t);
}

// Order does not matter: the two digits are looked up ascending. Example: drawn 7 and 3 look up
// "37". Two equal digits are never a unit.
bool hunxuanPairUnit(const QList<int>& combo, const QList<int>& d, const PlanNumbers& numbers) {
    if (combo.size() != 2 || !inRange(combo, d))
        return false;
    const int a = d[combo[0]], b = d[combo[1]];
    if (a == b)
        return false;
    DigitText t;
    t.add(qMin(a, b));
    t.add(qMax(a, b));
    return t.ok ? numbers.has(t) : numbers.hasText(QString::number(qMin(a, b)) + QString::number(qMax(a, b)));
}

// 0: no unit, 1: 组六 unit, 2: 组三 unit.
int sanxingUnit(const QList<int>& combo, const QList<int>& d, const PlanNumbers& numbers) {
    // Three equal digits are never a unit. Otherwise the digits are sorted and looked up. Example:
    // {5,2,5} sorts to 2,5,5 and looks up "255"; if it is held, the result is 2 because two digits
    // repeat.
    if (combo.size() != 3 || !inRange(combo, d))
        return 0;
    int v[3] = {d[combo[0]], d[combo[1]], d[combo[2]]};
    if (v[0] == v[1] && v[1] == v[2])
        return 0;
    std::sort(v, v + 3);
    DigitText t;
    for (int x : v)
        t.add(x);
    const bool held = t.ok ? numbers.has(t)
                           : numbers.hasText(QString::number(v[0]) + QString::number(v[1]) + QString::number(v[2]));
    if (!held)
        return 0;
    return (v[0] != v[1] && v[1] != v[2]) ? 1 : 2;
}

// Both positions need a selection list, and each list must contain the digit drawn at its
// position.
bool twoStarSelectionUnit(const QList<int>& combo, const QList<int>& d, const QMap<int, QList<int>>& sel) {
    if (combo.size() != 2 || !inRange(combo, d))
        return false;
    const auto a = sel.constFind(combo[0]);
    const auto b = sel.constFind(combo[1]);
    return a != sel.constEnd() && b != sel.constEnd() && containsDigit(*a, d[combo[0]]) &&
           containsDigit(*b, d[combo[1]]);
}

// The local time zone's offset at a wall time, looked up once per hour of the calendar: a
// local QDateTime asks the C library, which checks the zone file on every call, and a
// list of 100000 plans would pay that 100000 times.
int localOffsetAt(const QDate& date, int hour) {
    // Keyed by hour since the epoch of Julian days. Example: day 2460000 at hour 13 gives bucket
    // 59040013.
    thread_local QHash<qint64, int> offsets;
    const qint64 bucket = date.toJulianDay() * 24 + hour;
    if (const auto it = offsets.constFind(bucket); it != offsets.cend())
        return *it;
    // Cleared wholesale past 4096 hours, which keeps memory bounded for lists spread over many
    // dates.
    if (offsets.size() > 4096)
        offsets.clear();
    const int offset = QDateTime(date, QTime(hour, 0)).offsetFromUtc();
    offsets.insert(bucket, offset);
    return offset;
}

QJsonArray intArray(const QList<int>& l) {
    QJsonArray a;
    for (int v : l)
        a.append(v);
    return a;
}

} // namespace

// Field names match the keys fromJson reads for each period result.
QJsonObject PeriodResult::toJson() const {
    return {{QStringLiteral("issue"), issue},
            {QStringLiteral("code"), code},
            {QStringLiteral("isHit"), isHit},
            {QStringLiteral("multiplier"), multiplier}};
}

// JSON object keys are text, so the selected positions are written as decimal strings; QMap walks
// them in ascending position.
QJsonObject PlanRecord::toJson() const {
    QJsonObject sel;
    for (auto it = selectedNumbers.begin(); it != selectedNumbers.end(); ++it)
        sel.insert(QString::number(it.key()), intArray(it.value()));
    QJsonArray combos;
    for (const auto& c : extraCombos)
        combos.append(intArray(c));
    QJsonArray results;
    for (const auto& r : periodResults)
        results.append(r.toJson());
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("lotteryType"), lotteryType);
    o.insert(QStringLiteral("playType"), playType);
    o.insert(QStringLiteral("startIssue"), startIssue);
    o.insert(QStringLiteral("endIssue"), endIssue);
    o.insert(QStringLiteral("totalPeriods"), totalPeriods);
    o.insert(QStringLiteral("selectedNumbers"), sel);
    o.insert(QStringLiteral("unitCost"), unitCost);
    o.insert(QStringLiteral("odds"), odds);
    o.insert(QStringLiteral("totalBets"), totalBets);
    o.insert(QStringLiteral("multipliers"), intArray(multipliers));
    o.insert(QStringLiteral("extraCombos"), combos);
    o.insert(QStringLiteral("singleStyleNumbers"), QJsonArray::fromStringList(singleStyleNumbers));
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("currentPeriodIndex"), currentPeriodIndex);
    o.insert(QStringLiteral("winAtPeriod"), winAtPeriod);
    o.insert(QStringLiteral("winCode"), winCode);
    o.insert(QStringLiteral("periodResults"), results);
    // Written without an offset, as local wall time; createdAtFromText reads this shape back by
    // position.
    o.insert(QStringLiteral("createdAt"), createdAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    return o;
}

// Lenient: a missing or mistyped field takes its default, and only unusable parts of the arrays
// are dropped.
PlanRecord PlanRecord::fromJson(const QJsonObject& o) {
    using namespace JsonRead;
    auto v = [&](const char* k) { return o.value(QLatin1String(k)); };
    // Stored numbers may exceed int: they are clamped to INT_MIN..INT_MAX rather than wrapped.
    auto toInt = [](qint64 x) { return int(std::clamp<qint64>(x, INT_MIN, INT_MAX)); };
    // Undated skips the clock read; createdAt is set from the record's own text at the end.
    PlanRecord p{Undated{}};
    p.id = text(v("id"));
    p.lotteryType = text(v("lotteryType"));
    p.playType = text(v("playType"));
    p.startIssue = text(v("startIssue"));
    p.endIssue = text(v("endIssue"));
    p.totalPeriods = toInt(parsedInt(v("totalPeriods"), 0));
    const QJsonValue sel = lenientField(v("selectedNumbers"));
    if (sel.isObject()) {
        const QJsonObject so = sel.toObject();
        for (auto it = so.begin(); it != so.end(); ++it) {
            bool ok = false;
            // Keys are trimmed before parsing; a key that is not an integer, or a value that is
            // not an array, drops that position.
            const int pos = it.key().trimmed().toInt(&ok);
            if (!ok || !it.value().isArray())
                continue;
            QList<int> digits;
            // Duplicates are dropped and the first occurrence keeps its place. Example: [3,1,3]
            // becomes [3,1].
            QSet<int> seen; // a set in insertion order; linear however long the stored list is
            for (const QJsonValue& d : it.value().toArray()) {
                const int digit = toInt(parsedInt(d, 0));
                if (!seen.contains(digit)) {
                    seen.insert(digit);
                    digits << digit;
                }
            }
            p.selectedNumbers.insert(pos, digits);
        }
    }
    p.unitCost = parsedDouble(v("unitCost"), 0);
    p.odds = parsedDouble(v("odds"), 0);
    p.totalBets = toInt(parsedInt(v("totalBets"), 0));
    const QJsonValue mult = lenientField(v("multipliers"));
    for (const QJsonValue& m : mult.toArray())
        p.multipliers << toInt(parsedInt(m, 1));
    const QJsonValue combos = lenientField(v("extraCombos"));
    for (const QJsonValue& c : combos.toArray()) {
        if (!c.isArray())
            continue;
        QList<int> combo;
        for (const QJsonValue& x : c.toArray())
            combo << toInt(parsedInt(x, 0));
        p.extraCombos << combo;
    }
    const QJsonValue singles = lenientField(v("singleStyleNumbers"));
    for (const QJsonValue& s : singles.toArray())
        p.singleStyleNumbers << text(s);
    p.status = text(v("status"), QStringLiteral("inProgress"));
    p.currentPeriodIndex = toInt(parsedInt(v("currentPeriodIndex"), 1));
    p.winAtPeriod = toInt(parsedInt(v("winAtPeriod"), 0));
    p.winCode = text(v("winCode"));
    const QJsonValue results = lenientField(v("periodResults"));
    for (const QJsonValue& r : results.toArray()) {
        if (!r.isObject())
            continue;
        const QJsonObject ro = r.toObject();
        PeriodResult pr;
        pr.issue = text(ro.value(QLatin1String("issue")));
        pr.code = text(ro.value(QLatin1String("code")));
        const QJsonValue hit = ro.value(QLatin1String("isHit"));
        // Only a JSON true or the number 1 counts as a hit; strings and other numbers read as no
        // hit.
        pr.isHit = (hit.isBool() && hit.toBool()) || (hit.isDouble() && hit.toDouble() == 1);
        pr.multiplier = toInt(parsedInt(ro.value(QLatin1String("multiplier")), 1));
        p.periodResults << pr;
    }
    const QDateTime t = createdAtFromText(text(v("createdAt")));
    // An unreadable creation time falls back to the time of reading.
    p.createdAt = t.isValid() ? t : QDateTime::currentDateTime();
    return p;
}

QDateTime PlanRecord::createdAtFromText(QStringView s) {
    // Read by position: a general date parser costs more than the rest of the record.
    const auto num = [&](qsizetype at, qsizetype len) {
        int v = 0;
        for (qsizetype i = at; i < at + len; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    // Accepts 19 characters, or 23 with milliseconds after a dot, with '-' and ':' in their places
    // and 'T' or a space between date and time. The length check comes first, so every index read
    // here and in num is in range.
    const bool shaped = (s.size() == 19 || (s.size() == 23 && s[19] == u'.')) && s[4] == u'-' && s[7] == u'-' &&
                        (s[10] == u'T' || s[10] == u' ') && s[13] == u':' && s[16] == u':';
    if (shaped) {
        const int parts[7] = {num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2),
                              s.size() == 23 ? num(20, 3) : 0};
        const QDate date(parts[0], parts[1], parts[2]);
        const QTime time(parts[3], parts[4], parts[5], parts[6]);
        // num gives -1 for a non-digit, so any -1 sends the text to the general parser below.
        const bool digits = std::all_of(std::begin(parts), std::end(parts), [](int v) { return v >= 0; });
        if (digits && date.isValid() && time.isValid()) {
            // Held at the local offset of that hour: it reads, compares and prints as local time.
            return QDateTime(date, time, Qt::OffsetFromUTC, localOffsetAt(date, time.hour()));
        }
    }
    // Qt's ISO reader needs 'T', so a space in that place is replaced; other spellings, such as
    // ones with an offset, are left to the parser.
    QString iso = s.toString();
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}

// Example: 255 ms gives "ff".
QString PlanRecord::newId(qint64 nowMs) { return QString::number(nowMs, 16); }

int PlanRecord::fullBetCount() const { return PlayTypes::fullBetCount(playType); }

// Example: odds 1950, unitCost 2 and a full bet count of 10 give 1950*2/2000*10 = 19.5.
double PlanRecord::singlePositionReward() const { return odds * unitCost / 2000.0 * fullBetCount(); }

int PlanRecord::multiplierAt(int period) const {
    // Example: multipliers {1,2,4} give 4 for period 3, and 1 for period 4 or period 0.
    return period >= 1 && period <= multipliers.size() ? multipliers[period - 1] : 1;
}

// The earliest hit in list order. The pointer is into periodResults and becomes invalid once that
// list changes.
const PeriodResult* PlanRecord::firstHit() const {
    for (const PeriodResult& r : periodResults)
        if (r.isHit)
            return &r;
    return nullptr;
}

// One unit per position whose selected digits contain the drawn digit. Example: {0:[1,2], 2:[5]}
// against draw {2,0,5} gives 2. Positions beyond the draw are skipped.
int PlanRecord::countHitPositions(const QList<int>& d) const {
    int hits = 0;
    for (auto it = selectedNumbers.begin(); it != selectedNumbers.end(); ++it)
        if (it.key() >= 0 && it.key() < d.size() && it.value().contains(d[it.key()]))
            ++hits;
    return hits;
}

int PlanRecord::countHitCombos(const QList<int>& d) const {
    int hits = 0;
    // Built once for the whole walk; each true unit adds 1 to the count.
    const PlanNumbers numbers(*this);
    for (const auto& c : extraCombos)
        hits += directUnit(c, d, numbers);
    return hits;
}

int PlanRecord::countHitCombosHunxuan(const QList<int>& d) const {
    int hits = 0;
    const PlanNumbers numbers(*this);
    for (const auto& c : extraCombos)
        hits += hunxuanPairUnit(c, d, numbers);
    return hits;
}

// Reads the per-position selections, not the held numbers.
int PlanRecord::countHitTwoStarBySelection(const QList<int>& d) const {
    int hits = 0;
    for (const auto& c : extraCombos)
        hits += twoStarSelectionUnit(c, d, selectedNumbers);
    return hits;
}

std::pair<int, int> PlanRecord::countHitSanXingHunXuan(const QList<int>& d) const {
    int zu6 = 0, zu3 = 0;
    const PlanNumbers numbers(*this);
    for (const auto& c : extraCombos) {
        const int u = sanxingUnit(c, d, numbers);
        zu6 += u == 1;
        zu3 += u == 2;
    }
    return {zu6, zu3};
}

namespace {

// A combination as one int: its size in the low 3 bits, then 3 bits per position.
int packCombo(const QList<int>& c) {
    // Only valid for one to five positions in 0..4, which prepare checks before packing. Example:
    // {1,3} gives 2 | 1<<3 | 3<<6 = 202.
    int v = int(c.size());
    for (qsizetype i = 0; i < c.size(); ++i)
        v |= c[i] << (3 + 3 * i);
    return v;
}

// The hit rules on the compact form, for a draw of five digits 0..9.
bool compactHit(const PlanRecord::Prepared& p, const int* d, bool hasNumbers) {
    using PlayTypes::Kind;
    const int* keys = p.packed.data();
    const int* keysEnd = keys + p.keyCount;
    // packed is laid out as sorted keys, then multipliers, then packed combinations.
    const int* combos = keysEnd + p.multiplierCount;
    // The same encoding as numberKey, so a key matches exactly when the text would.
    auto held = [&](int len, int value) { return std::binary_search(keys, keysEnd, len * 100000 + value); };
    // Bits 3+3i..5+3i of a combination hold its i-th position, which indexes the draw.
    auto at = [&](int combo, int i) { return d[(combo >> (3 + 3 * i)) & 7]; };
    switch (p.kind) {
    // Position k hits when the bit for its drawn digit is set. Example: selections {1,2} give mask
    // 0b110, and a drawn 2 tests bit 4.
    case Kind::DingWeiDan:
        for (int k = 0; k < 5; ++k)
            if (p.digitMask[k] & (1u << d[k]))
                return true;
        return false;
    case Kind::ErXingHunXuan:
        if (!hasNumbers)
            return false;
        for (int i = 0; i < p.comboCount; ++i) {
            const int c = combos[i];
            // Combinations of another size are skipped, as the size check in hunxuanPairUnit does.
            if ((c & 7) != 2)
                continue;
            const int a = at(c, 0), b = at(c, 1);
            // Same rule as hunxuanPairUnit. Example: 7 and 3 look up length 2, value 37, so key
            // 200037.
            if (a != b && held(2, qMin(a, b) * 10 + qMax(a, b)))
                return true;
        }
        return false;
    case Kind::SanXingHunXuan:
        if (!hasNumbers)
            return false;
        for (int i = 0; i < p.comboCount; ++i) {
            const int c = combos[i];
            if ((c & 7) != 3)
                continue;
            int v[3] = {at(c, 0), at(c, 1), at(c, 2)};
            if (v[0] == v[1] && v[1] == v[2])
                continue;
            std::sort(v, v + 3);
            // Same rule as sanxingUnit. Example: sorted 2,5,5 looks up key 300255.
            if (held(3, v[0] * 100 + v[1] * 10 + v[2]))
                return true;
        }
        return false;
    case Kind::ErXingZhiXuan:
    case Kind::SanXingZhiXuan:
    case Kind::SiXingZhiXuan:
    case Kind::WuXingZhiXuan:
        for (int i = 0; i < p.comboCount; ++i) {
            const int c = combos[i];
            const int size = c & 7;
            // The value is built in combination order with its own length, so a leading 0 keeps
            // the key distinct, as in directUnit.
            if (hasNumbers) {
                int value = 0;
                for (int k = 0; k < size; ++k)
                    value = value * 10 + at(c, k);
                if (held(size, value))
                    return true;
            } else if (p.kind == Kind::ErXingZhiXuan && size == 2) {
                const int pa = (c >> 3) & 7, pb = (c >> 6) & 7;
                if ((p.digitMask[pa] & (1u << d[pa])) && (p.digitMask[pb] & (1u << d[pb])))
                    return true;
            }
        }
        return false;
    case Kind::Unknown:
        break;
    }
    return false;
}

} // namespace

bool PlanRecord::checkHit(const QList<int>& d) const {
    using PlayTypes::Kind;
    // The compact form is used only when it is current, holds everything it needs, and the draw is
    // exactly five digits 0..9; any other draw goes through the general counters.
    if (d.size() == 5 && derivedCurrent() && derived->compact &&
        std::all_of(d.cbegin(), d.cend(), [](int x) { return x >= 0 && x <= 9; }))
        return compactHit(*derived, d.constData(), !singleStyleNumbers.isEmpty());
    switch (kind()) {
    case Kind::DingWeiDan:
        return countHitPositions(d) > 0;
    case Kind::ErXingHunXuan:
        // Both mixed kinds need held numbers; without them they never hit.
        return !singleStyleNumbers.isEmpty() && countHitCombosHunxuan(d) > 0;
    case Kind::SanXingHunXuan: {
        if (singleStyleNumbers.isEmpty())
            return false;
        const auto [zu6, zu3] = countHitSanXingHunXuan(d);
        return zu6 + zu3 > 0;
    }
    case Kind::ErXingZhiXuan:
    case Kind::SanXingZhiXuan:
    case Kind::SiXingZhiXuan:
    case Kind::WuXingZhiXuan:
        if (!singleStyleNumbers.isEmpty())
            return countHitCombos(d) > 0;
        // Only the two-star direct kind can hit from selections alone.
        return kind() == Kind::ErXingZhiXuan && countHitTwoStarBySelection(d) > 0;
    case Kind::Unknown:
        break;
    }
    return false;
}

int PlanRecord::Prepared::multiplierAt(int period) const {
    // Multipliers follow the keys in packed, so period p sits at keyCount+p-1.
    return period >= 1 && period <= multiplierCount ? packed[keyCount + period - 1] : 1;
}

// Each check asks whether the copy still shares data with the field. Any change to a field gives
// that field its own data, so the comparison fails and Prepared counts as stale.
bool PlanRecord::derivedCurrent() const {
    const Prepared* p = derived.get();
    return p && sameText(p->playType, playType) && sameText(p->startIssue, startIssue) &&
           sameText(p->endIssue, endIssue) && p->numbers.isSharedWith(singleStyleNumbers) &&
           p->selected.isSharedWith(selectedNumbers) && p->combos.isSharedWith(extraCombos) &&
           p->multipliers.isSharedWith(multipliers);
}

const PlanRecord::Prepared& PlanRecord::prepare() {
    if (derivedCurrent())
        return *derived;
    // A fresh object is built instead of editing the old one, since copies of the record may still
    // share the old one.
    auto d = std::make_shared<Prepared>();
    d->playType = playType;
    d->startIssue = startIssue;
    d->endIssue = endIssue;
    // These copies share data with the fields, and derivedCurrent relies on that.
    d->numbers = singleStyleNumbers;
    d->selected = selectedNumbers;
    d->combos = extraCombos;
    d->multipliers = multipliers;
    d->kind = PlayTypes::kindOf(playType);
    d->start = pointOf(startIssue);
    d->end = pointOf(endIssue);

    bool compact = true;
    for (const QString& n : std::as_const(singleStyleNumbers)) // a non-const walk would detach the list
        if (const int k = numberKey(n); k >= 0)
            d->packed.append(k);
    // Sorted for the binary searches; duplicate keys do no harm.
    std::sort(d->packed.begin(), d->packed.end());
    d->keyCount = int(d->packed.size());
    for (int m : std::as_const(multipliers))
        d->packed.append(m);
    d->multiplierCount = int(multipliers.size());
    for (const QList<int>& c : std::as_const(extraCombos)) {
        // Once any combination is empty, longer than five, or names a position outside 0..4,
        // compact stays false for the rest of the walk.
        compact = compact && !c.isEmpty() && c.size() <= 5 &&
                  std::all_of(c.cbegin(), c.cend(), [](int p) { return p >= 0 && p <= 4; });
        d->packed.append(compact ? packCombo(c) : 0); // not compact: the general rules read the fields
    }
    d->comboCount = int(extraCombos.size());
    for (auto it = selectedNumbers.cbegin(); it != selectedNumbers.cend(); ++it) {
        // Positions must index digitMask's five entries, and digits must fit the 16-bit masks.
        compact = compact && it.key() >= 0 && it.key() <= 4;
        for (int digit : it.value()) {
            compact = compact && digit >= 0 && digit <= 9;
            // Bits are set only while compact holds, so an out-of-range shift or index never runs.
            if (compact)
                d->digitMask[it.key()] |= quint16(1u << digit);
        }
    }
    d->compact = compact;
    derived = std::move(d);
    return *derived;
}

// The cached values are used while current; otherwise each call derives them again from the
// fields.
PlayTypes::Kind PlanRecord::kind() const { return derivedCurrent() ? derived->kind : PlayTypes::kindOf(playType); }

std::optional<IssuePoint> PlanRecord::startPoint() const {
    return derivedCurrent() ? derived->start : pointOf(startIssue);
}

std::optional<IssuePoint> PlanRecord::endPoint() const { return derivedCurrent() ? derived->end : pointOf(endIssue); }


// Income of the winning period at that period's multiplier. Hit units come from the code of the
// first hit result; when no code is known, one unit is assumed, except for 三星混选, which then gives
// 0.
double PlanRecord::winIncome() const {
    if (winAtPeriod < 1)
        return 0;
    const int m = multiplierAt(winAtPeriod);
    const PeriodResult* hit = firstHit();
    const QString code = hit ? hit->code : QString();
    const QList<int> d = drawnDigits(code);
    const bool known = !code.isEmpty();
    if (playType == kDingWeiDan)
        return singlePositionReward() * (known ? countHitPositions(d) : 1) * m;
    if (playType == kErXingHunXuan) {
        // Example: odds 100 and unitCost 2 give 100/20*1 = 5 per hit pair.
        const double unit = odds / 20.0 * (unitCost / 2.0);
        return unit * (known ? countHitCombosHunxuan(d) : 1) * m;
    }
    if (playType == kSanXingHunXuan) {
        if (!known)
            return 0;
        const auto [zu6, zu3] = countHitSanXingHunXuan(d);
        // A 组六 unit pays odds/6 and a 组三 unit odds/3, each times half the unit cost. Example: odds
        // 100, unitCost 2, one 组六 unit, multiplier 2 gives 100/6*1*2 ≈ 33.33.
        return (zu6 * (odds / 6.0 * (unitCost / 2.0)) + zu3 * (odds / 3.0 * (unitCost / 2.0))) * m;
    }
    if (isDirect(playType)) {
        if (!known)
            return singlePositionReward() * m;
        // Without held numbers the units come from the per-position selections.
        const int units = singleStyleNumbers.isEmpty() ? countHitTwoStarBySelection(d) : countHitCombos(d);
        return singlePositionReward() * units * m;
    }
    // Any other play type earns one reward unit.
    return singlePositionReward() * m;
}

double PlanRecord::stake() const {
    double s = 0;
    // Sums the periods played so far; periods past the end of the list add nothing. Example:
    // totalBets 10, unitCost 2, multipliers {1,2,4}, currentPeriodIndex 2 give 20+40 = 60.
    for (int i = 0; i < currentPeriodIndex && i < multipliers.size(); ++i)
        s += totalBets * unitCost * multipliers[i];
    return s;
}

double PlanRecord::profit() const {
    // Only finished plans have a profit: a win nets income minus stake, a loss is minus the stake,
    // and any other status gives 0.
    if (status == QLatin1String("win"))
        return winIncome() - stake();
    if (status == QLatin1String("lose"))
        return -stake();
    return 0;
}

QStringList PlanRecord::getHitPositionNames() const {
    QStringList names;
    // Empty when the plan has not won, or when its first hit carries no code.
    if (winAtPeriod <= 0)
        return names;
    const PeriodResult* hit = firstHit();
    if (!hit || hit->code.isEmpty())
        return names;
    const QList<int> d = drawnDigits(hit->code);
    if (playType == kDingWeiDan) {
        for (auto it = selectedNumbers.begin(); it != selectedNumbers.end(); ++it)
            if (it.key() >= 0 && it.key() < d.size() && it.value().contains(d[it.key()]))
                names << positionLongName(it.key());
        return names;
    }
    // Lists each combination that is a hit unit, using the same rules as the counters; without
    // held numbers only the two-star direct kind can name one.
    for (const auto& c : extraCombos) {
        if (!inRange(c, d))
            continue;
        bool unit = false;
        if (isDirect(playType))
            unit = !singleStyleNumbers.isEmpty() ? directUnit(c, d, PlanNumbers{*this})
                                                  : (playType == kErXingZhiXuan && twoStarSelectionUnit(c, d, selectedNumbers));
        else if (playType == kErXingHunXuan)
            unit = hunxuanPairUnit(c, d, PlanNumbers{*this});
        else if (playType == kSanXingHunXuan)
            unit = sanxingUnit(c, d, PlanNumbers{*this}) != 0;
        if (unit)
            names << comboShortName(c);
    }
    return names;
}
