/*
 * An application-wide event filter that, when a scroll area or item view is shown, adds
 * left-button drag scrolling with no overshoot. Text editors are left out so that a drag there
 * still selects text. enableFor marks each area, so later Show events leave it alone.
 */
#include "app/scroll_behavior.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScroller>
#include <QTextEdit>

// The filter is parented to the object it watches and lives as long as it.
void AppScrollBehavior::install(QObject* app) { app->installEventFilter(new AppScrollBehavior(app)); }

void AppScrollBehavior::enableFor(QAbstractScrollArea* area) {
    // The marker property makes each area set up once, however often it is shown.
    if (area->property("orvaneDragScroll").toBool())
        return;
    area->setProperty("orvaneDragScroll", true);
    // Grabbed on the viewport, where the content is drawn and the mouse events arrive.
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

bool AppScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(watched)) {
            const bool editor = qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area);
            // Only scroll areas and item views qualify; other scroll areas, such as editors, keep
            // their normal mouse handling.
            if (!editor && (qobject_cast<QScrollArea*>(area) || qobject_cast<QAbstractItemView*>(area)))
                enableFor(area);
        }
    }
    // The event is never consumed; it continues to the widget as usual.
    return QObject::eventFilter(watched, event);
}
