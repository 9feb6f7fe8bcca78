#pragma once
#include "ai/ai_records.h"
#include "ai/ai_settings.h"
#include "planners/planner.h"
#include "util/result.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class AiService;
class Clock;
class Preferences;
class SecretStore;

// The user's AI settings, the free models, the user's AI planners and the generation state:
// manual generations and the automatic mode, each a submit followed by polling on timers.
// changed() fires on every state change except the once-a-second progress, which has its own
// signal so a tick repaints one label.
class AiProvider : public QObject {
    Q_OBJECT
public:
    // The waits of the generation flow; tests shorten them.
    struct Timing {
        int tickMs = 1000; // progress ticker
        int pollMs = 3000; // before each poll
        int maxPolls = 40;
        int autoCheckMs = 30000; // automatic-mode check
    };

    using EmitDone = std::function<void(const std::optional<AiGenerateResult>&)>;

    static QString knowledgeKey() { return QStringLiteral("ai_planner_knowledge"); }
    static QString knowledgeTimeKey() { return QStringLiteral("ai_planner_knowledge_time"); }
    static QString timeoutMessage() { return QStringLiteral("LLM 响应超时（120秒），请重试"); }
    static QString notConfiguredMessage() { return QStringLiteral("请先在设置中配置 AI 模型"); }
    // Positions a manual generation sends for a play type (0 = 万 … 4 = 个).
    static QList<QList<int>> positionsFor(const QString& playType);

    AiProvider(AiService* service, Preferences* preferences, SecretStore* secrets, const Clock* clock,
               QObject* parent = nullptr);
    ~AiProvider() override;

    const QList<AiFreeModel>& freeModels() const { return _freeModels; }
    bool loadingModels() const { return _loadingModels; }
    const QList<Planner>& aiPlanners() const { return _aiPlanners; }
    bool loadingPlanners() const { return _loadingPlanners; }
    const QJsonObject& knowledge() const { return _knowledge; }
    const std::optional<QDateTime>& knowledgeFetchedAt() const { return _knowledgeFetchedAt; }
    const QString& modelType() const { return _settings.modelType; }
    const std::optional<qint64>& freeModelId() const { return _settings.freeModelId; }
    QList<AiCustomModel> customModels() const { return _settings.customModels; }
    const std::optional<QString>& selectedCustomModelId() const { return _settings.selectedCustomModelId; }
    const QStringList& enabledPlayTypes() const { return _settings.enabledPlayTypes; }
    const QString& selectedPlayType() const { return _settings.selectedPlayType; }
    const QString& triggerMode() const { return _settings.triggerMode; }
    int autoInterval() const { return _settings.autoInterval; }
    int numbersPerEmit() const { return _settings.numbersPerEmit; }
    int betCount() const { return _settings.betCount; }
    bool isGenerating() const { return _isGenerating; }
    int pollElapsedSeconds() const { return _pollElapsedSeconds; }
    const std::optional<QString>& lastError() const { return _lastError; }
    const std::optional<AiGenerateResult>& lastResult() const { return _lastResult; }
    const AiSettings& settings() const { return _settings; }

    std::optional<AiFreeModel> selectedFreeModel() const;
    std::optional<AiCustomModel> customModel() const;
    bool isAiEnabled() const;
    bool autoMode() const;
    bool initialized() const { return _initialized; }
    bool isAutoTimerActive() const { return _autoTimer.isActive(); }
    bool isAutoChecking() const { return _autoChecking; }
    // A settings write is in flight or queued.
    bool isSaving() const { return _saving; }
    AiService* service() const { return _service; }

    void setTiming(const Timing& timing) { _timing = timing; }

    // Settings, free models, AI planners, knowledge, one after another; then the automatic mode.
    void init(std::function<void()> done = {});
    void refreshModels(std::function<void()> done = {});
    // Absent when the generation could not start or failed (see lastError()). Never runs two at once:
    // a call while one is running completes at once with absent and changes nothing.
    void triggerAiEmit(const QString& lotteryCode, const QString& playType,
                       const QList<QList<int>>& positions, EmitDone done = {});

    void setModelType(const QString& type);
    void setFreeModel(qint64 id);
    void setSelectedPlayType(const QString& name);
    void setTriggerMode(const QString& mode);
    void setAutoInterval(int n);
    void setNumbersPerEmit(int n);
    void setBetCount(int n);

    void addCustomModel(const AiCustomModel& model);
    void updateCustomModel(const AiCustomModel& model);
    void removeCustomModel(const QString& id);
    void selectCustomModel(const QString& id);

    // One check of the automatic mode (the 30-second timer calls it; tests may too).
    void autoTick();
    void dispose();

Q_SIGNALS:
    void changed();
    void pollElapsedChanged(int seconds);
    // A planner fetch succeeded: aiPlanners() holds the server's current list.
    void plannersLoaded();

private:
    struct AutoWalk;

    void loadSettings(std::function<void()> done);
    void saveSettings();
    void adoptListedFreeModel();
    void refreshPlanners(std::function<void()> done = {});
    void loadKnowledge(std::function<void()> done);
    void startAutoMode();
    void checkAndAutoEmit();
    void autoStep(std::shared_ptr<AutoWalk> walk);
    void poll();
    void finishGeneration(const Result<AiGenerateResult>& outcome);
    void settingsChanged();

    AiService* _service;
    Preferences* _preferences;
    SecretStore* _secrets;
    const Clock* _clock;
    Timing _timing;

    QList<AiFreeModel> _freeModels;
    bool _loadingModels = false;
    QList<Planner> _aiPlanners;
    bool _loadingPlanners = false;
    QJsonObject _knowledge;
    std::optional<QDateTime> _knowledgeFetchedAt;
    AiSettings _settings;
    bool _isGenerating = false;
    int _pollElapsedSeconds = 0;
    std::optional<QString> _lastError;
    std::optional<AiGenerateResult> _lastResult;

    QString _taskId;
    int _polls = 0;
    EmitDone _emitDone;
    bool _autoChecking = false;
    bool _saving = false;
    bool _saveAgain = false;
    bool _initialized = false;
    bool _disposed = false;

    QTimer _progressTimer;
    QTimer _pollTimer;
    QTimer _autoTimer;
};
