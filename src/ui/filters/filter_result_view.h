#pragma once
#include "filters/filter_result.h"

#include <QPlainTextEdit>

// The numbers of the result box: read-only, monospace, selectable. A full five-star list is
// 100000 numbers, so they are laid out as short lines that fill the width; the view then lays
// out only what it shows.
class FilterResultView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FilterResultView(QWidget* parent = nullptr);

    void setResult(const FilterResult& result);
    int numbersPerLine() const { return _perLine; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int fittingPerLine() const;
    void fill();

    FilterResult _result;
    int _perLine = 0;
};
