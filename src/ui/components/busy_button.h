#pragma once
#include <QPushButton>

class Spinner;

// A push button that, while busy, is disabled and shows a small ring left of its text.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QColor& ringColor, int ringDiameter = 14, QWidget* parent = nullptr);
    // The button's own style; busy adds room for the ring on the left.
    void setBaseStyleSheet(const QString& qss);
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void restyle();

    Spinner* _spinner;
    QString _base;
    bool _busy = false;
};
