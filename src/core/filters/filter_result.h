#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The numbers a filter hands out, kept as integers of `size` digits; texts are made only when shown
// or copied. `isGroup` marks a 组选 list.
class FilterResult {
public:
    explicit FilterResult(int size = 5, std::vector<int> numbers = {}, bool isGroup = false);

    int size() const { return _size; }
    int count() const { return int(_numbers.size()); }
    bool isEmpty() const { return _numbers.empty(); }
    bool isGroup() const { return _isGroup; }
    const std::vector<int>& numbers() const { return _numbers; }

    QString textAt(int index) const;
    QStringList texts() const;
    QString joined() const; // single spaces between the numbers
    // The same with a line break after every `perLine` numbers (0: none), for a text view that
    // should not lay out 600000 characters as one paragraph.
    QString joinedLines(int perLine) const;

    bool operator==(const FilterResult&) const = default;

private:
    int _size;
    std::vector<int> _numbers;
    bool _isGroup;
};
