#pragma once
#include <QPushButton>

class Spinner;

// A push button that, while busy, is disabled and shows a small ring left of its text.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QColor& ringColor, int ringDiameter = 14, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Spinner* _spinner;
    bool _busy = false;
};
