#pragma once
#include <QObject>

// Lets every scroll area and item view be dragged with the mouse (as with touch), keeping the
// standard scrollbars. Text editors keep mouse selection instead.
// The wheel keeps the toolkit's rule: the innermost area under the pointer that can still move
// takes it, otherwise the area around it.
class AppScrollBehavior : public QObject {
    Q_OBJECT
public:
    static void install(QObject* app);
    static void enableFor(class QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
