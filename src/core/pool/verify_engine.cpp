#include "pool/verify_engine.h"

#include "util/text_numbers.h"

#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>

namespace {

using Digits = QVarLengthArray<int, 8>;

using TextNumbers::readInt;

// `_parseDrawCode` without allocating for the usual five digits.
bool parseCode(QStringView code, Digits& out) {
    out.clear();
    if (code.isEmpty())
        return false;
    if (code.contains(u',')) {
        qsizetype from = 0;
        while (true) {
            const qsizetype comma = code.indexOf(u',', from);
            int v = 0;
            if (!readInt(code.mid(from, comma < 0 ? code.size() - from : comma - from).trimmed(), v))
                return false;
            out.append(v);
            if (comma < 0)
                return true;
            from = comma + 1;
        }
    }
    // White space around the whole code separates nothing.
    const QStringView t = code.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    while (i < t.size()) {
        qsizetype end = i;
        while (end < t.size() && !t[end].isSpace())
            ++end;
        int v = 0;
        if (!readInt(t.mid(i, end - i), v))
            return false;
        out.append(v);
        i = end;
        while (i < t.size() && t[i].isSpace())
            ++i;
    }
    return true;
}

// The hit test on parsed digits. `key` is a scratch text reused between draws.
bool hitOf(const int* digits, qsizetype count, const QList<int>& positions, const QSet<QString>& pool,
           VerifyMode mode, QString& key) {
    if (positions.isEmpty() || pool.isEmpty())
        return false;
    Digits picked;
    for (int p : positions) {
        if (p < 0 || p >= count)
            return false;
        picked.append(digits[p]);
    }
    if (mode == VerifyMode::mix) {
        if (picked.size() == 2 && picked[0] == picked[1])
            return false;
        if (picked.size() == 3 && picked[0] == picked[1] && picked[1] == picked[2])
            return false;
        std::sort(picked.begin(), picked.end());
    }
    const bool singleDigits =
        std::all_of(picked.begin(), picked.end(), [](int d) { return d >= 0 && d <= 9; });
    if (!singleDigits) {
        QString joined;
        for (int d : picked)
            joined += QString::number(d);
        return pool.contains(joined);
    }
    // Writing into an unshared buffer of the right size allocates nothing.
    key.resize(picked.size());
    QChar* out = key.data();
    for (qsizetype i = 0; i < picked.size(); ++i)
        out[i] = QChar(u'0' + picked[i]);
    return pool.contains(key);
}

} // namespace

QString verifyModeLabel(VerifyMode mode) {
    return mode == VerifyMode::direct ? QStringLiteral("直选") : QStringLiteral("混选（升序对比）");
}

QString VerifyResult::accuracyPercent() const {
    return QString::number(accuracy * 100.0, 'f', 1) + u'%';
}

const VerifyResult& VerifyResult::empty() {
    static const VerifyResult none;
    return none;
}

std::optional<QList<int>> VerifyEngine::_parseDrawCode(const QString& code) {
    Digits d;
    if (!parseCode(code, d))
        return std::nullopt;
    return QList<int>(d.begin(), d.end());
}

bool VerifyEngine::_checkHit(const QList<int>& digits, const QList<int>& positions, const QSet<QString>& pool,
                             VerifyMode mode) {
    QString key;
    return hitOf(digits.constData(), digits.size(), positions, pool, mode, key);
}

VerifyResult VerifyEngine::run(const QList<DrawRecord>& draws, VerifyMode mode, const QSet<QString>& pool,
                               const QList<int>& positions) {
    VerifyResult r;
    r.periods.reserve(draws.size());
    QString key;
    Digits digits;
    bool previousHit = false;
    qint64 runLength = 0;
    for (const DrawRecord& draw : draws) {
        if (!parseCode(draw.code, digits) || digits.size() < 5)
            continue;
        const bool hit = hitOf(digits.constData(), digits.size(), positions, pool, mode, key);
        r.periods.append(PeriodVerifyResult{draw.issue, hit});
        runLength = hit == previousHit ? runLength + 1 : 1;
        if (hit) {
            r.maxHitStreak = std::max(r.maxHitStreak, runLength);
            ++r.hitPeriods;
        } else {
            r.maxMissStreak = std::max(r.maxMissStreak, runLength);
            ++r.missPeriods;
        }
        previousHit = hit;
    }
    for (auto it = r.periods.crbegin(); it != r.periods.crend() && !it->hit; ++it)
        ++r.currentOmission;
    r.totalPeriods = r.hitPeriods + r.missPeriods;
    r.accuracy = r.totalPeriods < 1 ? 0.0 : double(r.hitPeriods) / double(r.totalPeriods);
    return r;
}
