/*
 * Turns AiProvider state into the texts that the AI panel and the settings page show, and maps
 * user actions onto AiProvider calls. Most functions only read the provider. The apply, choose,
 * store and generate helpers change it. AiTestRun remembers when its last test started so that it
 * can swallow double clicks. AiModelForm holds the dialog's field texts and messages through a
 * test cycle: beginTest, then testAnswered or testFailed, and finally save.
 */
#include "ai/ai_screens.h"

#include "ai/ai_provider.h"

namespace AiScreens {

namespace {

QString modelName(const AiProvider& ai) {
    // Type "free" names the selected free model. Any other type names the custom model. When
    // neither model is available, the name is "未配置".
    if (ai.modelType() == QLatin1String("free")) {
        if (const auto m = ai.selectedFreeModel())
            return m->name;
    } else if (const auto m = ai.customModel()) {
        return m->name;
    }
    return QStringLiteral("未配置");
}

QString running(const AiProvider& ai, const QString& dots) {
    // For example, dots "…" after 12 seconds give "AI 分析中…（12秒）".
    return QStringLiteral("AI 分析中") + dots + QStringLiteral("（%1秒）").arg(ai.pollElapsedSeconds());
}

} // namespace

QString modelLine(const AiProvider& ai) {
    return QStringLiteral("模型: ") + modelName(ai) + QStringLiteral(" · 玩法: ") + ai.selectedPlayType();
}

QString errorLine(const AiProvider& ai) {
    // An absent error and an empty error both give an empty line, so nothing is shown.
    const QString e = ai.lastError().value_or(QString());
    return e.isEmpty() ? QString() : QStringLiteral("⚠ ") + e;
}

QString resultLine(const AiProvider& ai) {
    if (!ai.lastResult())
        return {};
    const QStringList& n = ai.lastResult()->numbers;
    // For example, numbers ["12","34"] give "✓ 出号成功: 2 注  12 34".
    return QStringLiteral("✓ 出号成功: %1 注  ").arg(n.size()) + n.join(QLatin1Char(' '));
}

QString generateText(const AiProvider& ai) {
    return ai.isGenerating() ? running(ai, QStringLiteral("…")) : QStringLiteral("AI 出号");
}

QString testText(const AiProvider& ai) {
    return ai.isGenerating() ? running(ai, QStringLiteral("...")) : QStringLiteral("立即测试 AI 出号");
}

void generateFromPanel(AiProvider& ai, const std::optional<QString>& lotteryCode) {
    const QString play = ai.selectedPlayType();
    // Without a lottery code from the header, this falls back to kDefaultLottery. The positions
    // are derived from the same play type, so they always match it.
    ai.triggerAiEmit(lotteryCode.value_or(kDefaultLottery), play, AiProvider::positionsFor(play));
}

QString freeModelLabel(const AiFreeModel& m) {
    return m.name + QStringLiteral(" (") + m.modelId + QLatin1Char(')');
}

int chosenFreeModelIndex(const AiProvider& ai) {
    // Unlike the model a generation falls back to, the face names only an explicit choice.
    if (!ai.freeModelId())
        return -1;
    const auto& list = ai.freeModels();
    // A linear search by id. A stored id that is no longer in the list also gives -1, so nothing
    // is shown as chosen.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == *ai.freeModelId())
            return int(i);
    return -1;
}

QString modelTypeHint(const AiProvider& ai) {
    // In custom mode, the hint appears only while no custom model exists. In any other mode, it
    // appears only while AI is not enabled.
    if (ai.modelType() == QLatin1String("custom"))
        return ai.customModels().isEmpty() ? QStringLiteral("请在下方\"自定义模型 Key\"中添加模型") : QString();
    return ai.isAiEnabled() ? QString() : QStringLiteral("请选择一个免费模型");
}

QString shortUrl(const QString& url) {
    QString s = url;
    // At most one scheme is removed, because the loop stops after the first match.
    for (const QString& scheme : {QStringLiteral("http://"), QStringLiteral("https://")})
        if (s.startsWith(scheme)) {
            s.remove(0, scheme.size());
            break;
        }
    if (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    // Only the end is cut. For example, a 45-character remainder becomes its first 40 characters
    // followed by "...".
    return s.size() > 40 ? s.left(40) + QStringLiteral("...") : s;
}

QString autoNote(int interval) {
    return QStringLiteral("每 %1 期自动出号").arg(interval);
}

bool showsIntervalChooser(const AiProvider& ai) {
    return ai.triggerMode() == QLatin1String("auto");
}

std::optional<int> positiveInt(const QString& text) {
    bool ok = false;
    // Surrounding spaces are trimmed, so " 3 " gives 3. "0", "-2", "abc" and an empty text all
    // give absent.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

void applyChasePeriods(AiProvider& ai, const QString& text) {
    // Text that is not a positive integer leaves the stored setting as it was.
    if (const auto n = positiveInt(text))
        ai.setNumbersPerEmit(*n);
}

void applyBetCount(AiProvider& ai, const QString& text) {
    if (const auto n = positiveInt(text))
        ai.setBetCount(*n);
}

void chooseCustomModel(AiProvider& ai, const QString& id) {
    // The model is selected first. The type is then set only when it differs, so choosing a row in
    // custom mode makes one provider call.
    ai.selectCustomModel(id);
    if (ai.modelType() != QLatin1String("custom"))
        ai.setModelType(QStringLiteral("custom"));
}

QString storeModel(AiProvider& ai, const AiCustomModel& model, bool isNew) {
    // Editing updates the stored model but leaves the model type and the selection unchanged.
    if (!isNew) {
        ai.updateCustomModel(model);
        return QStringLiteral("自定义模型已更新");
    }
    // A new model is added, the mode switches to custom, and then the model is selected by its id.
    // It must be added before its id can be selected.
    ai.addCustomModel(model);
    if (ai.modelType() != QLatin1String("custom"))
        ai.setModelType(QStringLiteral("custom"));
    ai.selectCustomModel(model.id);
    return QStringLiteral("自定义模型已添加并选中");
}

ResultCard resultCard(const AiProvider& ai) {
    // A result wins over an error when both exist. With neither, the card has Kind::None and empty
    // texts.
    if (const auto& r = ai.lastResult())
        return {ResultCard::Kind::Success, QStringLiteral("AI 出号成功: %1 注").arg(r->numbers.size()),
                r->numbers.join(QStringLiteral("  "))};
    if (const auto& e = ai.lastError())
        return {ResultCard::Kind::Failure, QStringLiteral("出号失败: ") + *e, {}};
    return {};
}

QString copyText(const AiProvider& ai) {
    return ai.lastResult() ? ai.lastResult()->numbers.join(QLatin1Char(' ')) : QString();
}

QString rowTestRunning(const QString& name) {
    return QStringLiteral("正在测试「") + name + QStringLiteral("」...");
}

std::pair<QString, bool> rowTestAnswer(const QString& name, const QJsonObject& answer) {
    // A missing or non-boolean "ok" reads as false and is treated as a failure.
    // toVariant().toString() also turns a numeric error into text.
    if (answer.value(QStringLiteral("ok")).toBool())
        return {QStringLiteral("「") + name + QStringLiteral("」连接成功"), true};
    const QString error = answer.value(QStringLiteral("error")).toVariant().toString();
    return {rowTestFailure(name, error.isEmpty() ? QStringLiteral("未知错误") : error), false};
}

QString rowTestFailure(const QString& name, const QString& message) {
    return QStringLiteral("「") + name + QStringLiteral("」失败：") + message;
}

QString deleteQuestion(const QString& name) {
    return QStringLiteral("确定删除「") + name + QStringLiteral("」？");
}

QString deletedNote(const QString& name) {
    return QStringLiteral("「") + name + QStringLiteral("」已删除");
}

} // namespace AiScreens

QString AiTestRun::press(AiProvider& ai, qint64 nowMs) {
    // Without a usable model, nothing starts. The note tells the user what to set up for the
    // current model type.
    if (!ai.isAiEnabled())
        return ai.modelType() == QLatin1String("free") ? QStringLiteral("请先选择一个免费模型")
                                                        : QStringLiteral("请先添加并选中一个自定义模型");
    // Presses are ignored while a generation runs or within 2000 ms of the last start. For
    // example, after a start at 10000, a press at 11500 is ignored and one at 12000 starts.
    // Ignored presses do not move the start time.
    if (ai.isGenerating() || (_lastStartMs && nowMs - *_lastStartMs < kGuardMs))
        return {};
    // The start time is recorded before triggering, so a second press arriving during the trigger
    // call is guarded.
    _lastStartMs = nowMs;
    QString code = AiScreens::kDefaultLottery;
    // The first AI planner's first lottery code is used when there is one. Otherwise the default
    // lottery is used.
    if (!ai.aiPlanners().isEmpty() && !ai.aiPlanners().first().lotteryCodes.isEmpty())
        code = ai.aiPlanners().first().lotteryCodes.first();
    const QString play = ai.selectedPlayType();
    ai.triggerAiEmit(code, play, AiProvider::positionsFor(play));
    return {};
}

// When editing, the fields start as the model's values. A new form starts with empty fields.
AiModelForm::AiModelForm(std::optional<AiCustomModel> editing) : _editing(std::move(editing)) {
    if (_editing) {
        url = _editing->apiUrl;
        key = _editing->apiKey;
        modelId = _editing->modelId;
        displayName = _editing->name;
    }
}

QString AiModelForm::title() const {
    return isNew() ? QStringLiteral("添加自定义模型") : QStringLiteral("编辑自定义模型");
}

bool AiModelForm::complete() const {
    // The display name is not required. Fields holding only whitespace count as empty.
    return !url.trimmed().isEmpty() && !key.trimmed().isEmpty() && !modelId.trimmed().isEmpty();
}

bool AiModelForm::beginTest() {
    if (!complete()) {
        // The old success text is cleared so that it does not show next to the new error.
        // `testing` is not touched here.
        success.clear();
        error = QStringLiteral("请先填写 API URL、Key 和模型名称");
        return false;
    }
    testing = true;
    success.clear();
    error.clear();
    return true;
}

void AiModelForm::testAnswered(const QJsonObject& answer) {
    testing = false;
    // A successful answer without a message shows "连接成功：OK".
    if (answer.value(QStringLiteral("ok")).toBool()) {
        const QString message = answer.value(QStringLiteral("message")).toVariant().toString();
        success = QStringLiteral("连接成功：") + (message.isEmpty() ? QStringLiteral("OK") : message);
        return;
    }
    const QString e = answer.value(QStringLiteral("error")).toVariant().toString();
    error = e.isEmpty() ? QStringLiteral("测试失败") : e;
}

// A request that failed outright ends the test the same way as a refused one, with the transport
// message prefixed.
void AiModelForm::testFailed(const QString& message) {
    testing = false;
    error = QStringLiteral("测试失败：") + message;
}

std::optional<AiCustomModel> AiModelForm::save(qint64 nowMs) const {
    if (!complete())
        return std::nullopt;
    // All saved values are trimmed, and a blank name becomes "自定义模型". When editing, copyWith keeps
    // the original id and createdAt, and nowMs is used only for a new model.
    const QString name = displayName.trimmed().isEmpty() ? QStringLiteral("自定义模型") : displayName.trimmed();
    if (_editing)
        return _editing->copyWith(key.trimmed(), url.trimmed(), modelId.trimmed(), name);
    return AiCustomModel::create(key.trimmed(), url.trimmed(), modelId.trimmed(), name, nowMs);
}
