/*
 * Filters numbers by building, once per digit count, a table of every number's order-dependent
 * features and of every distinct digit multiset with its sum, span, type boxes and sub-multiset
 * keys. generate first decides pass or fail for each multiset and fills lookup tables for the
 * pattern and position criteria. It then visits each number once and combines those lookups.
 * toGroup and inverse reshape an existing list using the same tables or the space size.
 */
#include "filters/number_filter.h"

#include "filters/filter_measures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>

namespace {

// Order-dependent features of one number; everything else follows from its digit multiset.
struct NumberFeature {
    // Index into SizeTables::multisets. Numbers holding the same digits in any order share this
    // value.
    quint16 ms;   // digit multiset id
    // For "057" the residues 0, 2, 1 sort to 0, 1, 2, which gives 0·9 + 1·3 + 2 = 5.
    quint8 r012;  // 012 pattern in base 3
    quint8 bms;   // 大中小 pattern in base 3 (大 0, 中 1, 小 2)
    // For "12" the 奇偶 pattern is 0,1 (value 1) and the 质合 pattern is 0,0 (value 0), so the field
    // is 1 << 5 = 32.
    quint16 joZh; // 奇偶 pattern (奇 0, 偶 1) << 5 | 质合 pattern (质 0, 合 1)
};

struct Multiset {
    quint8 sum;
    quint8 span;
    // Bit i set means type box i covers this multiset. It is tested against the checked Types
    // bits.
    quint8 boxes; // the type boxes of the size that cover it
    bool allEqual;
    // Bit d is set when digit d occurs. It is tested against the 胆码 bits.
    quint16 digitMask;
};

struct SizeTables {
    int size = 0;
    int space = 0;
    std::vector<NumberFeature> numbers;
    std::vector<Multiset> multisets;
    // Keys (sorted digits read as a decimal) of every k-digit sub-multiset, subCount[k] per multiset.
    std::array<std::vector<quint16>, 5> subKeys;
    // C(size, k) position subsets: for five digits and k = 2 this is 10. A multiset's k-digit keys
    // sit in a block of this length starting at id × count.
    std::array<int, 5> subCount{};
};

int power10(int exp) {
    int r = 1;
    for (int i = 0; i < exp; ++i)
        r *= 10;
    return r;
}

// 7–9 map to 大 (0), 3–6 to 中 (1), 0–2 to 小 (2).
int bmsClass(int d) {
    return d >= 7 ? 0 : d >= 3 ? 1 : 2;
}
int joClass(int d) {
    return d % 2 == 1 ? 0 : 1;
}
int zhClass(int d) {
    // 1, 2, 3, 5 and 7 count as 质 (0). 0, 4, 6, 8 and 9 count as 合 (1).
    return d == 1 || d == 2 || d == 3 || d == 5 || d == 7 ? 0 : 1;
}

bool isRun(const int* sorted, int size, int distinct) {
    if (distinct != size)
        return false;
    if (sorted[size - 1] - sorted[0] == size - 1)
        return true;
    // Leading zeros vanish from the key, so sorted digits 0,8,9 read as 89 and 0,9 read as 9.
    int key = 0;
    for (int i = 0; i < size; ++i)
        key = key * 10 + sorted[i];
    // Runs through 9 and 0: 09 (two digits), 089 and 019 (three), 0789 (four); five digits have none.
    switch (size) {
    case 2:
        return key == 9;
    case 3:
        return key == 89 || key == 19;
    case 4:
        return key == 789;
    default:
        return false;
    }
}

// Box indexes follow FilterCatalog's type box order of each size.
quint8 typeBoxes(int size, int top, int distinct, bool run) {
    auto bit = [](int i) { return quint8(1u << i); };
    // The run box comes after the kind boxes: index 3 for two digits, 4 for three, 5 for four, 6
    // for five.
    const quint8 runBox = run ? bit(size == 2 ? 3 : size == 3 ? 4 : size == 4 ? 5 : 6) : 0;
    switch (size) {
    case 2:
        if (top == 2)
            return bit(0);
        // A two-digit number that is neither a pair nor a run is covered by both boxes 1 and 2.
        return run ? runBox : quint8(bit(1) | bit(2));
    case 3: {
        const quint8 kind = top == 3 ? bit(0) : top == 2 ? bit(1) : bit(2);
        // One kind box (0 for three alike, 1 for a pair, 2 for all distinct) plus either the run
        // box or box 3.
        return quint8(kind | (run ? runBox : bit(3)));
    }
    case 4: {
        quint8 kind = bit(4);
        if (top == 4)
            kind = bit(0);
        else if (top == 3)
            kind = bit(1);
        else if (top == 2)
            kind = distinct == 2 ? bit(2) : bit(3);
        return quint8(kind | runBox);
    }
    default: {
        quint8 kind = bit(5);
        if (top == 5)
            kind = bit(0);
        else if (top == 4)
            kind = bit(1);
        else if (top == 3)
            kind = bit(2); // 三同 and 葫芦 share one box
        else if (top == 2)
            kind = distinct == 3 ? bit(3) : bit(4);
        return quint8(kind | runBox);
    }
    }
}

// Records one sorted multiset and appends its sub-keys for k = 2 up to min(size, 4). Positions are
// taken in ascending mask order, so sorted 1,2,3 with k = 2 yields 12, 13, 23. Equal digits repeat
// keys: 1,1,2 yields 11, 12, 12. The mask loop matches the one counting subCount, so each multiset
// adds exactly subCount[k] keys. Returns the new id.
int addMultiset(SizeTables& t, const int* sorted) {
    const int size = t.size;
    std::array<int, 10> counts{};
    Multiset m{};
    for (int i = 0; i < size; ++i) {
        ++counts[std::size_t(sorted[i])];
        m.sum = quint8(m.sum + sorted[i]);
        m.digitMask = quint16(m.digitMask | (1u << sorted[i]));
    }
    m.span = quint8(sorted[size - 1] - sorted[0]);
    m.allEqual = m.span == 0;
    // The largest count of any one digit, which together with the distinct count chooses the kind
    // box.
    const int top = *std::max_element(counts.begin(), counts.end());
    const int distinct = int(std::count_if(counts.begin(), counts.end(), [](int c) { return c > 0; }));
    m.boxes = typeBoxes(size, top, distinct, isRun(sorted, size, distinct));
    t.multisets.push_back(m);

    for (int k = 2; k <= std::min(size, 4); ++k) {
        for (unsigned mask = 0; mask < (1u << size); ++mask) {
            if (std::popcount(mask) != k)
                continue;
            int key = 0;
            for (int i = 0; i < size; ++i)
                if (mask & (1u << i))
                    key = key * 10 + sorted[i];
            t.subKeys[std::size_t(k)].push_back(quint16(key));
        }
    }
    return int(t.multisets.size()) - 1;
}

SizeTables buildTables(int size) {
    SizeTables t;
    t.size = size;
    t.space = power10(size);
    for (int k = 2; k <= std::min(size, 4); ++k) {
        int c = 0;
        for (unsigned mask = 0; mask < (1u << size); ++mask)
            c += std::popcount(mask) == k ? 1 : 0;
        t.subCount[std::size_t(k)] = c;
    }
    // A sorted key has at most `size` digits, so it is always below space and can index this
    // vector.
    std::vector<int> idOfSorted(std::size_t(t.space), -1);
    t.numbers.resize(std::size_t(t.space));
    for (int n = 0; n < t.space; ++n) {
        int d[5];
        for (int i = size - 1, x = n; i >= 0; --i, x /= 10)
            d[i] = x % 10;
        int sorted[5];
        std::copy(d, d + size, sorted);
        // Insertion sort of at most five digits (std::sort here trips a false -Warray-bounds in GCC 12).
        for (int i = 1; i < size; ++i)
            for (int j = i; j > 0 && sorted[j - 1] > sorted[j]; --j)
                std::swap(sorted[j - 1], sorted[j]);
        int key = 0;
        for (int i = 0; i < size; ++i)
            key = key * 10 + sorted[i];
        // The first number with a given multiset creates its entry and later permutations reuse
        // the id. Because n ascends, ids follow the order in which multisets first appear.
        int& id = idOfSorted[std::size_t(key)];
        if (id < 0)
            id = addMultiset(t, sorted);

        // Two digits keep the residues in position order, larger sizes sort them.
        int residues[5];
        for (int i = 0; i < size; ++i)
            residues[i] = d[i] % 3;
        // For three digits, "210" and "012" both sort their residues to 0,1,2 and so share one 012
        // pattern.
        if (size > 2)
            std::sort(residues, residues + size);
        int r012 = 0, bms = 0, jo = 0, zh = 0;
        for (int i = 0; i < size; ++i) {
            r012 = r012 * 3 + residues[i];
            bms = bms * 3 + bmsClass(d[i]);
            jo = jo * 2 + joClass(d[i]);
            zh = zh * 2 + zhClass(d[i]);
        }
        // jo and zh each fit in five bits because size is at most 5, which keeps joZh below 1024,
        // the size of passJoZh.
        t.numbers[std::size_t(n)] = {quint16(id), quint8(r012), quint8(bms), quint16(jo << 5 | zh)};
    }
    return t;
}

// Each size's tables are built on first use as function-local statics, whose initialisation C++
// makes thread-safe, and are only read afterwards. Any normalised size other than 2, 3 or 4 uses
// the five-digit tables.
const SizeTables& tablesFor(int size) {
    switch (FilterCatalog::normalizedSize(size)) {
    case 2: {
        static const SizeTables t = buildTables(2);
        return t;
    }
    case 3: {
        static const SizeTables t = buildTables(3);
        return t;
    }
    case 4: {
        static const SizeTables t = buildTables(4);
        return t;
    }
    default: {
        static const SizeTables t = buildTables(5);
        return t;
    }
    }
}

// Copies the first `count` option bits into a 64-bit mask, bit i for option i. Sums use 46 bits
// for totals 0 to 45.
quint64 lowMask(const FilterOptionBits& bits, int count) {
    quint64 m = 0;
    for (int i = 0; i < count; ++i)
        if (bits.test(std::size_t(i)))
            m |= quint64(1) << i;
    return m;
}

struct CodeList {
    int digits = 2;
    bool must = false;
    std::bitset<10000> keys; // sorted code digits read as a decimal
};

// Keeps only fields whose text parses to codes. Each code is stored with its digits sorted and
// read as a decimal, so "31" and "13" both set key 13, matching how subKeys are built.
std::vector<CodeList> compileCodes(const FilterCriteria& criteria) {
    std::vector<CodeList> lists;
    for (const FilterCodeFieldInfo& f : FilterCatalog::codeFields(criteria.size())) {
        const QStringList codes = FilterMeasures::parseCodeList(criteria.codeText(f.field), f.digits);
        if (codes.isEmpty())
            continue; // an empty 杀 list kills nothing, an empty 必出 list imposes nothing
        CodeList list;
        list.digits = f.digits;
        list.must = f.field == FilterCodeField::MustTwo || f.field == FilterCodeField::MustThree ||
                    f.field == FilterCodeField::MustFour;
        for (const QString& code : codes) {
            QString sorted = code;
            std::sort(sorted.begin(), sorted.end());
            // toInt drops a leading zero, so "05" becomes key 5, just as a sub-key starting with 0
            // does.
            list.keys.set(std::size_t(sorted.toInt()));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

std::vector<quint8> multisetPass(const SizeTables& t, const FilterCriteria& c) {
    const quint64 types = lowMask(c.valueBits(FilterOptionSet::Types), 8);
    const quint64 danma = lowMask(c.valueBits(FilterOptionSet::Danma), 10);
    const quint64 sums = lowMask(c.valueBits(FilterOptionSet::KillSums), 46);
    const quint64 tails = lowMask(c.valueBits(FilterOptionSet::KillTails), 10);
    const quint64 spans = lowMask(c.valueBits(FilterOptionSet::KillSpans), 10);
    const std::vector<CodeList> codes = compileCodes(c);

    std::vector<quint8> pass(t.multisets.size());
    for (std::size_t id = 0; id < t.multisets.size(); ++id) {
        const Multiset& m = t.multisets[id];
        // Passes when a checked type box covers the multiset, it holds a 胆码 digit, and its sum,
        // sum tail and span are not killed. For example, sum 23 has tail 3.
        bool ok = (m.boxes & types) && (m.digitMask & danma) && !((sums >> m.sum) & 1) &&
                  !((tails >> (m.sum % 10)) & 1) && !((spans >> m.span) & 1);
        for (const CodeList& list : codes) {
            if (!ok)
                break;
            const std::size_t k = std::size_t(list.digits);
            const int count = t.subCount[k];
            // Start of this multiset's block of k-digit sub-keys.
            const quint16* keys = t.subKeys[k].data() + id * std::size_t(count);
            bool hit = false;
            for (int j = 0; j < count && !hit; ++j)
                hit = list.keys.test(keys[j]);
            // A must list passes on a hit and a kill list passes on no hit. The first failing list
            // ends the loop through the check above.
            ok = list.must ? hit : !hit;
        }
        pass[id] = ok ? 1 : 0;
    }
    return pass;
}

} // namespace

namespace NumberFilter {

FilterResult generate(const FilterCriteria& c) {
    const SizeTables& t = tablesFor(c.size());
    const int size = t.size;
    const std::vector<quint8> msPass = multisetPass(t, c);

    // Indexed by pattern value. Five base-3 digits reach at most 242, below 256.
    std::array<quint8, 256> pass012{}, passBms{};
    const FilterOptionBits& kill012 = c.valueBits(FilterOptionSet::Kill012);
    const FilterOptionBits& killBms = c.valueBits(FilterOptionSet::KillBms);
    for (std::size_t v = 0; v < 256; ++v) {
        pass012[v] = kill012.test(v) ? 0 : 1;
        passBms[v] = killBms.test(v) ? 0 : 1;
    }
    std::array<quint8, 1024> passJoZh{};
    const FilterOptionBits& killJo = c.valueBits(FilterOptionSet::KillJo);
    const FilterOptionBits& killZh = c.valueBits(FilterOptionSet::KillZh);
    // A number fails when either its 奇偶 or its 质合 pattern is killed.
    for (std::size_t jo = 0; jo < 32; ++jo)
        for (std::size_t zh = 0; zh < 32; ++zh)
            passJoZh[jo << 5 | zh] = killJo.test(jo) || killZh.test(zh) ? 0 : 1;

    // 定位 splits into the leading digits (hi) and the last two (lo).
    std::array<quint64, 5> killPos{};
    for (int p = 0; p < size; ++p)
        killPos[std::size_t(p)] = lowMask(c.valueBits(killPositionSet(p)), 10);
    // 10^(size − 2): 1000 for five digits. For two digits it is 1, so hi is only 0 and hiOk[0]
    // checks no position.
    const int hiCount = power10(size - 2);
    std::array<quint8, 1000> hiOk{};
    for (int hi = 0; hi < hiCount; ++hi) {
        bool ok = true;
        // p steps back from the last leading position while x drops its last digit. For five
        // digits, hi 123 checks position 2 against 3, position 1 against 2 and position 0 against
        // 1.
        for (int p = size - 3, x = hi; p >= 0; --p, x /= 10)
            ok = ok && !((killPos[std::size_t(p)] >> (x % 10)) & 1);
        hiOk[std::size_t(hi)] = ok ? 1 : 0;
    }
    std::array<quint8, 100> loOk{};
    for (int lo = 0; lo < 100; ++lo) {
        // The tens digit of lo is checked against the second-to-last position and the units digit
        // against the last.
        const bool killed = ((killPos[std::size_t(size - 2)] >> (lo / 10)) & 1) ||
                            ((killPos[std::size_t(size - 1)] >> (lo % 10)) & 1);
        loOk[std::size_t(lo)] = killed ? 0 : 1;
    }

    std::vector<int> out(std::size_t(t.space));
    int* dst = out.data();
    std::size_t kept = 0;
    const NumberFeature* features = t.numbers.data();
    const quint8* ms = msPass.data();
    for (int hi = 0; hi < hiCount; ++hi) {
        if (!hiOk[std::size_t(hi)])
            continue;
        const int base = hi * 100;
        for (int lo = 0; lo < 100; ++lo) {
            const int n = base + lo;
            const NumberFeature& f = features[n];
            // Every number is written at dst[kept], but kept only advances when all lookups are 1,
            // so a failing number is overwritten by the next one. out holds space entries, so the
            // write stays in range. The list comes out ascending because n ascends.
            dst[kept] = n;
            kept += loOk[std::size_t(lo)] & ms[f.ms] & pass012[f.r012] & passBms[f.bms] & passJoZh[f.joZh];
        }
    }
    out.resize(kept);
    // Capacity is returned only when fewer than half of the space survived.
    if (kept * 2 < std::size_t(t.space))
        out.shrink_to_fit(); // the list lives as long as the dialog shows it
    return FilterResult(size, std::move(out), false);
}

FilterResult toGroup(const FilterResult& results) {
    const SizeTables& t = tablesFor(results.size());
    std::vector<quint8> seen(t.multisets.size());
    std::vector<int> out;
    out.reserve(std::min(results.numbers().size(), t.multisets.size()));
    for (int n : results.numbers()) {
        // Values outside the space are ignored.
        if (n < 0 || n >= t.space)
            continue;
        const quint16 id = t.numbers[std::size_t(n)].ms;
        // Keeps the first number of each multiset in list order and drops numbers whose digits are
        // all equal, such as 777.
        if (t.multisets[id].allEqual || seen[id])
            continue;
        seen[id] = 1;
        out.push_back(n);
    }
    return FilterResult(results.size(), std::move(out), true);
}

FilterResult inverse(const FilterResult& results) {
    const int space = FilterCatalog::spaceSize(results.size());
    // Marks held numbers, ignoring duplicates and out-of-range values. The ascending complement
    // that follows is always marked as a direct list.
    std::vector<quint8> held(static_cast<std::size_t>(space));
    for (int n : results.numbers())
        if (n >= 0 && n < space)
            held[std::size_t(n)] = 1;
    std::vector<int> out;
    out.reserve(std::size_t(space));
    for (int n = 0; n < space; ++n)
        if (!held[std::size_t(n)])
            out.push_back(n);
    return FilterResult(results.size(), std::move(out), false);
}

} // namespace NumberFilter
