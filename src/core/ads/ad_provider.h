#pragma once
#include "ads/ad_models.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <optional>

class AdService;
class Clock;

// The ad lists of the strip: fetched at start, every 300 s, and on return to the foreground
// when the last fetch is 30 s old or more.
class AdProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 300000;
    static constexpr qint64 kResumeAfterMs = 30000;

    AdProvider(AdService* service, const Clock* clock, QObject* parent = nullptr);
    ~AdProvider() override;

    const QList<AdBannerModel>& left() const { return _left; }
    const QList<AdBannerModel>& right() const { return _right; }
    bool loading() const { return _loading; }
    const std::optional<QDateTime>& lastFetchedAt() const { return _lastFetchedAt; }
    AdService* service() const { return _service; }

    void start();
    void refreshAds();
    void onAppResumed();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    AdService* _service;
    const Clock* _clock;
    QList<AdBannerModel> _left, _right;
    bool _loading = false;
    std::optional<QDateTime> _lastFetchedAt;
    QTimer _timer;
};
