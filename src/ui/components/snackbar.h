#pragma once
#include "theme/theme.h"

#include <QWidget>

class QLabel;
class QTimer;

// The transient notice at the bottom of the window. A new notice replaces the one shown,
// so quick successive actions never queue stale messages.
class Snackbar : public QWidget {
    Q_OBJECT
public:
    static Snackbar* show(QWidget* anyWidgetInWindow, const QString& text, int durationMs = 2000,
                          const QColor& background = Theme::noticeDefault);
    // The notice currently shown in the window of `w`, if any (tests, replacement).
    static Snackbar* current(QWidget* w);

    QString text() const;
    QColor background() const { return _background; }
    int durationMs() const { return _durationMs; }
    // Keeps the notice this far above the window's bottom edge, clear of a button bar there.
    void setBottomInset(int px);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    explicit Snackbar(QWidget* window);
    void reposition();

    QLabel* _label;
    QTimer* _timer;
    QColor _background;
    int _durationMs = 0;
    int _bottomInset = 16;
};
