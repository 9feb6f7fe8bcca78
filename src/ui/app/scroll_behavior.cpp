#include "app/scroll_behavior.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTextEdit>
#include <QWheelEvent>

void AppScrollBehavior::install(QObject* app) { app->installEventFilter(new AppScrollBehavior(app)); }

void AppScrollBehavior::enableFor(QAbstractScrollArea* area) {
    if (area->property("orvaneDragScroll").toBool())
        return;
    area->setProperty("orvaneDragScroll", true);
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    QScrollerProperties props = QScroller::scroller(area->viewport())->scrollerProperties();
    // No overshoot: desktop players expect the content to stop at its edges.
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    QScroller::scroller(area->viewport())->setScrollerProperties(props);
}

namespace {

// True when the wheel, arriving at `viewport` of an outer area, passed over an inner area that
// could scroll in that direction: it only got here because the inner one is at its end.
bool fromInnerScrollable(QWidget* viewport, const QWheelEvent* wheel) {
    QWidget* w = viewport->childAt(wheel->position().toPoint());
    const bool horizontal = qAbs(wheel->angleDelta().x()) > qAbs(wheel->angleDelta().y());
    for (; w && w != viewport; w = w->parentWidget()) {
        if (auto* inner = qobject_cast<QAbstractScrollArea*>(w)) {
            const QScrollBar* bar = horizontal ? inner->horizontalScrollBar() : inner->verticalScrollBar();
            if (bar->maximum() > bar->minimum())
                return true;
        }
    }
    return false;
}

} // namespace

bool AppScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto* viewport = static_cast<QWidget*>(watched);
        auto* outer = qobject_cast<QAbstractScrollArea*>(viewport->parentWidget());
        if (outer && outer->viewport() == viewport && fromInnerScrollable(viewport, static_cast<QWheelEvent*>(event)))
            return true;
    }
    if (event->type() == QEvent::Show) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(watched)) {
            const bool editor = qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area);
            if (!editor && (qobject_cast<QScrollArea*>(area) || qobject_cast<QAbstractItemView*>(area)))
                enableFor(area);
        }
    }
    return QObject::eventFilter(watched, event);
}
