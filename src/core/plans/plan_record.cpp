#include "plans/plan_record.h"

#include "lottery/lottery_meta.h"
#include "net/json_read.h"

#include <QSet>
#include "plans/play_types.h"

#include <QJsonArray>
#include <algorithm>

using namespace PlayTypes;

namespace {

bool inRange(const QList<int>& combo, const QList<int>& d) {
    for (int p : combo)
        if (p < 0 || p >= d.size())
            return false;
    return true;
}

// The digits of a combination as text, in a small stack buffer: hit tests run for every
// running plan on every draw, so they must not allocate.
struct DigitText {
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

bool holds(const QStringList& numbers, const DigitText& t) {
    if (t.ok)
        return numbers.contains(t.view());
    return false;
}

bool containsDigit(const QList<int>& set, int v) { return set.contains(v); }

// Rule 2: a direct combination hits when its drawn digits, in order, are a held number.
bool directUnit(const QList<int>& combo, const QList<int>& d, const QStringList& numbers) {
    if (!inRange(combo, d))
        return false;
    DigitText t;
    for (int p : combo)
        t.add(d[p]);
    if (!t.ok) { // a malformed draw digit: compare its full text
        QString full;
        for (int p : combo)
            full += QString::number(d[p]);
        return numbers.contains(full);
    }
    return holds(numbers, t);
}

bool hunxuanPairUnit(const QList<int>& combo, const QList<int>& d, const QStringList& numbers) {
    if (combo.size() != 2 || !inRange(combo, d))
        return false;
    const int a = d[combo[0]], b = d[combo[1]];
    if (a == b)
        return false;
    DigitText t;
    t.add(qMin(a, b));
    t.add(qMax(a, b));
    return t.ok ? holds(numbers, t) : numbers.contains(QString::number(qMin(a, b)) + QString::number(qMax(a, b)));
}

// 0: no unit, 1: 组六 unit, 2: 组三 unit.
int sanxingUnit(const QList<int>& combo, const QList<int>& d, const QStringList& numbers) {
    if (combo.size() != 3 || !inRange(combo, d))
        return 0;
    int v[3] = {d[combo[0]], d[combo[1]], d[combo[2]]};
    if (v[0] == v[1] && v[1] == v[2])
        return 0;
    std::sort(v, v + 3);
    DigitText t;
    for (int x : v)
        t.add(x);
    const bool held = t.ok ? holds(numbers, t)
                           : numbers.contains(QString::number(v[0]) + QString::number(v[1]) + QString::number(v[2]));
    if (!held)
        return 0;
    return (v[0] != v[1] && v[1] != v[2]) ? 1 : 2;
}

bool twoStarSelectionUnit(const QList<int>& combo, const QList<int>& d, const QMap<int, QList<int>>& sel) {
    if (combo.size() != 2 || !inRange(combo, d))
        return false;
    const auto a = sel.constFind(combo[0]);
    const auto b = sel.constFind(combo[1]);
    return a != sel.constEnd() && b != sel.constEnd() && containsDigit(*a, d[combo[0]]) &&
           containsDigit(*b, d[combo[1]]);
}

QJsonArray intArray(const QList<int>& l) {
    QJsonArray a;
    for (int v : l)
        a.append(v);
    return a;
}

} // namespace

QJsonObject PeriodResult::toJson() const {
    return {{QStringLiteral("issue"), issue},
            {QStringLiteral("code"), code},
            {QStringLiteral("isHit"), isHit},
            {QStringLiteral("multiplier"), multiplier}};
}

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
    o.insert(QStringLiteral("createdAt"), createdAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    return o;
}

PlanRecord PlanRecord::fromJson(const QJsonObject& o) {
    using namespace JsonRead;
    auto v = [&](const char* k) { return o.value(QLatin1String(k)); };
    auto toInt = [](qint64 x) { return int(std::clamp<qint64>(x, INT_MIN, INT_MAX)); };
    PlanRecord p;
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
            const int pos = it.key().trimmed().toInt(&ok);
            if (!ok || !it.value().isArray())
                continue;
            QList<int> digits;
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
        pr.isHit = (hit.isBool() && hit.toBool()) || (hit.isDouble() && hit.toDouble() == 1);
        pr.multiplier = toInt(parsedInt(ro.value(QLatin1String("multiplier")), 1));
        p.periodResults << pr;
    }
    QString created = text(v("createdAt"));
    if (created.size() > 10 && created.at(10) == QLatin1Char(' '))
        created[10] = QLatin1Char('T');
    const QDateTime t = QDateTime::fromString(created, Qt::ISODateWithMs);
    p.createdAt = t.isValid() ? t : QDateTime::currentDateTime();
    return p;
}

QString PlanRecord::newId(qint64 nowMs) { return QString::number(nowMs, 16); }

int PlanRecord::fullBetCount() const { return PlayTypes::fullBetCount(playType); }

double PlanRecord::singlePositionReward() const { return odds * unitCost / 2000.0 * fullBetCount(); }

int PlanRecord::multiplierAt(int period) const {
    return period >= 1 && period <= multipliers.size() ? multipliers[period - 1] : 1;
}

const PeriodResult* PlanRecord::firstHit() const {
    for (const PeriodResult& r : periodResults)
        if (r.isHit)
            return &r;
    return nullptr;
}

int PlanRecord::countHitPositions(const QList<int>& d) const {
    int hits = 0;
    for (auto it = selectedNumbers.begin(); it != selectedNumbers.end(); ++it)
        if (it.key() >= 0 && it.key() < d.size() && it.value().contains(d[it.key()]))
            ++hits;
    return hits;
}

int PlanRecord::countHitCombos(const QList<int>& d) const {
    int hits = 0;
    for (const auto& c : extraCombos)
        hits += directUnit(c, d, singleStyleNumbers);
    return hits;
}

int PlanRecord::countHitCombosHunxuan(const QList<int>& d) const {
    int hits = 0;
    for (const auto& c : extraCombos)
        hits += hunxuanPairUnit(c, d, singleStyleNumbers);
    return hits;
}

int PlanRecord::countHitTwoStarBySelection(const QList<int>& d) const {
    int hits = 0;
    for (const auto& c : extraCombos)
        hits += twoStarSelectionUnit(c, d, selectedNumbers);
    return hits;
}

std::pair<int, int> PlanRecord::countHitSanXingHunXuan(const QList<int>& d) const {
    int zu6 = 0, zu3 = 0;
    for (const auto& c : extraCombos) {
        const int u = sanxingUnit(c, d, singleStyleNumbers);
        zu6 += u == 1;
        zu3 += u == 2;
    }
    return {zu6, zu3};
}

bool PlanRecord::checkHit(const QList<int>& d) const {
    if (playType == kDingWeiDan)
        return countHitPositions(d) > 0;
    if (playType == kErXingHunXuan)
        return !singleStyleNumbers.isEmpty() && countHitCombosHunxuan(d) > 0;
    if (playType == kSanXingHunXuan) {
        if (singleStyleNumbers.isEmpty())
            return false;
        const auto [zu6, zu3] = countHitSanXingHunXuan(d);
        return zu6 + zu3 > 0;
    }
    if (isDirect(playType)) {
        if (!singleStyleNumbers.isEmpty())
            return countHitCombos(d) > 0;
        return playType == kErXingZhiXuan && countHitTwoStarBySelection(d) > 0;
    }
    return false;
}

double PlanRecord::winIncome() const {
    if (winAtPeriod < 1)
        return 0;
    const int m = multiplierAt(winAtPeriod);
    const PeriodResult* hit = firstHit();
    const QString code = hit ? hit->code : QString();
    const QList<int> d = parseDrawnNumbers(code);
    const bool known = !code.isEmpty();
    if (playType == kDingWeiDan)
        return singlePositionReward() * (known ? countHitPositions(d) : 1) * m;
    if (playType == kErXingHunXuan) {
        const double unit = odds / 20.0 * (unitCost / 2.0);
        return unit * (known ? countHitCombosHunxuan(d) : 1) * m;
    }
    if (playType == kSanXingHunXuan) {
        if (!known)
            return 0;
        const auto [zu6, zu3] = countHitSanXingHunXuan(d);
        return (zu6 * (odds / 6.0 * (unitCost / 2.0)) + zu3 * (odds / 3.0 * (unitCost / 2.0))) * m;
    }
    if (isDirect(playType)) {
        if (!known)
            return singlePositionReward() * m;
        const int units = singleStyleNumbers.isEmpty() ? countHitTwoStarBySelection(d) : countHitCombos(d);
        return singlePositionReward() * units * m;
    }
    return singlePositionReward() * m;
}

double PlanRecord::stake() const {
    double s = 0;
    for (int i = 0; i < currentPeriodIndex && i < multipliers.size(); ++i)
        s += totalBets * unitCost * multipliers[i];
    return s;
}

double PlanRecord::profit() const {
    if (status == QLatin1String("win"))
        return winIncome() - stake();
    if (status == QLatin1String("lose"))
        return -stake();
    return 0;
}

QStringList PlanRecord::getHitPositionNames() const {
    QStringList names;
    if (winAtPeriod <= 0)
        return names;
    const PeriodResult* hit = firstHit();
    if (!hit || hit->code.isEmpty())
        return names;
    const QList<int> d = parseDrawnNumbers(hit->code);
    if (playType == kDingWeiDan) {
        for (auto it = selectedNumbers.begin(); it != selectedNumbers.end(); ++it)
            if (it.key() >= 0 && it.key() < d.size() && it.value().contains(d[it.key()]))
                names << positionLongName(it.key());
        return names;
    }
    for (const auto& c : extraCombos) {
        if (!inRange(c, d))
            continue;
        bool unit = false;
        if (isDirect(playType))
            unit = !singleStyleNumbers.isEmpty() ? directUnit(c, d, singleStyleNumbers)
                                                  : (playType == kErXingZhiXuan && twoStarSelectionUnit(c, d, selectedNumbers));
        else if (playType == kErXingHunXuan)
            unit = hunxuanPairUnit(c, d, singleStyleNumbers);
        else if (playType == kSanXingHunXuan)
            unit = sanxingUnit(c, d, singleStyleNumbers) != 0;
        if (unit)
            names << comboShortName(c);
    }
    return names;
}
