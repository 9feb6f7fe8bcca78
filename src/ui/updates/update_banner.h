#pragma once
#include "updates/version_service.h"

#include <QWidget>
#include <optional>

class Preferences;
class QLabel;

// A thin banner about a newer version; checks 2 s after it is first shown.
class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 2000;
    UpdateBanner(VersionService* service, Preferences* prefs, QWidget* parent = nullptr);

    bool isShowing() const { return !isHidden(); }
    const std::optional<UpdateCheckResult>& result() const { return _result; }
    bool dismissed() const { return _dismissed; }
    static QString text(const UpdateCheckResult& r);
    void check(); // the delayed start, callable directly

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    VersionService* _service;
    Preferences* _prefs;
    std::optional<UpdateCheckResult> _result;
    bool _dismissed = false;
    bool _started = false;
    QLabel* _text;
};
