/*
 * Combines two pools of equal-length digit numbers with a set operation. readPool turns each text
 * into integer values, with digits sorted first in 组选 mode, and refuses bad pieces or mixed
 * lengths. apply marks each pool's values with bit 1 or bit 2 in one byte per number of the
 * 10^digits space. It then walks that space in ascending order, keeping the values whose bits
 * keeps() accepts and writing them zero-padded, ten per line.
 */
#include "pool/pool_set_ops.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool isSeparator(QChar ch) {
    // White space, ASCII comma and semicolon, and the full-width 、，； all split pieces.
    return ch.isSpace() || ch == u',' || ch == u';' || ch == u'、' || ch == u'，' || ch == u'；';
}

int power10(int exp) {
    int r = 1;
    for (int i = 0; i < exp; ++i)
        r *= 10;
    return r;
}

struct ReadPool {
    std::vector<int> values; // in the chosen comparison, repeats included
    int digits = 0;          // 0 while empty
    std::optional<QString> refusal;
};

// One pass over the text; a piece of digits becomes its value, sorted first for 组选.
ReadPool readPool(QStringView text, PoolCompare mode, const QString& name) {
    ReadPool out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && isSeparator(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !isSeparator(text[i]))
            ++i;
        // This is only reached when separators ran to the end of the text, so trailing separators
        // end the read.
        if (i == start)
            break;
        const QStringView piece = text.mid(start, i - start);
        const bool digitsOnly =
            std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // Checking the length before filling d keeps the writes inside the kMaxDigits-sized array.
        if (!digitsOnly || piece.size() > PoolSetOps::kMaxDigits) {
            out.refusal = name + u"里的「"_s + piece.toString() + u"」不是 1~5 位数字"_s;
            return out;
        }
        const int length = int(piece.size());
        // The first piece fixes the length; e.g. "12 345" is refused, naming 2 and 3.
        if (out.digits != 0 && length != out.digits) {
            out.refusal = name + u"号码长度不一致："_s + QString::number(out.digits) + u'、' +
                          QString::number(length) + u"位混杂，请检查"_s;
            return out;
        }
        out.digits = length;
        int d[PoolSetOps::kMaxDigits];
        for (int k = 0; k < length; ++k)
            d[k] = piece[k].unicode() - u'0';
        if (mode == PoolCompare::Group)
            std::sort(d, d + length);
        int v = 0;
        for (int k = 0; k < length; ++k)
            v = v * 10 + d[k];
        out.values.push_back(v);
    }
    return out;
}

// Returns how many values were new to this bit, so repeats within one pool count once, and the
// other pool's bit is left alone.
qint64 mark(const std::vector<int>& values, std::vector<quint8>& flags, quint8 bit) {
    qint64 distinct = 0;
    for (int v : values) {
        if (!(flags[std::size_t(v)] & bit))
            ++distinct;
        flags[std::size_t(v)] |= bit;
    }
    return distinct;
}

bool keeps(PoolSetOp op, bool inA, bool inB) {
    switch (op) {
    case PoolSetOp::Intersection:
        return inA && inB;
    case PoolSetOp::Union:
        return inA || inB;
    case PoolSetOp::Difference:
        return inA && !inB;
    case PoolSetOp::SymmetricDifference:
        return inA != inB;
    }
    return false;
}

} // namespace

QString PoolSetOutcome::countsText() const {
    return u"A："_s + QString::number(countA) + u" 注 · B："_s + QString::number(countB) + u" 注 · 结果："_s +
           QString::number(countResult) + u" 注"_s;
}

namespace PoolSetOps {

const QList<PoolSetOp>& ops() {
    static const QList<PoolSetOp> all{PoolSetOp::Intersection, PoolSetOp::Union, PoolSetOp::Difference,
                                      PoolSetOp::SymmetricDifference};
    return all;
}

QString opLabel(PoolSetOp op) {
    static const QStringList labels{u"交集"_s, u"并集"_s, u"差集 A−B"_s, u"对称差"_s};
    // value() returns an empty string for an index outside the list.
    return labels.value(int(op));
}

QString opKey(PoolSetOp op) {
    static const QStringList keys{u"intersection"_s, u"union"_s, u"difference"_s, u"symmetricDifference"_s};
    return keys.value(int(op));
}

QString compareLabel(PoolCompare mode) {
    return mode == PoolCompare::Direct ? u"直选"_s : u"组选（升序对比）"_s;
}

PoolSetOutcome apply(QStringView a, QStringView b, PoolSetOp op, PoolCompare mode) {
    PoolSetOutcome out;
    const ReadPool pa = readPool(a, mode, u"大底 A "_s);
    if (pa.refusal) {
        out.refusal = pa.refusal;
        return out;
    }
    const ReadPool pb = readPool(b, mode, u"大底 B "_s);
    if (pb.refusal) {
        out.refusal = pb.refusal;
        return out;
    }
    // A single empty pool is allowed; its digits stays 0 and the other pool's length sets the
    // space.
    if (pa.digits == 0 && pb.digits == 0) {
        out.refusal = u"大底 A 和大底 B 都是空的，请先粘贴号码"_s;
        return out;
    }
    if (pa.digits != 0 && pb.digits != 0 && pa.digits != pb.digits) {
        out.refusal = u"两个大底位数不同：A 为 "_s + QString::number(pa.digits) + u" 位，B 为 "_s +
                      QString::number(pb.digits) + u" 位"_s;
        return out;
    }
    const int digits = std::max(pa.digits, pb.digits);
    const int space = power10(digits);
    std::vector<quint8> flags(std::size_t(space), 0);
    out.countA = mark(pa.values, flags, 1);
    out.countB = mark(pb.values, flags, 2);

    // Walking the number space gives the ascending order without a sort.
    const qint64 most = std::min<qint64>(out.countA + out.countB, space);
    QString text(qsizetype(most) * (digits + 1), Qt::Uninitialized);
    QChar* dst = text.data();
    for (int v = 0; v < space; ++v) {
        const quint8 f = flags[std::size_t(v)];
        if (!keeps(op, (f & 1) != 0, (f & 2) != 0))
            continue;
        // A newline goes before every tenth number after the first, so each line holds kPerLine
        // numbers.
        if (out.countResult > 0)
            *dst++ = out.countResult % kPerLine == 0 ? u'\n' : u' ';
        // Digits are written from the right and padded with zeros, so value 7 with 2 digits gives
        // "07".
        for (int k = digits - 1, x = v; k >= 0; --k, x /= 10)
            dst[k] = QChar(char16_t(u'0' + x % 10));
        dst += digits;
        ++out.countResult;
    }
    text.truncate(dst - text.constData());
    out.text = text;
    return out;
}

} // namespace PoolSetOps
