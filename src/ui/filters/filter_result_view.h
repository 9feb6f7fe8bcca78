#pragma once
#include "filters/filter_result.h"

#include <QPlainTextEdit>

// The numbers of the result box: read-only, monospace, selectable. A full five-star list is
// 100000 numbers: as one paragraph it takes a second to lay out, as one paragraph per line
// almost as long to build. Paragraphs of about 120 numbers, a whole number of lines each, take
// milliseconds, and the view lays out only the paragraphs it shows.
class FilterResultView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FilterResultView(QWidget* parent = nullptr);

    void setResult(const FilterResult& result);
    int numbersPerLine() const { return _perLine; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Line breaks are only for the screen: a copied selection is separated by spaces like the list.
    QMimeData* createMimeDataFromSelection() const override;

private:
    int fittingPerLine() const;
    void fill();

    FilterResult _result;
    int _perLine = 0;
};
