#pragma once
#include <QObject>
#include <functional>

// Runs its resume action each time the application becomes active again; other states do nothing.
class LifecycleWatcher : public QObject {
    Q_OBJECT
public:
    explicit LifecycleWatcher(std::function<void()> onResumed, QObject* parent = nullptr);
    void setResumeAction(std::function<void()> onResumed) { _onResumed = std::move(onResumed); }

public Q_SLOTS:
    void handleStateChange(Qt::ApplicationState state);

private:
    std::function<void()> _onResumed;
    Qt::ApplicationState _last;
};
