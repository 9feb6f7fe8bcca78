#pragma once
#include "lottery/lottery_meta.h"
#include "pool/copy_outcome.h"
#include "pool/verify_engine.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

class Clock;
class VerifyService;

enum class FetchMode { byCount, byDate };

struct QuickRange {
    QString label;
    int daysBack = 0; // the start lies this many days before today
};

// Everything the pool verification dialog shows and checks: the history load, the positions
// and mode, the pool, the run and its figures. The dialog only binds widgets to it.
class DadiVerifyModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPositions = 5;
    static constexpr int kMinCount = 50;
    static constexpr int kDefaultCount = 1000;
    static constexpr int kMaxCount = 5000;

    DadiVerifyModel(VerifyService* service, const Clock* clock, QObject* parent = nullptr);

    // The lottery of the draw feed when the catalogue knows it, else the catalogue's first.
    static std::optional<QString> openingLottery(const QList<LotteryMeta>& kinds, const QString& currentName);
    // "<name> (<code>)" on wide windows, the name alone on narrow ones.
    static QString lotteryItemText(const LotteryMeta& kind, bool narrow);

    std::optional<QString> lotteryCode() const { return _lotteryCode; }
    // A new lottery drops the loaded draws, the result and any load still running for the old one.
    void setLotteryCode(const std::optional<QString>& code);

    FetchMode fetchMode() const { return _fetchMode; }
    void setFetchMode(FetchMode mode) { _fetchMode = mode; }
    QString countText() const { return _countText; }
    void setCountText(const QString& text) { _countText = text; }
    // The period count asked for: 1000 when the text is no number, else within 50 … 5000.
    static int clampCount(const QString& text);

    QDate today() const;
    static QDate earliestDate() { return {2024, 1, 1}; }
    QDate startDate() const { return _startDate; }
    QDate endDate() const { return _endDate; }
    void setStartDate(const QDate& d) { _startDate = d; }
    void setEndDate(const QDate& d) { _endDate = d; }
    static const QList<QuickRange>& quickRanges(); // 今天, 近3日, 近7日, 近30日
    void applyQuickRange(int index);

    // "更新数据": a forced load of the chosen periods or dates. Nothing without a lottery.
    void refreshHistory();
    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error; }
    const QList<DrawRecord>& history() const { return _history; }
    static QString updateButtonText(bool loading, bool shortForm);
    static QString emptyHistoryHint();
    QString historyCountText() const; // "共 <N> 期数据"
    QString statusText() const;       // loading note, or the loaded range, or nothing

    bool position(int index) const { return _positions.at(index); }
    void setPosition(int index, bool on);
    QList<int> checkedPositions() const;
    int checkedCount() const;
    QString checkedCountText() const; // "共 <N> 位"

    VerifyMode mode() const { return _mode; }
    void setMode(VerifyMode mode);
    // One ticked position can only be compared directly.
    VerifyMode effectiveMode() const;
    bool modeChoiceEnabled() const { return checkedCount() > 1; }
    static QString singlePositionNote();

    QString numbersText() const { return _numbersText; }
    void setNumbersText(const QString& text);
    static QStringList parseNumberPool(const QString& text, int positionCount);
    QStringList parsedPool() const { return parseNumberPool(_numbersText, checkedCount()); }
    // The length of the parsed list, without building it: cheap enough for every keystroke.
    static qsizetype countNumberPool(QStringView text, int positionCount);
    QString poolCaption() const;
    static QString poolHint();
    CopyOutcome copyNumbers() const;
    void clearNumbers() { setNumbersText(QString()); }

    // "开始验证": the refusal message, or nothing when the result was computed.
    std::optional<QString> runVerify();
    const VerifyResult& result() const { return _result; }
    void resetResult();
    // The outcome shown beside the draw at `historyIndex` (oldest first); absent when not verified or skipped.
    std::optional<bool> outcomeAt(qsizetype historyIndex) const;
    QString resultTitle() const;   // "结果 - 验证 <N> 期"
    QString accuracyText() const;  // the percentage, or "--" before a run
    QString baselineText() const;  // the random baseline, empty before a run
    static QString baselineExplanation();

    static QString helpTitle();
    static QString helpText();

Q_SIGNALS:
    // The draws, the loading flag or the load error changed.
    void historyChanged();
    void resultChanged();

private:
    VerifyService* _service;
    const Clock* _clock;
    std::optional<QString> _lotteryCode;
    FetchMode _fetchMode = FetchMode::byCount;
    QString _countText = QString::number(kDefaultCount);
    QDate _startDate;
    QDate _endDate;
    std::array<bool, kPositions> _positions{false, false, false, true, true};
    VerifyMode _mode = VerifyMode::direct;
    QString _numbersText;
    QList<DrawRecord> _history;
    VerifyResult _result;
    RandomBaseline _baseline;
    QList<qint8> _outcomes; // per draw of _history: -1 none, 0 miss, 1 hit
    bool _loading = false;
    std::optional<QString> _error;
    quint64 _loadSerial = 0;
};
