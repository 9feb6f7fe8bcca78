#pragma once
#include "alerts/alert_center.h"

#include <algorithm>

// Takes the alerts meant for the desktop, for the tests to read.
struct FakeNotifier : AlertNotifier {
    QList<Alert> shown;
    void notify(const Alert& a) override { shown << a; }
    int count(AlertKind kind) const {
        return int(std::count_if(shown.cbegin(), shown.cend(), [kind](const Alert& a) { return a.kind == kind; }));
    }
};
