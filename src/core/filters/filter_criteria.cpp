/*
 * Keeps a filter dialog's ticked options as bitsets indexed by feature value rather than by screen
 * position, and its code fields as plain strings. Public calls take a screen option index,
 * translate it through FilterCatalog::optionValues for the criteria's size into a bit index, and
 * reach the matching member through bitsOf or textOf, whose one template body serves both const
 * and non-const callers. The constructor clamps the size and then calls reset, so a new criteria
 * starts with every type and 胆码 option ticked and everything else empty.
 */
#include "filters/filter_criteria.h"

FilterCriteria::FilterCriteria(int size) : _size(FilterCatalog::normalizedSize(size)) {
    reset();
}

// Self deduced as const or non-const yields a matching reference. Any set not named in the switch
// is taken as a position row, and its distance from KillPosition0 picks the array slot, so
// KillPosition3 maps to _killPositions[3].
template <typename Self> auto& FilterCriteria::bitsOf(Self& self, FilterOptionSet set) {
    switch (set) {
    case FilterOptionSet::Types:
        return self._types;
    case FilterOptionSet::Danma:
        return self._danma;
    case FilterOptionSet::KillSums:
        return self._killSums;
    case FilterOptionSet::KillTails:
        return self._killTails;
    case FilterOptionSet::KillSpans:
        return self._killSpans;
    case FilterOptionSet::Kill012:
        return self._kill012;
    case FilterOptionSet::KillBms:
        return self._killBms;
    case FilterOptionSet::KillJo:
        return self._killJo;
    case FilterOptionSet::KillZh:
        return self._killZh;
    default:
        break;
    }
    return self._killPositions[std::size_t(static_cast<int>(set) -
                                           static_cast<int>(FilterOptionSet::KillPosition0))];
}

const FilterOptionBits& FilterCriteria::valueBits(FilterOptionSet set) const {
    return bitsOf(*this, set);
}

// MustFour falls out of the switch to the shared return below, as does any value outside the enum.
template <typename Self> auto& FilterCriteria::textOf(Self& self, FilterCodeField field) {
    switch (field) {
    case FilterCodeField::KillTwo:
        return self._killTwo;
    case FilterCodeField::MustTwo:
        return self._mustTwo;
    case FilterCodeField::KillThree:
        return self._killThree;
    case FilterCodeField::MustThree:
        return self._mustThree;
    case FilterCodeField::KillFour:
        return self._killFour;
    case FilterCodeField::MustFour:
        break;
    }
    return self._mustFour;
}

// An option index outside the offered list gives -1, which every caller reads as "not offered".
int FilterCriteria::valueOf(FilterOptionSet set, int option) const {
    const QList<int> values = FilterCatalog::optionValues(_size, set);
    return option >= 0 && option < values.size() ? values.at(option) : -1;
}

bool FilterCriteria::isChecked(FilterOptionSet set, int option) const {
    const int v = valueOf(set, option);
    // A -1 value reads as unchecked without touching the bitset.
    return v >= 0 && valueBits(set).test(std::size_t(v));
}

void FilterCriteria::setChecked(FilterOptionSet set, int option, bool checked) {
    const int v = valueOf(set, option);
    // An option the size does not offer is ignored.
    if (v >= 0)
        bitsOf(*this, set).set(std::size_t(v), checked);
}

bool FilterCriteria::setLabelChecked(FilterOptionSet set, const QString& label, bool checked) {
    const int option = FilterCatalog::optionIndex(_size, set, label);
    if (option < 0)
        return false;
    setChecked(set, option, checked);
    return true;
}

void FilterCriteria::checkAll(FilterOptionSet set) {
    FilterOptionBits& bits = bitsOf(*this, set);
    // Only values this size offers are set; a 3-star KillSums ticks sums 0..27 and leaves higher
    // bits as they were.
    for (int v : FilterCatalog::optionValues(_size, set))
        bits.set(std::size_t(v));
}

void FilterCriteria::clearAll(FilterOptionSet set) {
    // Clears all 256 bits, including ones checkAll would never set for this size.
    bitsOf(*this, set).reset();
}

QStringList FilterCriteria::checkedLabels(FilterOptionSet set) const {
    const QStringList labels = FilterCatalog::optionLabels(_size, set);
    QStringList out;
    // Walks screen order, so the result follows optionLabels order, not bit order.
    for (int i = 0; i < labels.size(); ++i)
        if (isChecked(set, i))
            out << labels.at(i);
    return out;
}

QString FilterCriteria::codeText(FilterCodeField field) const {
    return textOf(*this, field);
}

void FilterCriteria::setCodeText(FilterCodeField field, const QString& text) {
    textOf(*this, field) = text;
}

void FilterCriteria::reset() {
    // Clears all 14 sets, including position rows this size never uses, so the defaulted
    // operator== compares nothing left over from earlier edits.
    for (int s = 0; s < kFilterOptionSetCount; ++s)
        bitsOf(*this, static_cast<FilterOptionSet>(s)).reset();
    // Clearing must come first; ticking Types and Danma afterwards gives the default state.
    checkAll(FilterOptionSet::Types);
    checkAll(FilterOptionSet::Danma);
    for (int f = 0; f < kFilterCodeFieldCount; ++f)
        textOf(*this, static_cast<FilterCodeField>(f)).clear();
}
