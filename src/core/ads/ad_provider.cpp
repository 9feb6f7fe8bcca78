/*
 * Keeps the left and right ad lists for the strip, refreshed by start(), by a repeating kRefreshMs
 * timer and by onAppResumed. The _loading flag lets only one fetch run at a time. A failed fetch
 * is logged and keeps the previous lists and fetch time.
 */
#include "ads/ad_provider.h"

#include "ads/ad_service.h"
#include "platform/clock.h"

#include <QDebug>

AdProvider::AdProvider(AdService* service, const Clock* clock, QObject* parent)
    : QObject(parent), _service(service), _clock(clock) {
    // The timer is only configured here; start() fetches once and then starts it.
    _timer.setInterval(kRefreshMs);
    connect(&_timer, &QTimer::timeout, this, &AdProvider::refreshAds);
}

AdProvider::~AdProvider() { dispose(); }

void AdProvider::start() {
    refreshAds();
    _timer.start();
}

void AdProvider::refreshAds() {
    // A refresh requested while one is in flight is dropped, not queued.
    if (_loading)
        return;
    _loading = true;
    _service->fetchAds(this, [this](const Result<AdFeed>& r) {
        if (r) {
            _left = r.value().left;
            _right = r.value().right;
            _lastFetchedAt = _clock->now();
            Q_EMIT changed();
        } else {
            qDebug().noquote() << QStringLiteral("[AdProvider] 拉取失败: ") + r.failure().message;
        }
        _loading = false;
    });
}

void AdProvider::onAppResumed() {
    // With no successful fetch yet, it always refreshes. Otherwise it refreshes only once 30 s or
    // more have passed: 29 s after the last fetch, nothing happens.
    if (!_lastFetchedAt || _lastFetchedAt->msecsTo(_clock->now()) >= kResumeAfterMs)
        refreshAds();
}

void AdProvider::dispose() { _timer.stop(); }
