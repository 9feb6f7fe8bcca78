#pragma once
#include "filters/filter_criteria.h"
#include "filters/filter_result.h"

#include <QString>
#include <optional>

struct FilterCopy {
    QString text;   // for the clipboard
    QString notice; // the short notice shown after copying
};

// The buttons that may need a walk of the whole space.
enum class FilterAction : quint8 { Generate, Inverse, Group };

// A walk to run elsewhere: a snapshot of the criteria and the token that publishes it.
struct FilterWalk {
    FilterCriteria criteria;
    quint64 token = 0;
};

struct FilterRequest {
    bool accepted = false;          // false while a walk runs
    std::optional<FilterWalk> walk; // set when the action waits for a walk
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

    // The action row, acting at once. 反集 and 转成组选 generate first when the list is empty.
    // Refused (false) while a walk runs, so a stale list is never built over the one to come.
    bool generate();
    bool generateInverse();
    bool convertToHunxuan();
    // Also drops a running walk: its result is never installed.
    void resetAll();
    // Empty when there is nothing to copy (the button is disabled then).
    std::optional<FilterCopy> copyResult() const;
    bool canCopy() const { return !_results.isEmpty(); }

    // The same buttons with the walk run elsewhere. 生成号码 always walks; 反集 and 转成组选 walk only
    // on an empty list and are carried out when that walk is published, otherwise they act at once.
    FilterRequest request(FilterAction action);
    // Installs the walk's list (then the action that waited for it). False when the token is stale:
    // 重置 came in between, and the list is dropped.
    bool publishGeneration(quint64 token, FilterResult results);
    bool isGenerating() const { return _generating; }
    bool isCurrentWalk(quint64 token) const { return _generating && token == _token; }
    QString statusText() const { return _statusText; }

    // The result box: "<N> 注", "<N> 注 (组选)" for a group list, and the numbers or the hint.
    QString countText() const;
    QString resultText() const;

private:
    bool actAtOnce(FilterAction action);
    void applyAction(FilterAction action);

    FilterCriteria _criteria;
    FilterResult _results;
    bool _generating = false;
    QString _statusText;
    FilterAction _pending = FilterAction::Generate;
    quint64 _token = 0;
};
