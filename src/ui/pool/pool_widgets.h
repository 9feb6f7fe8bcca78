#pragma once
#include "theme/roles.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// Pieces both number-pool dialogs are built from.
namespace PoolUi {

QLabel* label(const QString& text, Theme::Role role, QWidget* parent, Theme::Tone tone = Theme::Tone::None);
QFont monospace();
// A multi-line pool field: monospace, no wrapping, with its hint as placeholder and accessible name.
QPlainTextEdit* poolField(const QString& objectName, const QString& hint, QWidget* parent);

} // namespace PoolUi

// A read-only scrolling text with a row of buttons: the help texts and the full group view.
class PoolTextDialog : public QDialog {
    Q_OBJECT
public:
    PoolTextDialog(const QString& title, const QString& text, bool monospace, QWidget* parent);
    QPushButton* addButton(const QString& text, const QString& objectName, const std::function<void()>& onClick);
    QString text() const;

private:
    QPlainTextEdit* _text;
    QWidget* _buttons;
};

// Hands the pool field's text to a model off the keystroke path: short texts at once, long ones
// after a pause in typing, so that counting a 100000-number pool never stalls a key.
class PoolTextSync : public QObject {
    Q_OBJECT
public:
    static constexpr int kImmediateChars = 20000;
    static constexpr int kPauseMs = 150;

    PoolTextSync(QPlainTextEdit* edit, std::function<void(const QString&)> apply, QObject* parent);
    // Before anything reads the pool: applies a text still waiting.
    void flush();
    bool pending() const;
    // Replaces the field's text without going through `apply`; the caller updates its model.
    void setTextSilently(const QString& text);

private:
    QPlainTextEdit* _edit;
    std::function<void(const QString&)> _apply;
    QTimer* _timer;
};
