/*
 * Declares an on/off switch button whose knob position animates between 0 and 1 as its checked
 * state changes.
 */
#pragma once
#include <QAbstractButton>

class QVariantAnimation;

// A Material-style on/off switch.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 24}; }
    qreal knobPosition() const { return _pos; } // 0 off .. 1 on

protected:
    void paintEvent(QPaintEvent*) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    // Starts from the current position, so a reversal mid-slide continues from where the knob is.
    void animateTo(qreal target);
    QVariantAnimation* _anim;
    qreal _pos = 0;
};
