/*
 * Shows a FilterResult in the number grid: setResult stores it and refill redraws through the
 * overrides that read it.
 */
#include "filters/filter_result_view.h"

FilterResultView::FilterResultView(QWidget* parent) : NumberGridView(parent) {
    setObjectName(QStringLiteral("resultView"));
    setAccessibleName(QStringLiteral("号码生成区"));
}

void FilterResultView::setResult(const FilterResult& result) {
    _result = result;
    refill();
}
