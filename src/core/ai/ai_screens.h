#pragma once
#include "ai/ai_records.h"
#include "planners/planner.h"

#include <QJsonObject>
#include <QString>
#include <optional>

class AiProvider;

// What the AI panel and the AI settings page show and do, kept out of the widgets so the
// rules can be checked without a screen.
namespace AiScreens {

inline const QString kDefaultLottery = QStringLiteral("TXFFC");

// "模型: <name> · 玩法: <play type>"; the name of the model the next generation would use.
QString modelLine(const AiProvider& ai);
// "⚠ <error>", or empty.
QString errorLine(const AiProvider& ai);
// "✓ 出号成功: <n> 注  <numbers>", or empty.
QString resultLine(const AiProvider& ai);
// The generate button: "AI 出号", or the elapsed seconds while a generation runs.
QString generateText(const AiProvider& ai);
// The settings page's test button (same idea, its own wording).
QString testText(const AiProvider& ai);

// A manual generation from the panel for the lottery shown in the header.
void generateFromPanel(AiProvider& ai, const std::optional<QString>& lotteryCode);

// "name (modelId)".
QString freeModelLabel(const AiFreeModel& m);
// Index of the chosen free model in freeModels(), or -1 when none is chosen.
int chosenFreeModelIndex(const AiProvider& ai);
// The orange hint under the model choice, or empty.
QString modelTypeHint(const AiProvider& ai);
// Scheme and one trailing slash dropped, cut to 40 characters.
QString shortUrl(const QString& url);
// "每 <n> 期自动出号".
QString autoNote(int interval);
inline const QList<int> kIntervals{1, 2, 3, 5, 10};
// Whether the interval chooser belongs on screen (only the plain automatic mode).
bool showsIntervalChooser(const AiProvider& ai);
// A field text that reads as an integer above 0, else absent.
std::optional<int> positiveInt(const QString& text);
// The two numeric fields; texts that are not positive integers change nothing.
void applyChasePeriods(AiProvider& ai, const QString& text);
void applyBetCount(AiProvider& ai, const QString& text);
// Choosing a custom model's row also switches to custom models.
void chooseCustomModel(AiProvider& ai, const QString& id);
// Stores what the model dialog returned; the note to show.
QString storeModel(AiProvider& ai, const AiCustomModel& model, bool isNew);

// The result card under the settings page.
struct ResultCard {
    enum class Kind { None, Success, Failure } kind = Kind::None;
    QString title;
    QString numbers; // two spaces between numbers
};
ResultCard resultCard(const AiProvider& ai);
// The numbers of the last result as copied, single spaces; empty when there are none.
QString copyText(const AiProvider& ai);

// Texts of the checks run from a custom model's row.
QString rowTestRunning(const QString& name);
// Text and whether it counts as success, for an answer of the test endpoint.
std::pair<QString, bool> rowTestAnswer(const QString& name, const QJsonObject& answer);
QString rowTestFailure(const QString& name, const QString& message);
QString deleteQuestion(const QString& name);
QString deletedNote(const QString& name);

} // namespace AiScreens

// "立即测试 AI 出号": one generation per press, and presses within 2 s of the last start are
// taken as a double click.
class AiTestRun {
public:
    static constexpr qint64 kGuardMs = 2000;
    // Starts a test generation unless guarded; returns the orange note to show, or empty.
    QString press(AiProvider& ai, qint64 nowMs);

private:
    std::optional<qint64> _lastStartMs;
};

// The fields and messages of the model dialog (add or edit one custom model).
class AiModelForm {
public:
    explicit AiModelForm(std::optional<AiCustomModel> editing = std::nullopt);

    bool isNew() const { return !_editing; }
    QString title() const;

    QString url, key, modelId, displayName;
    bool testing = false;
    QString success, error;

    // Clears both messages and sets `testing` when the fields allow a check; otherwise sets
    // the error text. True when the caller should send the check.
    bool beginTest();
    void testAnswered(const QJsonObject& answer);
    void testFailed(const QString& message);

    // The model to store, or absent with `saveNote()` to show.
    std::optional<AiCustomModel> save(qint64 nowMs) const;
    static QString saveNote() { return QStringLiteral("请填写 API URL、Key 和模型名称"); }

private:
    bool complete() const;
    std::optional<AiCustomModel> _editing;
};
