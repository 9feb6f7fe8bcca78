#include "lottery/lottery_provider.h"

#include "net/json_read.h"
#include "platform/clock.h"

#include <QDebug>

LotteryProvider::LotteryProvider(ApiService* api, const Clock* clock, QObject* parent)
    : QObject(parent), _api(api), _clock(clock) {
    _fetchTimer.setInterval(kPollMs);
    _countdownTimer.setInterval(kTickMs);
    _countdownTimer.setTimerType(Qt::CoarseTimer);
    connect(&_fetchTimer, &QTimer::timeout, this, &LotteryProvider::fetchLatestData);
    connect(&_countdownTimer, &QTimer::timeout, this, &LotteryProvider::tick);
    QTimer::singleShot(0, this, &LotteryProvider::_init);
}

LotteryProvider::~LotteryProvider() { dispose(); }

std::optional<LotteryMeta> LotteryProvider::currentMeta() const { return _api->metaByName(_currentLotteryType); }

int LotteryProvider::currentIntervalSeconds() const {
    const auto m = currentMeta();
    // The catalogue reader already turns intervals below 1 into 60.
    return m ? m->intervalSeconds : 60;
}

void LotteryProvider::_init() {
    _api->loadMeta(this, [this](const Result<QList<LotteryMeta>>& r) {
        if (r) {
            const QList<LotteryMeta>& list = r.value();
            if (!list.isEmpty() && !_api->metaByName(_currentLotteryType))
                _currentLotteryType = list.first().name;
        } else {
            qDebug().noquote() << QStringLiteral("[Lottery] meta 加载失败: ") + r.failure().message;
        }
        _calcCountdownFromOpenDate();
        Q_EMIT changed();
        fetchLatestData();
        _fetchTimer.start();
        _countdownTimer.start();
        _initialized = true;
    });
}

void LotteryProvider::fetchLatestData() {
    _api->getLotteryData(this, [this](const Result<ApiService::DrawMap>& r) {
        if (r) {
            _cache = r.value();
            _updateFromCache(true);
            _signalLotteryDraws();
        } else {
            qDebug().noquote() << QStringLiteral("获取数据失败: ") + r.failure().message;
        }
        Q_EMIT changed();
    });
}

void LotteryProvider::_updateFromCache(bool signalNewDraw) {
    const auto code = _api->nameToCode(_currentLotteryType);
    if (!code)
        return;
    const auto it = _cache.constFind(*code);
    if (it == _cache.constEnd() || it->isEmpty())
        return;
    const QJsonObject& draw = it->first();
    const QJsonValue issueV = draw.value(QLatin1String("issue"));
    const QString issue = JsonRead::text(issueV, QStringLiteral("----"));
    const QString numbersText = JsonRead::text(draw.value(QLatin1String("code")));
    const bool isNew = issue != _currentIssue && _currentIssue != QLatin1String("----");
    _currentIssue = issue;
    QString open = JsonRead::text(draw.value(QLatin1String("opendate")));
    if (open.isEmpty() && (draw.value(QLatin1String("opendate")).isUndefined() ||
                           draw.value(QLatin1String("opendate")).isNull()))
        open = JsonRead::text(draw.value(QLatin1String("open_date")));
    _latestOpenDate = open;
    if (!numbersText.isEmpty())
        _latestNumbers = parseDrawnNumbers(numbersText);
    _calcCountdownFromOpenDate();
    // currentIssue is already updated, so overlapping polls cannot signal the same draw twice.
    if (signalNewDraw && isNew && !numbersText.isEmpty())
        Q_EMIT newDraw(issue, numbersText);
}

void LotteryProvider::_signalLotteryDraws() {
    for (auto it = _cache.constBegin(); it != _cache.constEnd(); ++it) {
        const QList<QJsonObject>& draws = it.value();
        if (draws.isEmpty())
            continue;
        const QString newest = JsonRead::text(draws.first().value(QLatin1String("issue")));
        const auto seen = _lastSeenIssue.constFind(it.key());
        const bool first = seen == _lastSeenIssue.constEnd();
        const QString previous = first ? QString() : *seen;
        // Recorded before signalling, so an overlapping poll cannot signal the same draws again.
        _lastSeenIssue.insert(it.key(), newest);
        if (first || newest == previous)
            continue; // the first sight of a lottery is its starting point
        QString name;
        for (const LotteryMeta& m : _api->catalogue().orderedList())
            if (m.lotteryCode == it.key())
                name = m.name;
        if (name.isEmpty())
            continue;
        // Everything newer than the last seen draw: a poll may span several draws.
        QList<QJsonObject> unseen;
        for (const QJsonObject& d : draws) {
            if (JsonRead::text(d.value(QLatin1String("issue"))) == previous)
                break;
            unseen.prepend(d);
        }
        for (const QJsonObject& d : std::as_const(unseen)) {
            const QString issue = JsonRead::text(d.value(QLatin1String("issue")));
            const QString code = JsonRead::text(d.value(QLatin1String("code")));
            if (!issue.isEmpty() && !code.isEmpty())
                Q_EMIT lotteryDraw(name, issue, code);
        }
    }
}

void LotteryProvider::changeLotteryType(const QString& name) {
    _currentLotteryType = name;
    _updateFromCache(false);
    _calcCountdownFromOpenDate();
    Q_EMIT changed();
}

void LotteryProvider::dispose() {
    _fetchTimer.stop();
    _countdownTimer.stop();
}

void LotteryProvider::tick() { _calcCountdownFromOpenDate(); }

void LotteryProvider::_calcCountdownFromOpenDate() {
    const int next = calcCountdown(_latestOpenDate, currentIntervalSeconds(), _clock->now());
    if (next == _countdown)
        return;
    _countdown = next;
    Q_EMIT countdownChanged(_countdown);
}

int LotteryProvider::calcCountdown(const QString& openDate, int interval, const QDateTime& now) {
    if (interval < 1)
        interval = 60;
    if (!openDate.isEmpty()) {
        QString iso = openDate.trimmed();
        if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        QDateTime open = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!open.isValid())
            return interval;
        const qint64 elapsed = open.msecsTo(now) / 1000; // truncated toward zero
        const qint64 periods = elapsed < 0 ? 1 : elapsed / interval + 1;
        const QDateTime next = open.addSecs(periods * interval);
        const qint64 remaining = now.msecsTo(next) / 1000;
        return remaining >= 1 ? int(remaining) : interval;
    }
    const int s = now.time().second();
    const int r = interval - (((s % interval) + interval) % interval);
    return r < 1 ? interval : r;
}
