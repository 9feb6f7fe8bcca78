#include "filters/filter_state.h"

#include "filters/number_filter.h"

using namespace Qt::StringLiterals;

FilterState::FilterState(int size) : _criteria(size), _results(_criteria.size()) {}

void FilterState::generate() {
    _results = NumberFilter::generate(_criteria);
}

void FilterState::generateInverse() {
    if (_results.isEmpty())
        generate();
    _results = NumberFilter::inverse(_results);
}

void FilterState::resetAll() {
    _criteria.reset();
    _results = FilterResult(size());
}

void FilterState::convertToHunxuan() {
    if (_results.isEmpty())
        generate();
    _results = NumberFilter::toGroup(_results);
}

std::optional<FilterCopy> FilterState::copyResult() const {
    if (_results.isEmpty())
        return std::nullopt;
    const QString kind = _results.isGroup() ? u"（组选）"_s : u"（直选）"_s;
    return FilterCopy{_results.joined(), u"已复制 "_s + QString::number(_results.count()) + u" 注"_s + kind};
}

FilterCriteria FilterState::beginGeneration() {
    _generating = true;
    _statusText = u"正在生成..."_s;
    return _criteria;
}

void FilterState::publishGeneration(FilterResult results) {
    _results = std::move(results);
    _generating = false;
    _statusText.clear();
}

QString FilterState::countText() const {
    const QString count = QString::number(_results.count()) + u" 注"_s;
    return _results.isGroup() ? count + u" (组选)"_s : count;
}

QString FilterState::resultText() const {
    return _results.isEmpty() ? FilterCatalog::emptyResultHint(size()) : _results.joined();
}
