#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The option sets of a filter dialog. Position sets count from the highest position of the size
// (KillPosition0 is 十 for two stars, 万 for five stars).
enum class FilterOptionSet : quint8 {
    Types,
    Danma,
    KillSums,
    KillTails,
    KillSpans,
    Kill012,
    KillBms,
    KillJo,
    KillZh,
    KillPosition0,
    KillPosition1,
    KillPosition2,
    KillPosition3,
    KillPosition4,
};
inline constexpr int kFilterOptionSetCount = 14;
FilterOptionSet killPositionSet(int position);
// A stable English key of the set ("danma", "killPosition0"), for stored presets and object names.
QString filterOptionSetKey(FilterOptionSet set);

enum class FilterCodeField : quint8 { KillTwo, MustTwo, KillThree, MustThree, KillFour, MustFour };
inline constexpr int kFilterCodeFieldCount = 6;

struct FilterOptionRow {
    FilterOptionSet set;
    QString label; // "万位：" on the rows of 定位排除, empty elsewhere
};

struct FilterCodeFieldInfo {
    FilterCodeField field;
    int digits;
    QString label;
    QString hint;
};

// One section of the dialog body, listed in the one-column order; wideColumn places it in the
// two-column layout (0 left, 1 right).
struct FilterSectionInfo {
    QString title;
    int wideColumn = 0;
    QList<FilterOptionRow> rows;
    QList<FilterCodeFieldInfo> codeFields;
};

// Where the body puts its sections and the result box at a given body width.
struct FilterLayout {
    bool twoColumns = false;
    bool resultBeside = false; // else below the sections, full width
    int resultWidth = 0;       // beside only
    int resultHeight = 0;
    bool operator==(const FilterLayout&) const = default;
};

// What each size of filter offers and how it labels it. Sizes outside 2..5 are clamped.
namespace FilterCatalog {
int normalizedSize(int size);
int spaceSize(int size); // 10^size
QString dialogTitle(int size);
QString emptyResultHint(int size);
FilterLayout layoutFor(int size, int bodyWidth);
QStringList positionNames(int size); // "十位", "个位" for two stars
QList<FilterSectionInfo> sections(int size);
QList<FilterCodeFieldInfo> codeFields(int size);
int codeDigits(FilterCodeField field);

// Options of a set in screen order, and the feature value each one stands for: the digit, the sum,
// the type box index, or a pattern read as a number in the base of its class alphabet
// (大中小 as 0 1 2, 奇偶 as 0 1, 质合 as 0 1, 012 as its residues).
QStringList optionLabels(int size, FilterOptionSet set);
QList<int> optionValues(int size, FilterOptionSet set);
int optionIndex(int size, FilterOptionSet set, const QString& label); // -1 when not offered
} // namespace FilterCatalog
