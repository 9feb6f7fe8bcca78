/*
 * Keeps the AI settings, the free model list, the user's AI planners and the cached knowledge, and
 * drives generations. init() chains loadSettings, refreshModels, refreshPlanners and loadKnowledge
 * through callbacks, then arms the automatic timer and marks itself initialized. A generation
 * submits a request, keeps the returned task id and polls on a single-shot timer until it gets a
 * result, a failure or reaches maxPolls; every one of these ends in finishGeneration, which clears
 * the running state and hands the outcome to the stored callback. The automatic mode walks a
 * snapshot of the planners one generation at a time. Each setter that changes a value saves
 * through a serialized write.
 */
#include "ai/ai_provider.h"

#include "ai/ai_service.h"
#include "plans/play_types.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"

#include <QJsonDocument>
#include <algorithm>

namespace {

// The only two model types setModelType accepts.
const QString kFree = QStringLiteral("free");
const QString kCustom = QStringLiteral("custom");

// Failures of this type carry a message meant for display and are shown as they are; any other
// failure gets a context prefix added by the caller.
bool isServiceFailure(const Failure& f) {
    return f.is(AiService::failureType());
}

} // namespace

// Held through a shared_ptr, so each generation's completion callback resumes the same walk;
// `next` indexes the next planner to consider.
struct AiProvider::AutoWalk {
    QList<Planner> planners; // as listed when the check began
    qsizetype next = 0;
};

// For example, kSanXingZhiXuan gives one group {2, 3, 4}, kDingWeiDan gives {4}, and any other
// play type gives the last two positions {3, 4}.
QList<QList<int>> AiProvider::positionsFor(const QString& playType) {
    if (playType == PlayTypes::kSanXingZhiXuan)
        return {{2, 3, 4}};
    if (playType == PlayTypes::kDingWeiDan)
        return {{4}};
    return {{3, 4}};
}

AiProvider::AiProvider(AiService* service, Preferences* preferences, SecretStore* secrets, const Clock* clock,
                       QObject* parent)
    : QObject(parent), _service(service), _preferences(preferences), _secrets(secrets), _clock(clock) {
    // Repeats every tickMs while a generation runs; it only counts seconds for display.
    connect(&_progressTimer, &QTimer::timeout, this, [this] {
        ++_pollElapsedSeconds;
        Q_EMIT pollElapsedChanged(_pollElapsedSeconds);
    });
    // Single-shot and restarted only after each poll's answer arrives, so two polls never overlap.
    _pollTimer.setSingleShot(true);
    connect(&_pollTimer, &QTimer::timeout, this, &AiProvider::poll);
    connect(&_autoTimer, &QTimer::timeout, this, &AiProvider::autoTick);
}

AiProvider::~AiProvider() {
    dispose();
}

// Also run by the destructor. _disposed refuses new generations, stops the automatic walk, and
// makes pending submit and poll answers return without touching state.
void AiProvider::dispose() {
    _disposed = true;
    _progressTimer.stop();
    _pollTimer.stop();
    _autoTimer.stop();
}

// --- derived values ---------------------------------------------------------------------------

std::optional<AiFreeModel> AiProvider::selectedFreeModel() const {
    // An empty list gives no model even when an id is stored. A stored id that is not listed falls
    // back to the first listed model.
    if (_freeModels.isEmpty())
        return std::nullopt;
    if (_settings.freeModelId) {
        for (const AiFreeModel& m : _freeModels)
            if (m.id == *_settings.freeModelId)
                return m;
    }
    return _freeModels.first();
}

void AiProvider::adoptListedFreeModel() {
    // The card names the first model when nothing listed is chosen; make that the choice, so the
    // model shown is the model used and the settings show it as chosen.
    if (_freeModels.isEmpty())
        return;
    // An unset freeModelId never equals a listed id, so it is replaced too. The change stays in
    // memory until the next settings save.
    for (const AiFreeModel& m : _freeModels)
        if (_settings.freeModelId == m.id)
            return;
    _settings.freeModelId = _freeModels.first().id;
}

std::optional<AiCustomModel> AiProvider::customModel() const {
    if (!_settings.selectedCustomModelId)
        return std::nullopt;
    for (const AiCustomModel& m : _settings.customModels)
        if (m.id == *_settings.selectedCustomModelId)
            return m;
    return std::nullopt;
}

// In free mode a stored id is enough, even before the list loads. In custom mode the selected
// model needs both an API key and a model id.
bool AiProvider::isAiEnabled() const {
    if (_settings.modelType == kFree)
        return _settings.freeModelId.has_value();
    const auto m = customModel();
    return m && !m->apiKey.isEmpty() && !m->modelId.isEmpty();
}

bool AiProvider::autoMode() const {
    // "hybrid" counts as automatic as well as "auto".
    return _settings.triggerMode == QLatin1String("auto") || _settings.triggerMode == QLatin1String("hybrid");
}

// --- start-up ---------------------------------------------------------------------------------

void AiProvider::init(std::function<void()> done) {
    // Settings load first, because adoptListedFreeModel checks the loaded choice. A failed step
    // still calls its done, so the chain always reaches the automatic mode.
    loadSettings([this, done] {
        refreshModels([this, done] {
            refreshPlanners([this, done] {
                loadKnowledge([this, done] {
                    startAutoMode();
                    _initialized = true;
                    Q_EMIT changed();
                    if (done)
                        done();
                });
            });
        });
    });
}

void AiProvider::loadSettings(std::function<void()> done) {
    // Without a secret store the defaults stay and start-up continues at once.
    if (!_secrets)
        return done();
    _secrets->read(AiSettings::key(), this, [this, done](const SecretRead& r) {
        // An unavailable store or nothing stored leaves the defaults.
        if (r.value)
            _settings.load(*r.value, _clock->nowMs() * 1000);
        done();
    });
}

void AiProvider::saveSettings() {
    if (!_secrets)
        return;
    // One write at a time, the latest state last: overlapping writes could land out of order.
    if (_saving) {
        _saveAgain = true;
        return;
    }
    _saving = true;
    _secrets->write(AiSettings::key(), QString::fromUtf8(_settings.toJson()), this, [this](const QString&) {
        _saving = false; // a failed save is ignored; the next change tries again
        if (_saveAgain) {
            _saveAgain = false;
            saveSettings();
        }
    });
}

void AiProvider::refreshModels(std::function<void()> done) {
    _loadingModels = true;
    Q_EMIT changed();
    _service->fetchFreeModels(this, [this, done](const Result<QList<AiFreeModel>>& r) {
        if (r) {
            _freeModels = r.value();
            // Only the model load clears _lastError; the planner and knowledge loads only set it.
            _lastError.reset(); // the error line of an earlier failed load is stale now
            adoptListedFreeModel();
        } else
            _lastError = isServiceFailure(r.failure())
                             ? r.failure().message
                             : QStringLiteral("加载模型列表失败: ") + r.failure().message;
        _loadingModels = false;
        Q_EMIT changed();
        if (done)
            done();
    });
}

void AiProvider::refreshPlanners(std::function<void()> done) {
    _loadingPlanners = true;
    Q_EMIT changed();
    _service->fetchAiPlanners(this, [this, done](const Result<QList<Planner>>& r) {
        if (r) {
            _aiPlanners = r.value();
            // On failure the previous list stays and plannersLoaded is not emitted.
            Q_EMIT plannersLoaded();
        } else
            _lastError = isServiceFailure(r.failure())
                             ? r.failure().message
                             : QStringLiteral("加载 AI 计划师失败: ") + r.failure().message;
        _loadingPlanners = false;
        Q_EMIT changed();
        if (done)
            done();
    });
}

void AiProvider::loadKnowledge(std::function<void()> done) {
    // A cache that does not parse, is not an object, or has no valid time leaves
    // _knowledgeFetchedAt unset, which forces a fetch below.
    if (const auto text = _preferences->getString(knowledgeKey())) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &err);
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            _knowledge = doc.object();
            const QDateTime at = QDateTime::fromString(
                _preferences->getString(knowledgeTimeKey()).value_or(QString()), Qt::ISODateWithMs);
            if (at.isValid())
                _knowledgeFetchedAt = at;
        }
    }
    if (_knowledgeFetchedAt) {
        const qint64 secs = _knowledgeFetchedAt->secsTo(_clock->now());
        // A time ahead of the clock (the clock was set back) proves nothing about freshness.
        if (secs >= 0 && secs / 3600 <= 24)
            return done();
    }
    _service->fetchKnowledge(this, [this, done](const Result<QJsonObject>& r) {
        if (r) {
            _knowledge = r.value();
            _knowledgeFetchedAt = _clock->now().toLocalTime();
            _preferences->setString(
                knowledgeKey(), QString::fromUtf8(QJsonDocument(_knowledge).toJson(QJsonDocument::Compact)));
            _preferences->setString(knowledgeTimeKey(), _knowledgeFetchedAt->toString(Qt::ISODateWithMs));
        } else if (isServiceFailure(r.failure())) {
            _lastError = r.failure().message;
        }
        done();
    });
}

// --- generation -------------------------------------------------------------------------------

void AiProvider::triggerAiEmit(const QString& lotteryCode, const QString& playType,
                               const QList<QList<int>>& positions, EmitDone done) {
    // Refused calls complete synchronously with no result and change nothing.
    if (_isGenerating || _disposed) {
        if (done)
            done(std::nullopt);
        return;
    }
    if (!isAiEnabled()) {
        _lastError = notConfiguredMessage();
        Q_EMIT changed();
        if (done)
            done(std::nullopt);
        return;
    }
    // The state is reset and the progress ticker starts before the submit, so the UI shows the
    // generation at once.
    _isGenerating = true;
    _pollElapsedSeconds = 0;
    _lastError.reset();
    _lastResult.reset();
    _emitDone = std::move(done);
    _progressTimer.start(_timing.tickMs);
    Q_EMIT changed();

    AiGenerateRequest req;
    req.lotteryCode = lotteryCode;
    req.playType = playType;
    req.positions = positions;
    req.modelType = _settings.modelType;
    if (_settings.modelType == kFree) {
        // With the model list not loaded, the stored choice still names a free model; the
        // custom models (and their keys) are never sent for a free generation.
        const auto free = selectedFreeModel();
        // Once isAiEnabled has passed in free mode, an id is stored. This falls back to that
        // stored id when the list holds no model.
        req.modelConfig.add(QStringLiteral("freeModelId"),
                            free ? free->id : _settings.freeModelId.value_or(0));
    } else if (const auto custom = customModel()) {
        req.modelConfig.add(QStringLiteral("customModel"), custom->toJson());
    } else {
        req.modelConfig.add(QStringLiteral("customModel"), QJsonValue(QJsonValue::Null));
    }
    req.totalPeriods = _settings.numbersPerEmit;
    req.betCount = _settings.betCount;

    // A failed submit ends the generation at once. A successful one stores the task id, resets the
    // poll count and waits pollMs before the first poll.
    _service->generateSubmit(req, this, [this](const Result<QString>& r) {
        if (_disposed)
            return;
        if (!r)
            return finishGeneration(r.failure());
        _taskId = r.value();
        _polls = 0;
        _pollTimer.start(_timing.pollMs);
    });
}

void AiProvider::poll() {
    ++_polls;
    // An empty value means the task is still running. With the default Timing, 40 polls at 3000 ms
    // give up after about 120 seconds with a timeout failure of status 0.
    _service->generatePoll(_taskId, this, [this](const Result<std::optional<AiGenerateResult>>& r) {
        if (_disposed)
            return;
        if (!r)
            return finishGeneration(r.failure());
        if (r.value())
            return finishGeneration(*r.value());
        if (_polls >= _timing.maxPolls)
            return finishGeneration(Failure{AiService::failureType(), timeoutMessage(), 0});
        _pollTimer.start(_timing.pollMs);
    });
}

void AiProvider::finishGeneration(const Result<AiGenerateResult>& outcome) {
    // The running state is cleared before the callback runs, because autoStep's callback calls
    // triggerAiEmit again and would be refused while _isGenerating is still true.
    _isGenerating = false;
    _pollElapsedSeconds = 0;
    _progressTimer.stop();
    _taskId.clear();
    if (outcome) {
        _lastResult = outcome.value();
        _lastError.reset();
    } else {
        _lastResult.reset();
        const Failure& f = outcome.failure();
        _lastError = isServiceFailure(f) ? f.message : QStringLiteral("出号失败: ") + f.message;
    }
    Q_EMIT changed();
    if (outcome)
        refreshPlanners(); // the new or updated AI planner
    // The callback is taken out of the member before it runs, because it may start a new
    // generation that stores its own _emitDone.
    EmitDone done = std::move(_emitDone);
    _emitDone = nullptr;
    if (done)
        done(outcome ? std::optional<AiGenerateResult>(outcome.value()) : std::nullopt);
}

// --- automatic mode ---------------------------------------------------------------------------

void AiProvider::startAutoMode() {
    // Stopping first lets a switch to manual mode or disposal leave the timer off; otherwise the
    // check countdown restarts.
    _autoTimer.stop();
    if (autoMode() && !_disposed)
        _autoTimer.start(_timing.autoCheckMs);
}

void AiProvider::autoTick() {
    // A tick is skipped while a walk or a generation is already running, so ticks never stack.
    if (autoMode() && isAiEnabled() && !_isGenerating && !_autoChecking && !_disposed)
        checkAndAutoEmit();
}

void AiProvider::checkAndAutoEmit() {
    _autoChecking = true;
    // The list from the last refresh still says "inProgress" for emissions the server has
    // verified since; deciding on it would skip those planners forever.
    refreshPlanners([this] {
        // The walk uses a copy, because the refreshPlanners that follows each successful
        // generation replaces _aiPlanners during the walk.
        auto walk = std::make_shared<AutoWalk>();
        walk->planners = _aiPlanners;
        autoStep(walk);
    });
}

void AiProvider::autoStep(std::shared_ptr<AutoWalk> walk) {
    // Example: autoInterval 5 gives 10 minutes. A planner that emitted 599 s ago gives 9 whole
    // minutes, which is under 10, so it is skipped.
    const qint64 minMinutes = qint64(_settings.autoInterval) * 2;
    // Leaving the automatic mode ends a check between two generations.
    while (walk->next < walk->planners.size() && autoMode() && !_disposed) {
        const Planner& p = walk->planners[walk->next++];
        if (!_settings.enabledPlayTypes.contains(p.playType))
            continue;
        if (p.latestEmission && p.latestEmission->status == QLatin1String("inProgress"))
            continue;
        if (p.lastEmitAt && p.lastEmitAt->secsTo(_clock->now()) / 60 < minMinutes)
            continue;
        // Without listed codes, "TXFFC" is used. Without earlier positions, the last two positions
        // are used.
        const QString code = p.lotteryCodes.isEmpty() ? QStringLiteral("TXFFC") : p.lotteryCodes.first();
        const QList<QList<int>> positions = p.latestEmission && !p.latestEmission->positions.isEmpty()
                                                ? p.latestEmission->positions
                                                : QList<QList<int>>{{3, 4}};
        // The walk resumes whether the generation succeeded, failed or was refused. A refusal
        // calls back synchronously, so the walk continues by recursion.
        triggerAiEmit(code, p.playType, positions,
                      [this, walk](const std::optional<AiGenerateResult>&) { autoStep(walk); });
        return;
    }
    // Cleared only when the walk runs out of planners, the automatic mode ends, or the provider is
    // disposed.
    _autoChecking = false;
}

// --- settings ---------------------------------------------------------------------------------

void AiProvider::settingsChanged() {
    saveSettings();
    Q_EMIT changed();
}

void AiProvider::setModelType(const QString& type) {
    // Unknown types and the current type are ignored without saving.
    if ((type != kFree && type != kCustom) || type == _settings.modelType)
        return;
    _settings.modelType = type;
    settingsChanged();
}

void AiProvider::setFreeModel(qint64 id) {
    if (_settings.freeModelId == id)
        return;
    _settings.freeModelId = id;
    settingsChanged();
}

void AiProvider::setSelectedPlayType(const QString& name) {
    if (name == _settings.selectedPlayType)
        return;
    _settings.selectedPlayType = name;
    // The settings offer one play type at a time and loading narrows the enabled set to it;
    // doing the same here keeps the automatic mode the same before and after a restart.
    if (name == PlayTypes::kDingWeiDan || name == PlayTypes::kErXingZhiXuan)
        _settings.enabledPlayTypes = {name};
    settingsChanged();
}

void AiProvider::setTriggerMode(const QString& mode) {
    static const QStringList modes{QStringLiteral("manual"), QStringLiteral("auto"),
                                   QStringLiteral("hybrid")};
    if (!modes.contains(mode) || mode == _settings.triggerMode)
        return;
    _settings.triggerMode = mode;
    settingsChanged();
    // A switch to manual stops the timer, and a switch to auto or hybrid starts it.
    startAutoMode();
}

void AiProvider::setAutoInterval(int n) {
    // The clamp comes before the equality check, so a value above the maximum when the setting is
    // already at the maximum saves nothing.
    n = std::clamp(n, AiSettings::kMinAutoInterval, AiSettings::kMaxAutoInterval);
    if (n == _settings.autoInterval)
        return;
    _settings.autoInterval = n;
    settingsChanged();
    // This only restarts the check countdown; the timer period stays autoCheckMs.
    startAutoMode();
}

void AiProvider::setNumbersPerEmit(int n) {
    n = std::clamp(n, AiSettings::kMinNumbersPerEmit, AiSettings::kMaxNumbersPerEmit);
    if (n == _settings.numbersPerEmit)
        return;
    _settings.numbersPerEmit = n;
    settingsChanged();
}

void AiProvider::setBetCount(int n) {
    n = std::clamp(n, AiSettings::kMinBetCount, AiSettings::kMaxBetCount);
    if (n == _settings.betCount)
        return;
    _settings.betCount = n;
    settingsChanged();
}

// --- custom models ----------------------------------------------------------------------------

void AiProvider::addCustomModel(const AiCustomModel& model) {
    // Ids are not checked for duplicates. The first model added becomes the selection when none is
    // selected.
    _settings.customModels.append(model);
    if (!_settings.selectedCustomModelId)
        _settings.selectedCustomModelId = model.id;
    settingsChanged();
}

void AiProvider::updateCustomModel(const AiCustomModel& model) {
    auto& list = _settings.customModels;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const AiCustomModel& m) { return m.id == model.id; });
    // An unknown id is added as a new model instead.
    if (it == list.end())
        return addCustomModel(model);
    *it = model;
    settingsChanged();
}

void AiProvider::removeCustomModel(const QString& id) {
    _settings.customModels.removeIf([&](const AiCustomModel& m) { return m.id == id; });
    // Removing the selected model selects the first remaining one, or clears the selection when
    // none remain.
    if (_settings.selectedCustomModelId == id) {
        if (_settings.customModels.isEmpty())
            _settings.selectedCustomModelId.reset();
        else
            _settings.selectedCustomModelId = _settings.customModels.first().id;
    }
    settingsChanged();
}

void AiProvider::selectCustomModel(const QString& id) {
    const bool exists = std::any_of(_settings.customModels.cbegin(), _settings.customModels.cend(),
                                    [&](const AiCustomModel& m) { return m.id == id; });
    // An unknown id leaves the selection unchanged and saves nothing.
    if (!exists)
        return;
    _settings.selectedCustomModelId = id;
    settingsChanged();
}
