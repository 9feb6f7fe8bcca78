/*
 * Describes the number-filter dialog for each filter size from 2 to 5: the labels and values of
 * each option set, the sections and their rows, and the multi-digit code fields. Each size's
 * SizeCatalog is built once into a function-local static array on the first call to catalog. Every
 * public lookup passes its size through normalizedSize, so sizes below 2 read size 2 and sizes
 * above 5 read size 5. Option sets index fixed arrays by enum value. A pattern label's value is
 * computed from the label itself, so labels and values cannot drift apart.
 */
#include "filters/filter_catalog.h"

#include <QtGlobal>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct SizeCatalog {
    // Indexed by setIndex. Sets that a size does not fill stay empty; size 3 has no labels for
    // positions 3 and 4.
    std::array<QStringList, kFilterOptionSetCount> labels;
    std::array<QList<int>, kFilterOptionSetCount> values;
    QList<FilterSectionInfo> sections;
    QList<FilterCodeFieldInfo> codeFields;
};

int setIndex(FilterOptionSet set) {
    return static_cast<int>(set);
}

// A non-positive exponent gives 1. The values used here are at most 10^5.
int power(int base, int exp) {
    int r = 1;
    for (int i = 0; i < exp; ++i)
        r *= base;
    return r;
}

// A pattern label read as a number whose digits are the positions of its characters in the alphabet.
int patternValue(const QString& label, const QString& alphabet) {
    // Reads the label in base alphabet.size(). With 大中小, "中小" is 1 × 3 + 2 = 5.
    int v = 0;
    for (QChar ch : label)
        v = v * int(alphabet.size()) + int(alphabet.indexOf(ch));
    return v;
}

// Every pattern of `length` symbols, first symbol first, last position changing fastest.
QStringList allPatterns(const QString& alphabet, int length) {
    QStringList out;
    const int base = int(alphabet.size());
    const int total = power(base, length);
    // Decodes each code as a mixed-radix number from the last position backwards, so a pattern's
    // patternValue equals its index. With 012 and length 2, code 5 becomes "12".
    for (int code = 0; code < total; ++code) {
        QString s(length, QChar());
        int c = code;
        for (int p = length - 1; p >= 0; --p) {
            s[p] = alphabet.at(c % base);
            c /= base;
        }
        out << s;
    }
    return out;
}

// The ascending residue patterns (000, 001, 002, 011, ...).
QStringList sortedResiduePatterns(int length) {
    QStringList out;
    for (const QString& p : allPatterns(u"012"_s, length)) {
        bool ascending = true;
        // Keeps the non-decreasing patterns only: 10 of the 27 for length 3, 15 for length 4 and
        // 21 for length 5.
        for (int i = 1; i < p.size(); ++i)
            ascending = ascending && p.at(i - 1) <= p.at(i);
        if (ascending)
            out << p;
    }
    return out;
}

QStringList numberLabels(int from, int to) {
    QStringList out;
    // Both ends are included.
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

QList<int> range(int count) {
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out << i;
    return out;
}

QStringList typeBoxLabels(int size) {
    // Size 5 and any other size fall to the default list. build gives each label its index as its
    // value.
    switch (size) {
    case 2:
        return {u"对子"_s, u"杂号"_s, u"不连"_s, u"二连"_s};
    case 3:
        return {u"豹子"_s, u"组三"_s, u"组六"_s, u"不连"_s, u"三连"_s};
    case 4:
        return {u"豹子(AAAA)"_s, u"三同(AAAB)"_s, u"双对(AABB)"_s,
                u"单对(AABC)"_s, u"非对(ABCD)"_s, u"四连号"_s};
    default:
        return {u"豹子(AAAAA)"_s, u"四同(AAAAB)"_s, u"三同/葫芦"_s, u"两对"_s,
                u"单对"_s,        u"非对"_s,        u"五连号"_s};
    }
}

QList<FilterCodeFieldInfo> codeFieldsOf(int size) {
    // Size 3 has only the two-digit fields and size 4 adds the three-digit ones. Size 5 also adds
    // the four-digit ones, and size 2 gets an empty list.
    if (size == 3)
        return {
            {FilterCodeField::KillTwo, 2, u"杀两码："_s, u"输入两位数（不分顺序），空格分隔。例：12 23 34"_s},
            {FilterCodeField::MustTwo, 2, u"必出两码："_s, u"号码必须包含至少一个，空格分隔"_s}};
    QList<FilterCodeFieldInfo> out;
    if (size >= 4) {
        out << FilterCodeFieldInfo{FilterCodeField::KillTwo, 2, u"杀两码："_s,
                                   u"号码包含任一两位组合就杀。例：12 23 45"_s}
            << FilterCodeFieldInfo{FilterCodeField::MustTwo, 2, u"必出两码："_s,
                                   u"号码必须包含至少一个两位组合"_s}
            << FilterCodeFieldInfo{FilterCodeField::KillThree, 3, u"杀三码："_s,
                                   u"号码包含任一三位组合就杀。例：123 234"_s}
            << FilterCodeFieldInfo{FilterCodeField::MustThree, 3, u"必出三码："_s,
                                   u"号码必须包含至少一个三位组合"_s};
    }
    if (size == 5) {
        out << FilterCodeFieldInfo{FilterCodeField::KillFour, 4, u"杀四码："_s,
                                   u"号码包含任一四位组合就杀。例：1234"_s}
            << FilterCodeFieldInfo{FilterCodeField::MustFour, 4, u"必出四码："_s,
                                   u"号码必须包含至少一个四位组合"_s};
    }
    return out;
}

SizeCatalog build(int size) {
    SizeCatalog c;
    // Labels and values are stored together under one enum index, so the two arrays stay parallel
    // for every set.
    auto put = [&c](FilterOptionSet set, QStringList labels, QList<int> values) {
        c.labels[setIndex(set)] = std::move(labels);
        c.values[setIndex(set)] = std::move(values);
    };
    auto putPatterns = [&put](FilterOptionSet set, const QStringList& labels, const QString& alphabet) {
        QList<int> values;
        for (const QString& l : labels)
            values << patternValue(l, alphabet);
        put(set, labels, values);
    };

    const QStringList boxes = typeBoxLabels(size);
    put(FilterOptionSet::Types, boxes, range(int(boxes.size())));
    put(FilterOptionSet::Danma, numberLabels(0, 9), range(10));
    // Sums run from 0 to 9 × size inclusive; size 3 gives 28 labels, 0 to 27.
    put(FilterOptionSet::KillSums, numberLabels(0, 9 * size), range(9 * size + 1));
    put(FilterOptionSet::KillTails, numberLabels(0, 9), range(10));
    put(FilterOptionSet::KillSpans, numberLabels(0, 9), range(10));
    // Only the first `size` position sets are filled, matching the `size` rows of the 定位排除
    // section.
    for (int p = 0; p < size; ++p)
        put(killPositionSet(p), numberLabels(0, 9), range(10));

    const QString bms = u"大中小"_s, jo = u"奇偶"_s, zh = u"质合"_s, r012 = u"012"_s;
    if (size == 2) {
        // The two-digit lists keep this explicit label order, but the values still come from
        // patternValue, so "10" has value 3.
        putPatterns(FilterOptionSet::Kill012,
                    {u"00"_s, u"11"_s, u"22"_s, u"01"_s, u"02"_s, u"10"_s, u"12"_s, u"20"_s, u"21"_s}, r012);
        putPatterns(FilterOptionSet::KillBms,
                    {u"大大"_s, u"大中"_s, u"中大"_s, u"中中"_s, u"小小"_s, u"小中"_s, u"中小"_s, u"小大"_s,
                     u"大小"_s},
                    bms);
        putPatterns(FilterOptionSet::KillJo, {u"偶偶"_s, u"偶奇"_s, u"奇偶"_s, u"奇奇"_s}, jo);
        putPatterns(FilterOptionSet::KillZh, {u"合合"_s, u"合质"_s, u"质合"_s, u"质质"_s}, zh);
    } else {
        putPatterns(FilterOptionSet::Kill012, sortedResiduePatterns(size), r012);
        putPatterns(FilterOptionSet::KillBms, allPatterns(bms, size), bms);
        putPatterns(FilterOptionSet::KillJo, allPatterns(jo, size), jo);
        putPatterns(FilterOptionSet::KillZh, allPatterns(zh, size), zh);
    }

    auto section = [](QString title, int column, FilterOptionSet set) {
        return FilterSectionInfo{std::move(title), column, {FilterOptionRow{set, QString()}}, {}};
    };
    FilterSectionInfo positions{u"定位排除"_s, 0, {}, {}};
    const QStringList names = FilterCatalog::positionNames(size);
    for (int p = 0; p < size; ++p)
        positions.rows << FilterOptionRow{killPositionSet(p), names.at(p) + u"："_s};

    // Must follow the putPatterns calls, since it counts the Kill012 labels just stored: 15 for
    // size 4 and 21 for size 5. countBms is 3^size and countTwo is 2^size.
    const QString count012 = QString::number(c.labels[setIndex(FilterOptionSet::Kill012)].size());
    const QString countBms = QString::number(power(3, size));
    const QString countTwo = QString::number(power(2, size));
    const FilterSectionInfo types = section(u"类型选择"_s, 0, FilterOptionSet::Types);
    const FilterSectionInfo danma = section(u"胆码选择"_s, 0, FilterOptionSet::Danma);
    // Column 1 for sizes 2 and 3, column 0 for larger sizes.
    const FilterSectionInfo tails =
        section(u"和值尾排除"_s, size == 2 || size == 3 ? 1 : 0, FilterOptionSet::KillTails);
    const FilterSectionInfo spans =
        section(u"跨度排除"_s, size == 2 || size == 3 ? 1 : 0, FilterOptionSet::KillSpans);
    const int patternColumn = size == 5 ? 0 : 1; // five stars keep 奇偶 and 质合 on the left
    const QString sumTitle =
        size == 2 ? u"和值排除"_s : u"和值排除（0-"_s + QString::number(9 * size) + u"）"_s;
    const FilterSectionInfo sums = section(sumTitle, 0, FilterOptionSet::KillSums);

    // The order of each list here is the order in which sections() returns them; only sizes 3 to 5
    // get a code-field section.
    switch (size) {
    case 2:
        c.sections = {types,
                      danma,
                      sums,
                      section(u"012排除"_s, 0, FilterOptionSet::Kill012),
                      section(u"大中小排除"_s, 1, FilterOptionSet::KillBms),
                      section(u"奇偶排除"_s, 1, FilterOptionSet::KillJo),
                      section(u"质合排除"_s, 1, FilterOptionSet::KillZh),
                      spans,
                      tails,
                      positions};
        break;
    case 3: {
        FilterSectionInfo codes{u"复合杀码（杀两码 / 必出两码）"_s, 1, {}, codeFieldsOf(3)};
        c.sections = {types,
                      danma,
                      sums,
                      section(u"012排除（按排序）"_s, 0, FilterOptionSet::Kill012),
                      section(u"大中小排除（27种）"_s, 1, FilterOptionSet::KillBms),
                      section(u"奇偶排除（8种）"_s, 1, FilterOptionSet::KillJo),
                      section(u"质合排除（8种）"_s, 1, FilterOptionSet::KillZh),
                      spans,
                      tails,
                      positions,
                      codes};
        break;
    }
    default: {
        FilterSectionInfo codes{u"复合杀码"_s, 0, {}, codeFieldsOf(size)};
        const QString title012 =
            size == 4 ? u"012排除（按排序，"_s + count012 + u"种）"_s : u"012排除（"_s + count012 + u"种）"_s;
        c.sections = {types,
                      danma,
                      sums,
                      spans,
                      tails,
                      section(u"大中小排除（"_s + countBms + u"种）"_s, 1, FilterOptionSet::KillBms),
                      section(u"奇偶排除（"_s + countTwo + u"种）"_s, patternColumn, FilterOptionSet::KillJo),
                      section(u"质合排除（"_s + countTwo + u"种）"_s, patternColumn, FilterOptionSet::KillZh),
                      section(title012, 1, FilterOptionSet::Kill012),
                      positions,
                      codes};
        break;
    }
    }
    // The same fields as the codes section for sizes 3 to 5, and an empty list for size 2.
    c.codeFields = codeFieldsOf(size);
    return c;
}

const SizeCatalog& catalog(int size) {
    static const std::array<SizeCatalog, 4> all = {build(2), build(3), build(4), build(5)};
    // Slot 0 holds size 2, so the normalized size minus 2 is always a valid index.
    return all[std::size_t(FilterCatalog::normalizedSize(size) - 2)];
}

} // namespace

FilterOptionSet killPositionSet(int position) {
    // Clamps the position to 0..4 and relies on the five position sets following KillPosition0
    // consecutively in the enum.
    return static_cast<FilterOptionSet>(setIndex(FilterOptionSet::KillPosition0) + qBound(0, position, 4));
}

QString filterOptionSetKey(FilterOptionSet set) {
    // Indexed by enum value, so this list must follow the enum's order.
    static const QStringList keys = {u"types"_s,     u"danma"_s,         u"killSums"_s,      u"killTails"_s,
                                     u"killSpans"_s, u"kill012"_s,       u"killBms"_s,       u"killJo"_s,
                                     u"killZh"_s,    u"killPosition0"_s, u"killPosition1"_s, u"killPosition2"_s,
                                     u"killPosition3"_s, u"killPosition4"_s};
    return keys.at(setIndex(set));
}

namespace FilterCatalog {

int normalizedSize(int size) {
    return qBound(2, size, 5);
}

int spaceSize(int size) {
    // 10^size after clamping; size 7 gives 100000.
    return power(10, normalizedSize(size));
}

QString dialogTitle(int size) {
    switch (normalizedSize(size)) {
    case 2:
        return u"二星缩水工具"_s;
    case 3:
        return u"三星缩水工具"_s;
    case 4:
        return u"四星缩水工具"_s;
    default:
        return u"五星缩水工具"_s;
    }
}

QString emptyResultHint(int size) {
    if (normalizedSize(size) == 5)
        return u"点击「生成号码」按钮生成结果\n\n注意：五星共 100000 注，缩水可能需要几秒"_s;
    return u"点击「生成号码」按钮生成结果"_s;
}

FilterLayout layoutFor(int size, int bodyWidth) {
    switch (normalizedSize(size)) {
    case 2:
        // Only size 3 has a middle layout, for widths from 701 to 1100.
        return bodyWidth > 900 ? FilterLayout{true, true, 200, 500} : FilterLayout{false, false, 0, 240};
    case 3:
        if (bodyWidth > 1100)
            return {true, true, 200, 600};
        return bodyWidth > 700 ? FilterLayout{false, true, 180, 600} : FilterLayout{false, false, 0, 280};
    case 4:
        return bodyWidth > 1100 ? FilterLayout{true, true, 200, 600} : FilterLayout{false, false, 0, 280};
    default:
        return bodyWidth > 1100 ? FilterLayout{true, true, 200, 700} : FilterLayout{false, false, 0, 280};
    }
}

QStringList positionNames(int size) {
    const QStringList all = {u"万位"_s, u"千位"_s, u"百位"_s, u"十位"_s, u"个位"_s};
    // Keeps the last `size` names; size 3 gives 百位 十位 个位, the same positions the backtest reads.
    return all.mid(5 - normalizedSize(size));
}

QList<FilterSectionInfo> sections(int size) {
    return catalog(size).sections;
}

QList<FilterCodeFieldInfo> codeFields(int size) {
    return catalog(size).codeFields;
}

int codeDigits(FilterCodeField field) {
    switch (field) {
    case FilterCodeField::KillTwo:
    case FilterCodeField::MustTwo:
        return 2;
    case FilterCodeField::KillThree:
    case FilterCodeField::MustThree:
        return 3;
    case FilterCodeField::KillFour:
    case FilterCodeField::MustFour:
        break;
    }
    // The four-digit fields and any other value give 4.
    return 4;
}

QStringList optionLabels(int size, FilterOptionSet set) {
    return catalog(size).labels[setIndex(set)];
}

QList<int> optionValues(int size, FilterOptionSet set) {
    return catalog(size).values[setIndex(set)];
}

int optionIndex(int size, FilterOptionSet set, const QString& label) {
    // Returns -1 when the label is not in that set for this size.
    return int(catalog(size).labels[setIndex(set)].indexOf(label));
}

} // namespace FilterCatalog
