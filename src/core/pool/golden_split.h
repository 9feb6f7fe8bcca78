#pragma once
#include "pool/copy_outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

using GoldenSplitCopy = CopyOutcome;

// 大底黄金分割: splits a pool into N groups so that every pool number is missing from exactly one.
// Holds what the dialog holds while open; a pure text operation on any pool, no draw data.
class GoldenSplit {
public:
    static constexpr int kMinGroups = 3;
    static constexpr int kMaxGroups = 10;

    GoldenSplit();

    static QString defaultDadi();         // 00 01 … 99
    static QStringList splitTypeLabels(); // "3中2" … "10中9", for N = 3 … 10

    QString poolText() const { return _poolText; }
    // Typing in the pool field: the count follows, existing groups stay until the next split.
    void setPoolText(const QString& text) { _poolText = text; }
    // "粘贴" with a result, and "清空": replace the pool and drop groups and check message.
    void pasteInput(const QString& text);
    void clearInput();
    GoldenSplitCopy copyInput() const;

    QString checkText() const { return _checkText; }
    void setCheckText(const QString& text) { _checkText = text; }

    int splitN() const { return _splitN; }
    // Choosing a split type drops the groups and the check message. Clamped to 3..10.
    void setSplitN(int n);

    // The pool's numbers: split at separators, first occurrences kept in order.
    QStringList parseInput() const;
    QString countText() const; // "当前号码：<count> 注"
    // The length of parseInput(), without copying a piece: cheap enough for every keystroke.
    static qsizetype countOf(QStringView text);

    // "立刻分割". Returns the refusal notice, or nothing when the groups were built.
    std::optional<QString> split();
    int groupCount() const { return _groupCount; }
    qsizetype groupSize(int index) const;
    QStringList group(int index) const;
    QList<QStringList> groups() const; // every group written out
    QString groupTitle(int index) const; // the card: "分割后第 <k> 组，注数：<size> 注"
    QString groupText(int index) const;  // numbers joined by single spaces
    GoldenSplitCopy copyGroup(int index) const;
    QString groupViewTitle(int index) const; // "第 <k> 组完整号码（<size> 注）"
    GoldenSplitCopy copyViewedGroup(int index) const;
    std::optional<GoldenSplitCopy> copyAll() const; // offered while there are groups

    // "验证"
    void verify();
    QString checkMessage() const { return _checkMessage; }
    bool checkFailed() const { return _checkFailed; }

    static QString poolHint();
    static QString emptyGroupsHint();
    static QString splitNote();
    static QString helpTitle();
    static QString helpText();

private:
    void dropResults();

    QString _poolText;
    QString _checkText;
    int _splitN = 6;
    QString _splitText;       // the pool text as split; never written to, _split points into it
    QList<QStringView> _split; // its numbers; group g lacks the numbers at g + kN
    int _groupCount = 0; // N of the split, 0 before one
    QString _checkMessage;
    bool _checkFailed = false;
};
