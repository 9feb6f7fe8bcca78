/*
 * The helpers measure the top-level window. ResponsiveLayout replaces its single child whenever a
 * resize moves that window into another class.
 */
#include "app/responsive.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace Responsive {

// The whole window's width counts, so a narrow widget in a wide window is not mobile.
bool isMobile(const QWidget* w) { return isMobile(w->window()->width()); }
bool isTablet(const QWidget* w) { return isTablet(w->window()->width()); }
int height(const QWidget* w) { return w->window()->height(); }

} // namespace Responsive

ResponsiveLayout::ResponsiveLayout(Builder mobile, Builder tablet, Builder desktop, QWidget* parent)
    : QWidget(parent), _builders{std::move(mobile), std::move(tablet), std::move(desktop)},
      _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

void ResponsiveLayout::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const auto c = Responsive::classify(window()->width());
    // The first resize always builds, even if the class equals the default Desktop.
    if (!_built || c != _class)
        rebuild(c);
}

void ResponsiveLayout::rebuild(Responsive::WindowClass c) {
    _class = c;
    _built = true;
    if (_current) {
        _layout->removeWidget(_current);
        _current->deleteLater();
        _current = nullptr;
    }
    // Indexed by enum order: a width of 800 is Tablet, so builders[1]; a null builder leaves the
    // layout empty.
    const Builder& b = _builders[static_cast<int>(c)];
    if (b) {
        _current = b();
        _layout->addWidget(_current);
    }
    Q_EMIT classChanged(c);
}
