#pragma once
#include "components/number_grid_view.h"
#include "filters/filter_result.h"

// The numbers of the result box, written straight from the result without a list of texts.
class FilterResultView : public NumberGridView {
    Q_OBJECT
public:
    explicit FilterResultView(QWidget* parent = nullptr);

    void setResult(const FilterResult& result);

protected:
    QString blocksText(int perBlock) const override { return _result.joinedLines(perBlock); }
    int numberWidth() const override { return _result.size(); }
    bool hasNumbers() const override { return !_result.isEmpty(); }

private:
    FilterResult _result;
};
