#pragma once
#include "filters/filter_criteria.h"
#include "filters/filter_result.h"

#include <QString>
#include <optional>

struct FilterCopy {
    QString text;   // for the clipboard
    QString notice; // the short notice shown after copying
};

// What one filter dialog holds while it is open: the criteria, the current list and, for the
// five-star dialog, the waiting state of a walk running elsewhere.
class FilterState {
public:
    explicit FilterState(int size);

    int size() const { return _criteria.size(); }
    FilterCriteria& criteria() { return _criteria; }
    const FilterCriteria& criteria() const { return _criteria; }
    const FilterResult& results() const { return _results; }

    // The action row; each acts at once. 反集 and 转成组选 generate first when the list is empty.
    void generate();
    void generateInverse();
    void resetAll();
    void convertToHunxuan();
    // Empty when there is nothing to copy (the button is disabled then).
    std::optional<FilterCopy> copyResult() const;

    // Waiting state: take a snapshot, walk it with NumberFilter::generate on another thread, publish.
    // 反集 and 转成组选 on an empty list publish first, then call generateInverse / convertToHunxuan.
    FilterCriteria beginGeneration();
    void publishGeneration(FilterResult results);
    bool isGenerating() const { return _generating; }
    QString statusText() const { return _statusText; }

    // The result box: "<N> 注" (+ " (组选)"), and the numbers or the empty hint.
    QString countText() const;
    QString resultText() const;

private:
    FilterCriteria _criteria;
    FilterResult _results;
    bool _generating = false;
    QString _statusText;
};
