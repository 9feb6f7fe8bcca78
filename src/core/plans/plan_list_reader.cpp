/*
 * Reads a plan-list response body with simdjson's DOM parser and builds a PlanListPage from it.
 * The body must have a boolean `ok` that is true and a `data` that is either an object with a
 * `plans` array and counts, or a bare array. Each plan object goes through fastPlan, which fills a
 * PlanRecord field by field and reuses repeated texts through a per-page Texts cache. A field of
 * any other shape throws OtherShape, and only that plan is turned back into JSON text and read by
 * PlanRecord::fromJson. Texts keys are views into the parser's memory, so the parser must outlive
 * the cache; read keeps both local, with the cache made after parsing.
 */
#include "plans/plan_list_reader.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <climits>
#include <simdjson.h>
#include <string_view>
#include <unordered_map>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Saturates instead of wrapping, e.g. 3000000000 becomes INT_MAX and -3000000000 becomes INT_MIN.
int clampInt(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); }

// A plan field of a shape the fast reading does not take: the plan goes to PlanRecord::fromJson.
struct OtherShape {};

// Texts that repeat across plans (lottery, play type, issues, numbers) are made once per page.
class Texts {
public:
    // A hit returns the stored QString, so equal texts on a page share one implicitly shared
    // buffer instead of being converted from UTF-8 again.
    QString of(std::string_view s) {
        const auto it = _made.find(s);
        if (it != _made.end())
            return it->second;
        QString made = QString::fromUtf8(s.data(), qsizetype(s.size()));
        _made.emplace(s, made);
        return made;
    }

private:
    // Keys do not own their bytes; they stay valid only while the parser that produced the
    // document is alive.
    std::unordered_map<std::string_view, QString> _made; // views into the parser's strings
};

bool isNull(const element& e) { return e.type() == element_type::NULL_VALUE; }

// Null gives `def`; any non-string, e.g. the number 5 as a lottery type, throws so the whole plan
// is read by the general reader.
QString text(const element& e, Texts& texts, const QString& def = QString()) {
    if (isNull(e))
        return def;
    std::string_view s;
    if (e.get_string().get(s))
        throw OtherShape{};
    return texts.of(s);
}

// Only simdjson's INT64 type passes: 3.0, the string "5", or an integer that is only representable
// as an unsigned 64-bit value all throw. Null gives `def`.
qint64 whole(const element& e, qint64 def) {
    if (isNull(e))
        return def;
    int64_t v = 0;
    if (e.type() != element_type::INT64 || e.get_int64().get(v))
        throw OtherShape{};
    return v;
}

// Null gives 0; simdjson's get_double also converts integers, so both 2 and 2.5 pass, while
// strings or booleans throw.
double number(const element& e) {
    if (isNull(e))
        return 0;
    double v = 0;
    if (e.get_double().get(v)) // integers too
        throw OtherShape{};
    return v;
}

// Lists and maps: absent or null is empty; a list of another kind (JSON text in a string) is
// for the general reader.
simdjson::dom::array arrayOf(const element& e) {
    // Null is not accepted here, so each caller checks for null before calling.
    simdjson::dom::array a;
    if (e.get_array().get(a))
        throw OtherShape{};
    return a;
}

// A null list gives an empty list; `def` applies only to null elements, e.g. multipliers [2,null]
// read with default 1 become [2,1].
QList<int> ints(const element& e, qint64 def) {
    QList<int> out;
    if (isNull(e))
        return out;
    const auto a = arrayOf(e);
    out.reserve(qsizetype(a.size()));
    for (element x : a)
        out << clampInt(whole(x, def));
    return out;
}

// One to nine ASCII digits, so the value stays below 10^9 and cannot overflow an int. For example,
// "07" gives 7, while "" or "a1" throws.
int digitKey(std::string_view k) {
    if (k.empty() || k.size() > 9)
        throw OtherShape{};
    int v = 0;
    for (char c : k) {
        if (c < '0' || c > '9')
            throw OtherShape{};
        v = v * 10 + (c - '0');
    }
    return v;
}

// The creation time without a QString in between, for the one spelling the server writes.
QDateTime createdAt(const element& e) {
    // Null gives an invalid QDateTime, which fastPlan later replaces with the current time.
    if (isNull(e))
        return {};
    std::string_view s;
    if (e.get_string().get(s))
        throw OtherShape{};
    return PlanRecord::createdAtFromText(QString::fromUtf8(s.data(), qsizetype(s.size())));
}

// One bit per recognised key, so a single quint32 mask can detect a key that appears twice within
// one plan.
enum Field : quint32 {
    Id = 1u << 0, Lottery = 1u << 1, Play = 1u << 2, Start = 1u << 3, End = 1u << 4, Periods = 1u << 5,
    Selected = 1u << 6, UnitCost = 1u << 7, Odds = 1u << 8, Bets = 1u << 9, Multipliers = 1u << 10,
    Combos = 1u << 11, Singles = 1u << 12, Status = 1u << 13, Current = 1u << 14, WinAt = 1u << 15,
    WinCode = 1u << 16, Results = 1u << 17, Created = 1u << 18,
};

// Walks the keys in document order and ignores unknown keys. Any throw discards the partly filled
// record, and read then falls back to generalPlan for that item.
PlanRecord fastPlan(simdjson::dom::object o, Texts& texts) {
    // Starts from PlanRecord's Undated state, so fields absent from the object keep that state's
    // values.
    PlanRecord p{PlanRecord::Undated{}};
    quint32 seen = 0;
    auto once = [&](Field f) {
        if (seen & f) // a repeated key: which one counts is the general reader's business
            throw OtherShape{};
        seen |= f;
    };
    for (auto field : o) {
        const std::string_view k = field.key;
        const element& v = field.value;
        if (k == "id") {
            once(Id);
            std::string_view s;
            // A null id leaves `s` empty, which gives an empty id. Ids are not put through Texts
            // because each plan has its own.
            if (!isNull(v) && v.get_string().get(s))
                throw OtherShape{};
            p.id = QString::fromUtf8(s.data(), qsizetype(s.size()));
        } else if (k == "lotteryType") {
            once(Lottery);
            p.lotteryType = text(v, texts);
        } else if (k == "playType") {
            once(Play);
            p.playType = text(v, texts);
        } else if (k == "startIssue") {
            once(Start);
            p.startIssue = text(v, texts);
        } else if (k == "endIssue") {
            once(End);
            p.endIssue = text(v, texts);
        } else if (k == "totalPeriods") {
            once(Periods);
            p.totalPeriods = clampInt(whole(v, 0));
        } else if (k == "selectedNumbers") {
            once(Selected);
            // A null map leaves selectedNumbers unset; `continue` moves on to the plan's next key.
            if (isNull(v))
                continue;
            simdjson::dom::object sel;
            if (v.get_object().get(sel))
                throw OtherShape{};
            for (auto pos : sel) {
                // Distinct spellings of one number, such as "1" and "01", land on the same key and
                // trip this duplicate check.
                const int key = digitKey(pos.key);
                if (p.selectedNumbers.contains(key))
                    throw OtherShape{};
                QList<int> digits;
                if (pos.value.type() == element_type::ARRAY) {
                    // Lists longer than 64 entries go to the general reader, which keeps the
                    // quadratic contains() loop below to a small size.
                    if (arrayOf(pos.value).size() > 64)
                        throw OtherShape{}; // long hostile lists: the general reader's linear set
                    // Duplicates are dropped and the first order is kept, e.g. [3,3,5] becomes
                    // [3,5].
                    for (int d : ints(pos.value, 0))
                        if (!digits.contains(d)) // a handful of digits: a set would cost more
                            digits << d;
                } else if (isNull(pos.value)) {
                    // Skips this position without inserting an entry for it.
                    continue; // the general reader skips a position without a list
                } else {
                    throw OtherShape{};
                }
                p.selectedNumbers.insert(key, digits);
            }
        } else if (k == "unitCost") {
            once(UnitCost);
            p.unitCost = number(v);
        } else if (k == "odds") {
            once(Odds);
            p.odds = number(v);
        } else if (k == "totalBets") {
            once(Bets);
            p.totalBets = clampInt(whole(v, 0));
        } else if (k == "multipliers") {
            once(Multipliers);
            // A null element means multiplier 1.
            p.multipliers = ints(v, 1);
        } else if (k == "extraCombos") {
            once(Combos);
            if (isNull(v))
                continue;
            // Entries that are not arrays are skipped silently; array entries are read with null
            // digits becoming 0.
            for (element c : arrayOf(v))
                if (c.type() == element_type::ARRAY)
                    p.extraCombos << ints(c, 0);
        } else if (k == "singleStyleNumbers") {
            once(Singles);
            if (isNull(v))
                continue;
            const auto a = arrayOf(v);
            p.singleStyleNumbers.reserve(qsizetype(a.size()));
            // A null element becomes an empty QString through text's default.
            for (element s : a)
                p.singleStyleNumbers << text(s, texts);
        } else if (k == "status") {
            once(Status);
            // A null status counts as a running plan.
            p.status = text(v, texts, QStringLiteral("inProgress"));
        } else if (k == "currentPeriodIndex") {
            once(Current);
            // A null index means the first period.
            p.currentPeriodIndex = clampInt(whole(v, 1));
        } else if (k == "winAtPeriod") {
            once(WinAt);
            p.winAtPeriod = clampInt(whole(v, 0));
        } else if (k == "winCode") {
            once(WinCode);
            p.winCode = text(v, texts);
        } else if (k == "periodResults") {
            once(Results);
            if (isNull(v))
                continue;
            // Result entries that are not objects are dropped rather than sending the plan to the
            // general reader.
            for (element r : arrayOf(v)) {
                simdjson::dom::object ro;
                if (r.get_object().get(ro))
                    continue; // as the general reader: only objects are results
                PeriodResult pr;
                quint32 parts = 0;
                for (auto f : ro) {
                    const std::string_view rk = f.key;
                    // Unknown keys map to bit 0, so they never trip the repeat check and are
                    // ignored. For example, a second "code" hits bit 2 again and throws.
                    const quint32 bit = rk == "issue" ? 1 : rk == "code" ? 2 : rk == "isHit" ? 4 : rk == "multiplier" ? 8 : 0;
                    if (bit & parts)
                        throw OtherShape{};
                    parts |= bit;
                    if (bit == 1) {
                        pr.issue = text(f.value, texts);
                    } else if (bit == 2) {
                        pr.code = text(f.value, texts);
                    } else if (bit == 4) {
                        // true, or the number 1; anything else is a miss, as the general reader has it
                        bool b = false;
                        double d = 0;
                        // Only `true`, or a number equal to 1 (1 or 1.0), marks a hit. Strings,
                        // null, 0 and 2 all leave isHit false.
                        if (f.value.type() == element_type::BOOL)
                            pr.isHit = !f.value.get_bool().get(b) && b;
                        else if (f.value.type() == element_type::INT64 || f.value.type() == element_type::DOUBLE)
                            pr.isHit = !f.value.get_double().get(d) && d == 1;
                    } else if (bit == 8) {
                        // A null multiplier means 1.
                        pr.multiplier = clampInt(whole(f.value, 1));
                    }
                }
                p.periodResults << pr;
            }
        } else if (k == "createdAt") {
            once(Created);
            p.createdAt = createdAt(v);
        }
    }
    // Covers both an absent createdAt and one that createdAtFromText could not read.
    if (!p.createdAt.isValid())
        p.createdAt = QDateTime::currentDateTime();
    return p;
}

// An object naming one of `keys` twice: the general reader keeps the last, a lookup here the
// first, so such an answer is the general reader's.
bool repeats(const element& e, std::initializer_list<std::string_view> keys) {
    // A non-object cannot repeat anything. Each key in `keys` gets the next bit, e.g.
    // {"ok","data"} uses bits 1 and 2.
    simdjson::dom::object o;
    if (e.get_object().get(o))
        return false;
    quint32 seen = 0;
    for (auto field : o) {
        quint32 bit = 1;
        for (std::string_view k : keys) {
            if (field.key == k) {
                if (seen & bit)
                    return true;
                seen |= bit;
            }
            bit <<= 1;
        }
    }
    return false;
}

PlanRecord generalPlan(const element& e) {
    // Serialises the parsed element back to JSON text, so QJsonDocument sees the item as it was in
    // the body, duplicate keys included.
    const std::string json = simdjson::to_string(e);
    return PlanRecord::fromJson(QJsonDocument::fromJson(QByteArray::fromStdString(json)).object());
}

} // namespace

namespace PlanListReader {

std::optional<PlanListPage> read(const QByteArray& body) {
    // Passing true for realloc_if_needed lets simdjson copy the bytes into a padded buffer, since
    // a QByteArray carries no simdjson padding.
    simdjson::dom::parser parser;
    element root;
    if (parser.parse(body.constData(), size_t(body.size()), true).get(root))
        return std::nullopt;
    bool ok = false;
    element data;
    // Fails when the root is not an object, `ok` is missing, not a boolean, or false, `data` is
    // missing, or either object repeats one of the listed keys.
    if (repeats(root, {"ok", "data"}) || root["ok"].get_bool().get(ok) || !ok || root["data"].get(data) ||
        repeats(data, {"plans", "total", "pageSize"}))
        return std::nullopt;
    PlanListPage page;
    simdjson::dom::array items;
    // The paged form: `plans` must be an array, otherwise the whole answer is refused.
    if (data.type() == element_type::OBJECT) {
        element list;
        if (data["plans"].get(list) || list.get_array().get(items))
            return std::nullopt;
        page.paged = true;
        // The counts decide how many pages are asked for: any other spelling is the general
        // reader's to judge.
        for (auto [key, out] : {std::pair{"total", &page.total}, std::pair{"pageSize", &page.pageSize}}) {
            element v;
            if (data[key].get(v))
                continue;
            int64_t n = 0;
            if (v.type() != element_type::INT64 || v.get_int64().get(n))
                return std::nullopt;
            *out = std::max<int64_t>(0, n);
        }
    } else if (data.get_array().get(items)) {
        return std::nullopt;
    }
    // Made after parsing and destroyed before the parser, so every view it keeps stays valid.
    Texts texts;
    page.plans.reserve(qsizetype(items.size()));
    for (element item : items) {
        simdjson::dom::object o;
        // A single non-object item refuses the whole page instead of skipping it.
        if (item.get_object().get(o))
            return std::nullopt; // the general reader refuses the list
        // The fallback is per plan, so one unusual plan does not slow down the reading of the rest
        // of the page.
        try {
            page.plans << fastPlan(o, texts);
        } catch (const OtherShape&) {
            page.plans << generalPlan(item);
        }
    }
    return page;
}

} // namespace PlanListReader
