/*
 * Declares a fixed-size spinning ring widget whose timer-driven angle advances only while it is
 * shown.
 */
#pragma once
#include <QColor>
#include <QWidget>

class QTimer;

// A small indeterminate progress ring; it only ticks while visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 24, QColor color = QColor(0xD3, 0x2F, 0x2F), QWidget* parent = nullptr);
    QSize sizeHint() const override { return {_diameter, _diameter}; }
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer* _timer;
    int _diameter;
    QColor _color;
    // Current start angle in degrees, kept within 0 to 359.
    int _angle = 0;
};
