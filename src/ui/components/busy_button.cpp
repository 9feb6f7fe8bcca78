#include "components/busy_button.h"

#include "components/spinner.h"

#include <QResizeEvent>

namespace {
constexpr int kRingLeft = 10;
}

BusyButton::BusyButton(const QColor& ringColor, int ringDiameter, QWidget* parent)
    : QPushButton(parent), _spinner(new Spinner(ringDiameter, ringColor, this)) {
    _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _spinner->resize(ringDiameter, ringDiameter);
    _spinner->hide();
}

void BusyButton::setBaseStyleSheet(const QString& qss) {
    _base = qss;
    restyle();
}

void BusyButton::setBusy(bool busy) {
    _busy = busy;
    setEnabled(!busy);
    _spinner->setVisible(busy);
    restyle();
}

void BusyButton::restyle() {
    const int room = kRingLeft + _spinner->width() + 6;
    setStyleSheet(_busy ? _base + QStringLiteral(" QPushButton { padding-left: %1px; }").arg(room) : _base);
}

void BusyButton::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    _spinner->move(kRingLeft, (e->size().height() - _spinner->height()) / 2);
}
