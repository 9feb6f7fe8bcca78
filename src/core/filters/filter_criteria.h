#pragma once
#include "filters/filter_catalog.h"

#include <QString>
#include <QStringList>
#include <array>
#include <bitset>

// Ticked options of one set, indexed by feature value (see FilterCatalog::optionValues).
using FilterOptionBits = std::bitset<256>;

// The criteria of one filter dialog: what the option sections and code fields hold. A plain value,
// so a walk can take a copy off the UI thread.
class FilterCriteria {
public:
    explicit FilterCriteria(int size);

    int size() const { return _size; }

    // `option` is the index in FilterCatalog::optionLabels(size, set).
    bool isChecked(FilterOptionSet set, int option) const;
    void setChecked(FilterOptionSet set, int option, bool checked);
    // Returns false when the set offers no such label.
    bool setLabelChecked(FilterOptionSet set, const QString& label, bool checked);
    void checkAll(FilterOptionSet set); // "全"
    void clearAll(FilterOptionSet set); // "清"
    QStringList checkedLabels(FilterOptionSet set) const;
    const FilterOptionBits& valueBits(FilterOptionSet set) const;

    QString codeText(FilterCodeField field) const;
    void setCodeText(FilterCodeField field, const QString& text);

    // Every type box and every 胆码 ticked, everything else empty.
    void reset();

    bool operator==(const FilterCriteria&) const = default;

private:
    template <typename Self> static auto& bitsOf(Self& self, FilterOptionSet set);
    template <typename Self> static auto& textOf(Self& self, FilterCodeField field);
    int valueOf(FilterOptionSet set, int option) const;

    int _size;
    FilterOptionBits _types;
    FilterOptionBits _danma;
    FilterOptionBits _killSums;
    FilterOptionBits _killTails;
    FilterOptionBits _killSpans;
    FilterOptionBits _kill012;
    FilterOptionBits _killBms;
    FilterOptionBits _killJo;
    FilterOptionBits _killZh;
    std::array<FilterOptionBits, 5> _killPositions;
    QString _killTwo;
    QString _mustTwo;
    QString _killThree;
    QString _mustThree;
    QString _killFour;
    QString _mustFour;
};
