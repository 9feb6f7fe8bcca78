#pragma once
#include "components/button.h"
#include "theme/roles.h"

#include <QDialog>
#include <QSize>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame every tool dialog shares: a red title bar (icon, title, help, close), a notice strip,
// the dialog's own content, an optional row of buttons, a help box and a confirmation before a
// destructive action. It lies over its window like a sheet and follows it when the window moves
// or changes size.
class ToolDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMargin = 16;       // between the window's edge and the dialog
    static constexpr int kNarrowMargin = 8;  // below kNarrowBelow wide windows
    static constexpr int kNarrowBelow = 700;

    // `largest` caps the size; an empty size covers the window, a zero height means as tall as the content.
    ToolDialog(const QString& title, const QString& iconName, QWidget* parent, QSize largest = {});

    // The dialog's body below the title bar and the notice strip.
    QVBoxLayout* content() const { return _content; }
    // Extra controls in the title bar, before help and close.
    QHBoxLayout* titleActions() const { return _titleActions; }
    QWidget* titleBar() const { return _titleBar; }

    // Shows the help button; it opens a box with `text`.
    void setHelp(const QString& title, const QString& text, const QString& tooltip = QStringLiteral("使用说明"));
    virtual void showHelp();

    // A button in the row at the dialog's foot; the row appears with its first button.
    QPushButton* addButton(const QString& text, Theme::Role role, const QString& objectName);
    QHBoxLayout* buttonRow();

    void showNotice(const QString& text, Theme::Tone tone);
    void clearNotice();
    QString notice() const;

    // Asks before a destructive action; `onConfirm` runs only when the player agrees.
    void confirmDestructive(const QString& title, const QString& text, const QString& action,
                            std::function<void()> onConfirm);

    // Places the dialog over its window; runs again whenever the window moves or changes size.
    void placeOverWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildTitleBar(const QString& title, const QString& iconName);

    QSize _largest;
    QWidget* _titleBar = nullptr;
    QHBoxLayout* _titleActions = nullptr;
    QWidget* _help = nullptr;
    QLabel* _notice = nullptr;
    QVBoxLayout* _content = nullptr;
    QWidget* _buttons = nullptr;
    QString _helpTitle;
    QString _helpText;
};

// Asks before a destructive action, over `parent`; `onConfirm` runs only when the player agrees.
// Cancel is the default button, so Enter never destroys by accident.
void confirmDestructive(QWidget* parent, const QString& title, const QString& text, const QString& action,
                        std::function<void()> onConfirm);
