/*
 * Keeps the state of the 黄金分割 dialog: the pool text, the chosen N, the last split and the verify
 * message. split() reads the pool once into distinct pieces, checks that they share one length,
 * and stores them as views plus N. groupSize, group, groupText and the title and copy helpers then
 * derive each group on demand from every number's position modulo N. pasteInput, clearInput and
 * setSplitN drop the stored split, while setPoolText leaves it until the next split. verify()
 * needs a split first and looks up where one number sits in it.
 */
#include "pool/golden_split.h"
#include "util/text_pieces.h"

#include <QSet>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every splitting of pool text here goes through this one call, so parseInput, countOf and split
// all see the same pieces.
template <typename F> void forEachPiece(QStringView text, F f) {
    TextPieces::forEach(text, TextPieces::Separators::Lists, f);
}

// The distinct pieces of `text`, first occurrences in order, as views into it. Numbers of up to
// six digits are told apart by a bit per value and length (no hashing, no copy); anything
// else goes through a hash set.
QList<QStringView> distinctPieces(QStringView text) {
    QList<QStringView> out;
    // One bitmap per piece length 0..6, so "7" and "07" stay distinct: both have the value 7 but
    // land in different bitmaps.
    std::vector<bool> seenDigits[7];
    QSet<QStringView> seenOther;
    forEachPiece(text, [&](QStringView piece) {
        int value = 0;
        // Pieces longer than six characters take the hash path, which keeps value below 1,000,000
        // and inside an int.
        bool digits = piece.size() <= 6;
        for (qsizetype i = 0; digits && i < piece.size(); ++i) {
            const char16_t c = piece[i].unicode();
            digits = c >= u'0' && c <= u'9';
            // value is only read when every character was a digit; e.g. "042" marks bit 42 of the
            // length-3 bitmap.
            value = value * 10 + (c - u'0');
        }
        if (digits) {
            std::vector<bool>& seen = seenDigits[piece.size()];
            // Bitmaps are sized on first use, so a six-digit piece allocates 10^6 bits but a
            // two-digit pool only 100.
            if (seen.empty()) {
                static constexpr int kValues[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
                seen.resize(size_t(kValues[piece.size()]));
            }
            if (seen[size_t(value)])
                return;
            seen[size_t(value)] = true;
        } else {
            // QSet::insert leaves the size unchanged for a repeat, which tells a duplicate from a
            // new piece without a second lookup.
            const qsizetype before = seenOther.size();
            seenOther.insert(piece);
            if (seenOther.size() == before)
                return;
        }
        // Only first occurrences reach here, so out keeps the text's order.
        out << piece;
    });
    return out;
}

} // namespace

// A new dialog starts from the full two-digit pool 00..99.
GoldenSplit::GoldenSplit() : _poolText(defaultDadi()) {}

QString GoldenSplit::defaultDadi() {
    QStringList numbers;
    // rightJustified pads 0..9 to two characters, giving 100 equal-length pieces.
    for (int i = 0; i < 100; ++i)
        numbers << QString::number(i).rightJustified(2, u'0');
    return numbers.join(u' ');
}

QStringList GoldenSplit::splitTypeLabels() {
    QStringList out;
    // One label per N from kMinGroups to kMaxGroups: 8 labels, "3中2" through "10中9", where list
    // index k is N = k + 3.
    for (int n = kMinGroups; n <= kMaxGroups; ++n)
        out << QString::number(n) + u"中"_s + QString::number(n - 1);
    return out;
}

// Clearing _groupCount makes every group accessor return empty and copyAll return nothing.
void GoldenSplit::dropResults() {
    _split.clear();
    _splitText.clear();
    _groupCount = 0;
    _checkMessage.clear();
    _checkFailed = false;
}

void GoldenSplit::pasteInput(const QString& text) {
    _poolText = text;
    dropResults();
}

void GoldenSplit::clearInput() {
    pasteInput(QString());
}

GoldenSplitCopy GoldenSplit::copyInput() const {
    return {_poolText, u"已复制大底号码"_s};
}

void GoldenSplit::setSplitN(int n) {
    // Out-of-range choices are clamped, e.g. 12 becomes 10 and 1 becomes 3; the split is dropped
    // because its N no longer matches.
    _splitN = qBound(kMinGroups, n, kMaxGroups);
    dropResults();
}

QStringList GoldenSplit::parseInput() const {
    QStringList out;
    // toString copies each view, so the returned list does not depend on _poolText staying
    // unchanged.
    for (QStringView piece : distinctPieces(_poolText))
        out << piece.toString();
    return out;
}

qsizetype GoldenSplit::countOf(QStringView text) {
    return distinctPieces(text).size();
}

QString GoldenSplit::countText() const {
    return u"当前号码："_s + QString::number(countOf(_poolText)) + u" 注"_s;
}

std::optional<QString> GoldenSplit::split() {
    // Views into a copy of the text that is never written to, so they stay valid while the
    // player edits the box.
    const QString text = _poolText;
    QList<QStringView> pool = distinctPieces(text);
    // An empty pool, a pool smaller than N or mixed lengths are refused before anything is stored,
    // so on any refusal the previous split stays as it was.
    if (pool.isEmpty())
        return u"大底为空，请先粘贴号码"_s;
    // With fewer numbers than groups, some group would have nothing to leave out; e.g. 4 numbers
    // cannot make 5 groups.
    if (pool.size() < _splitN)
        return u"号码数量（"_s + QString::number(pool.size()) + u"）小于分组数（"_s +
               QString::number(_splitN) + u"），无法分割"_s;
    // Lengths in order of first appearance; the usual single length costs no lookup.
    const qsizetype firstLength = pool.first().size();
    QList<qsizetype> lengths;
    lengths << firstLength;
    QSet<qsizetype> seenLengths;
    seenLengths.insert(firstLength);
    // The first length is compared before any set lookup; e.g. "12 345 67" records lengths 2 and 3
    // and reports "2、3位混杂".
    for (QStringView n : std::as_const(pool)) {
        if (n.size() == firstLength || seenLengths.contains(n.size()))
            continue;
        seenLengths.insert(n.size());
        lengths << n.size();
    }
    if (lengths.size() > 1) {
        QStringList texts;
        for (qsizetype l : lengths)
            texts << QString::number(l);
        return u"号码长度不一致："_s + texts.join(u"、"_s) + u"位混杂，请检查"_s;
    }

    // Group g is the pool without the numbers at g, g + N, g + 2N …: kept as the pool and N, and
    // written out only for the group a player copies or views.
    _splitText = text;
    // Assigning text to _splitText shares the buffer that the views in pool point into, so moving
    // pool into _split keeps them valid after the local text is gone.
    _split = std::move(pool);
    _groupCount = _splitN;
    // A new split clears the verify message left from the previous one.
    _checkMessage.clear();
    _checkFailed = false;
    return std::nullopt;
}

qsizetype GoldenSplit::groupSize(int index) const {
    // Out-of-range indexes, including any index before a split, report size 0.
    if (index < 0 || index >= _groupCount)
        return 0;
    const qsizetype count = _split.size();
    // A group is the pool minus the numbers at index, index+N, …, of which there are
    // ceil((count−index)/N). E.g. with 100 numbers and N = 6, group 0 loses 17 and keeps 83, and
    // group 4 loses 16 and keeps 84.
    return count - (count - index + _groupCount - 1) / _groupCount;
}

QStringList GoldenSplit::group(int index) const {
    QStringList out;
    if (index < 0 || index >= _groupCount)
        return out;
    out.reserve(groupSize(index));
    // Keeps the positions whose remainder modulo N differs from index, in pool order.
    for (qsizetype i = 0; i < _split.size(); ++i)
        if (i % _groupCount != index)
            out << _split.at(i).toString();
    return out;
}

QList<QStringList> GoldenSplit::groups() const {
    QList<QStringList> out;
    for (int g = 0; g < _groupCount; ++g)
        out << group(g);
    return out;
}

QString GoldenSplit::groupTitle(int index) const {
    return u"分割后第 "_s + QString::number(index + 1) + u" 组，注数："_s + QString::number(groupSize(index)) + u" 注"_s;
}

QString GoldenSplit::groupText(int index) const {
    return group(index).join(u' ');
}

GoldenSplitCopy GoldenSplit::copyGroup(int index) const {
    return {groupText(index), u"已复制第 "_s + QString::number(index + 1) + u" 组（"_s +
                                  QString::number(groupSize(index)) + u" 注）"_s};
}

QString GoldenSplit::groupViewTitle(int index) const {
    return u"第 "_s + QString::number(index + 1) + u" 组完整号码（"_s +
           QString::number(groupSize(index)) + u" 注）"_s;
}

GoldenSplitCopy GoldenSplit::copyViewedGroup(int index) const {
    return {groupText(index), u"已复制第 "_s + QString::number(index + 1) + u" 组"_s};
}

std::optional<GoldenSplitCopy> GoldenSplit::copyAll() const {
    if (_groupCount == 0)
        return std::nullopt;
    QString text;
    // Each group gets a header line with its number and size, then its numbers, then a blank line.
    for (int k = 0; k < _groupCount; ++k)
        text += u"========= 第 "_s + QString::number(k + 1) + u" 组（"_s + QString::number(groupSize(k)) +
                u" 注）=========\n"_s + groupText(k) + u"\n\n"_s;
    return GoldenSplitCopy{text, u"已复制全部 "_s + QString::number(_groupCount) + u" 组"_s};
}

void GoldenSplit::verify() {
    // _checkFailed starts true so that every early return reports a failure.
    const QString number = _checkText.trimmed();
    _checkFailed = true;
    if (number.isEmpty()) {
        _checkMessage = u"请输入要验证的号码"_s;
        return;
    }
    if (_groupCount == 0) {
        _checkMessage = u"请先点「立刻分割」生成分组"_s;
        return;
    }
    // A pool number is in every group but the one its place leaves it out of.
    const qsizetype at = _split.indexOf(QStringView(number));
    QStringList hits;
    for (int g = 0; at >= 0 && g < _groupCount; ++g)
        if (at % _groupCount != g)
            hits << QString::number(g + 1);
    if (hits.isEmpty()) {
        _checkMessage = u"号码「"_s + number + u"」不在任何分组中（不在大底里）"_s;
        return;
    }
    const qsizetype n = _groupCount;
    // The verdict is ✓ only when the number appears in exactly N−1 groups.
    const bool expected = hits.size() == n - 1;
    const QString verdict =
        expected ? u"✓ 符合 "_s + QString::number(n) + u" 中 "_s + QString::number(n - 1) + u" 规律"_s
                 : u"⚠ 异常"_s;
    _checkMessage = u"号码「"_s + number + u"」出现在第 "_s + hits.join(u"、"_s) + u" 组（共 "_s +
                    QString::number(hits.size()) + u"/"_s + QString::number(n) + u" 组"_s + verdict + u"）"_s;
    _checkFailed = !expected;
}

QString GoldenSplit::poolHint() {
    return u"粘贴大底号码（空格/换行/逗号分隔）"_s;
}

QString GoldenSplit::emptyGroupsHint() {
    return u"左侧粘贴大底 → 选择分割类型 → 点「立刻分割」\n右侧将出现 N 个分组结果"_s;
}

QString GoldenSplit::splitNote() {
    return u"说明：N 中 M = 把大底分 N 组，每个号码恰好在 N-1 组中出现"_s;
}

QString GoldenSplit::helpTitle() {
    return u"什么是黄金分割？"_s;
}

QString GoldenSplit::helpText() {
    // The lines are joined with newlines, so each empty QString becomes a blank line between
    // sections.
    return QStringList{
        u"把一组号码（满注大底或缩水后的大底）分成 N 个组，使任意一个号码都恰好出现在其中 N-1 个组里、缺席 1 个组。"_s,
        QString(),
        u"【核心保证】：开奖号必然落在 N-1 个组里。"_s,
        u"  • 若投注全部 N 组 → 必中 N-1 注（成本 ↑、命中确定）"_s,
        u"  • 若只投 1 组 → (N-1)/N 概率命中 → 例如 6中5：5/6=83.3%"_s,
        QString(),
        u"【支持类型】3中2、4中3、5中4、6中5、7中6、8中7、9中8、10中9"_s,
        QString(),
        u"【使用步骤】"_s,
        u"  1. 把大底号码粘贴进左侧输入区（默认是 二星 00-99 全 100 注）"_s,
        u"  2. 选择分割类型"_s,
        u"  3. 点「立刻分割」→ 右侧出现 N 组结果"_s,
        u"  4. 输入开奖号点「验证」→ 看实际命中几组（应该是 N-1 组）"_s,
        QString(),
        u"【支持位数】二星(2位)、三星(3位)、四星(4位)、五星(5位)"_s,
        u"  自动按粘贴内容的位数处理，所有号码必须等长"_s,
    }.join(u'\n');
}
