#pragma once
#include "plans/plan_form.h"
#include "plans/plan_record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A position combination a selection page offers.
struct PositionCombo {
    QString label;
    QList<int> positions;
};

// The form fields as the player typed them; parsed only when a schedule is computed.
struct PlanFormState {
    int unitCostIndex = 7; // "2元"
    QString oddsText = QStringLiteral("1980");
    int profitMode = PlanForm::RateMode;
    QString rateText = QStringLiteral("10");
    QString fixedProfitText = QStringLiteral("1000");
    QString freeMultiplierText = QStringLiteral("1");
    int totalPeriods = 2;
    QList<BetRow> betRows;

    double unitCost() const;
    PlanForm::Params params() const;
};

// What reading a number text found.
struct NumberReading {
    QStringList valid;
    QStringList bad;
    int removedSame = 0;       // 对子号 / 豹子号
    int removedDuplicates = 0; // 反转重复号 / 排列重复号
};

// One line of the summary bar.
struct SummaryPart {
    enum Tone { Normal, Hint, Error };
    QString text;
    Tone tone = Normal;
};

// Everything a plan entry page shows and does, without widgets: the position-digit page, the
// direct-selection pages (2 to 5 stars) and the group-selection pages (2 and 3 digits).
class PlanEntryModel {
public:
    enum class Kind { Dingweidan, Direct, Group };
    enum QuickAction { All, Invert, Clear };

    static PlanEntryModel dingweidan();
    static PlanEntryModel direct(int stars);
    static PlanEntryModel group(int length);

    Kind kind() const { return _kind; }
    int length() const { return _length; }
    QString playType() const;
    static QString starName(int n);
    static QList<PositionCombo> generateCombos(int stars);

    PlanFormState form;

    int bets() const;     // B
    double prize() const; // P
    PlanForm::PrizeRule prizeRule() const;

    // Position digits.
    const QList<QList<int>>& positionDigits() const { return _positionDigits; }
    void toggleDigit(int position, int digit);
    void quickAction(int position, QuickAction action);
    QMap<int, QList<int>> selectedNumbers() const;
    // The picked digits as text ("万位: 3 5" per line) and back; false when nothing was recognised.
    QString digitsText() const;
    bool applyDigitsText(const QString& text);

    // Combinations and numbers.
    const QList<PositionCombo>& combos() const { return _combos; }
    const QList<int>& selectedCombos() const { return _selectedCombos; }
    bool showsComboButtons() const;
    void toggleCombo(int index);
    void selectAllCombos();
    void invertCombos();
    void clearCombos();
    const QString& numberText() const { return _numberText; }
    void setNumberText(const QString& text); // read without reporting
    const QStringList& validNumbers() const { return _validNumbers; }
    const std::optional<QString>& formatError() const { return _formatError; }
    const std::optional<QString>& removalHint() const { return _removalHint; }
    void parseNumbers(bool report);
    static NumberReading readNumbers(const QString& text, int length, bool group);
    static QString normalize(const QString& number, int length);

    // Texts of the page.
    QString comboHeading() const;
    QString inputHint() const;
    QString pasteTitle() const;
    QList<SummaryPart> summary() const;

    // "清空"
    void clearAll();
    // "计算追号倍投": a message for the player when the page's input cannot be computed.
    std::optional<QString> compute();

    struct PublishContext {
        QString latestIssue;
        QString lottery;
        int perDay = 1440;
        qint64 nowMs = 0;
    };
    struct SubmitOutcome {
        std::optional<PlanRecord> plan; // to hand to the plan store
        QString message;                // what the player is told either way
    };
    // "提交计划": the page's checks, a fresh schedule, and the plan to publish.
    SubmitOutcome submit(const PublishContext& ctx);
    // Milliseconds for a new plan id, strictly increasing within the process.
    static qint64 uniqueIdMs(qint64 nowMs);

private:
    PlanEntryModel(Kind kind, int length);
    PlanRecord buildPlan(const PublishContext& ctx, const QString& start, const QString& end) const;
    std::optional<QString> submitCheck();
    std::optional<QString> outOfRangeMessage() const;
    QList<int> defaultCombos() const;

    Kind _kind;
    int _length;
    QList<QList<int>> _positionDigits;
    QList<PositionCombo> _combos;
    QList<int> _selectedCombos;
    QString _numberText;
    QStringList _validNumbers;
    std::optional<QString> _formatError;
    std::optional<QString> _removalHint;
};
