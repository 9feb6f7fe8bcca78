#pragma once
#include <QPlainTextEdit>
#include <QStringList>

// Numbers of one width in rows that fit the view: read-only, monospace, selectable. A list of
// 100000 numbers as one paragraph takes a second to lay out, as one paragraph per line almost
// as long to build; paragraphs of about 120 numbers, a whole number of rows each, take
// milliseconds, and the view lays out only the paragraphs it shows.
class NumberGridView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NumberGridView(QWidget* parent = nullptr);

    // The numbers, all of `width` characters.
    void setNumbers(const QStringList& numbers, int width);
    int numbersPerLine() const { return _perLine; }

protected:
    // The numbers separated by spaces, a line break after every `perBlock` of them.
    virtual QString blocksText(int perBlock) const;
    virtual int numberWidth() const { return _width; }
    virtual bool hasNumbers() const { return !_numbers.isEmpty(); }
    // Subclasses holding their numbers elsewhere call this when those change.
    void refill();

    void resizeEvent(QResizeEvent* e) override;
    // Line breaks are only for the screen: a copied selection is separated by spaces like the list.
    QMimeData* createMimeDataFromSelection() const override;

private:
    int fittingPerLine() const;
    void fill();

    QStringList _numbers;
    int _width = 5;
    int _perLine = 0;
};
