/*
 * Puts a spinner ring over a push button's left edge; setBusy switches the enabled state, the
 * ring's visibility and the style property together, and each resize re-centres the ring
 * vertically.
 */
#include "components/busy_button.h"

#include "components/spinner.h"
#include "theme/roles.h"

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

void BusyButton::setBusy(bool busy) {
    _busy = busy;
    setEnabled(!busy);
    _spinner->setVisible(busy);
    // The style table leaves room for the ring on the left while busy.
    Theme::setStyleProperty(this, "busy", busy);
}

void BusyButton::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    // For example, a 30 px tall button with a 14 px ring puts the ring at y = 8, always kRingLeft
    // from the left.
    _spinner->move(kRingLeft, (e->size().height() - _spinner->height()) / 2);
}
