#pragma once
#include "theme/roles.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <functional>

class NumberGridView;
class QLabel;
class QPushButton;
class QTimer;

// A pool box. A pasted or set text is held in paragraphs of many lines each (lines apart by
// U+2028 inside a paragraph), so 100000 lines make 1000 paragraphs instead of 100000, and the
// view lays out only the ones it shows. What is read or copied out has plain line breaks.
class PoolEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kLinesPerBlock = 100;
    explicit PoolEdit(QWidget* parent = nullptr);
    void setPoolText(const QString& text);
    // Line breaks of any kind become one U+2028 each, every kLinesPerBlock-th a paragraph break.
    static QString grouped(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void countLines();
};

// Pieces both number-pool dialogs are built from.
namespace PoolUi {

QLabel* label(const QString& text, Theme::Role role, QWidget* parent, Theme::Tone tone = Theme::Tone::None);
QFont monospace();
// A multi-line pool field: monospace, no wrapping, with its hint as placeholder and accessible name.
PoolEdit* poolField(const QString& objectName, const QString& hint, QWidget* parent);

} // namespace PoolUi

// Numbers in rows that fit, read-only, with a row of buttons: the full view of a group.
class PoolTextDialog : public QDialog {
    Q_OBJECT
public:
    PoolTextDialog(const QString& title, const QStringList& numbers, QWidget* parent);
    QPushButton* addButton(const QString& text, const QString& objectName, const std::function<void()>& onClick);
    QString text() const; // the numbers apart by spaces

private:
    QStringList _numbers;
    NumberGridView* _view;
    QWidget* _buttons;
};

// Hands the pool field's text to a model off the keystroke path: short texts at once, long ones
// after a pause in typing, so that counting a 100000-number pool never stalls a key.
class PoolTextSync : public QObject {
    Q_OBJECT
public:
    static constexpr int kImmediateChars = 20000;
    static constexpr int kPauseMs = 150;

    PoolTextSync(PoolEdit* edit, std::function<void(const QString&)> apply, QObject* parent);
    // Before anything reads the pool: applies a text still waiting.
    void flush();
    bool pending() const;
    // Replaces the field's text without going through `apply`; the caller updates its model.
    void setTextSilently(const QString& text);

private:
    PoolEdit* _edit;
    std::function<void(const QString&)> _apply;
    QTimer* _timer;
};
