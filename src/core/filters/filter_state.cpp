/*
 * Keeps a filter dialog's criteria and result list, and runs the action buttons either at once
 * through NumberFilter or as a request for a walk run elsewhere. Each walk carries the value of
 * _token when it was requested. resetAll and every new request raise the token, so
 * publishGeneration installs only the latest walk. _pending holds the inverse or group step to
 * apply once that walk's list arrives.
 */
#include "filters/filter_state.h"

#include "filters/number_filter.h"

using namespace Qt::StringLiterals;

FilterState::FilterState(int size) : _criteria(size), _results(_criteria.size()) {}

// Generate needs no step beyond producing the list, so _results is left as it is.
void FilterState::applyAction(FilterAction action) {
    switch (action) {
    case FilterAction::Generate:
        break;
    case FilterAction::Inverse:
        _results = NumberFilter::inverse(_results);
        break;
    case FilterAction::Group:
        _results = NumberFilter::toGroup(_results);
        break;
    }
}

bool FilterState::actAtOnce(FilterAction action) {
    if (_generating)
        return false;
    // Inverse and group work on the current list, so an empty list is first filled by a fresh
    // generation.
    if (action == FilterAction::Generate || _results.isEmpty())
        _results = NumberFilter::generate(_criteria);
    applyAction(action);
    return true;
}

bool FilterState::generate() {
    return actAtOnce(FilterAction::Generate);
}

bool FilterState::generateInverse() {
    return actAtOnce(FilterAction::Inverse);
}

bool FilterState::convertToHunxuan() {
    return actAtOnce(FilterAction::Group);
}

void FilterState::resetAll() {
    _criteria.reset();
    _results = FilterResult(size());
    _generating = false;
    _statusText.clear();
    _pending = FilterAction::Generate;
    // Raising the token makes a still-running walk publish a stale token, which publishGeneration
    // rejects.
    ++_token;
}

std::optional<FilterCopy> FilterState::copyResult() const {
    if (_results.isEmpty())
        return std::nullopt;
    const QString kind = _results.isGroup() ? u"（组选）"_s : u"（直选）"_s;
    return FilterCopy{_results.joined(), u"已复制 "_s + QString::number(_results.count()) + u" 注"_s + kind};
}

FilterRequest FilterState::request(FilterAction action) {
    if (_generating)
        return {};
    // On a non-empty list these actions finish here, and the accepted request carries no walk.
    if (action != FilterAction::Generate && !_results.isEmpty()) {
        applyAction(action);
        return {true, std::nullopt};
    }
    _generating = true;
    _statusText = u"正在生成..."_s;
    _pending = action;
    // The walk takes a copy of the criteria, so edits made while it runs do not change it.
    return {true, FilterWalk{_criteria, ++_token}};
}

bool FilterState::publishGeneration(quint64 token, FilterResult results) {
    if (!_generating || token != _token)
        return false;
    _results = std::move(results);
    _generating = false;
    _statusText.clear();
    // The waiting action runs once and _pending returns to Generate, so a later publish does not
    // repeat it.
    applyAction(std::exchange(_pending, FilterAction::Generate));
    return true;
}

QString FilterState::countText() const {
    const QString count = QString::number(_results.count()) + u" 注"_s;
    return !_results.isEmpty() && _results.isGroup() ? count + u" (组选)"_s : count;
}

QString FilterState::resultText() const {
    return _results.isEmpty() ? FilterCatalog::emptyResultHint(size()) : _results.joined();
}
