#pragma once
#include "calc/calc_table.h"

#include <QList>
#include <QString>
#include <optional>

enum class ProfitTab { Rate, Amount }; // "按利润率计算", "按利润计算"

// The four targets: 全程盈利率, 分段盈利率, 全程利润, 分段利润.
enum class ProfitTarget { TotalRate = 1, SegmentRate = 2, TotalAmount = 3, SegmentAmount = 4 };

struct MultiplierForm {
    QString playType;
    QString unitCost;
    QString prize;
    QString invested;
    QString bets;
    QString periods;
    QString start;
    ProfitTarget target = ProfitTarget::TotalRate;
    QString rate;             // 全程盈利率 %
    QString rateSplitPeriods; // 分段盈利率: the first N periods …
    QString rateBefore;       // … at this rate %
    QString rateAfter;        // and later periods at this one
    QString amount;           // 全程利润 元
    QString amountSplitPeriods;
    QString amountBefore;
    QString amountAfter;
};

// 倍投计算器: for every period the smallest multiplier with which a win meets the profit target.
class MultiplierCalculator {
public:
    static constexpr int kMaxMultiplier = 99999;

    MultiplierCalculator();

    MultiplierForm& form() { return _form; }
    const MultiplierForm& form() const { return _form; }

    ProfitTab tab() const;
    // Keeps the target when it belongs to the tab, else chooses the tab's first one.
    void chooseTab(ProfitTab tab);
    void choosePlayType(const QString& label);
    void calculate();
    void reset();

    const QList<CalcRow>& rows() const { return _rows; }
    QString message() const { return _message; }
    bool messageIsError() const { return _messageIsError; }
    QStringList cells(int row) const;
    std::optional<CalcCopy> copyTable() const;

private:
    void _fail(const QString& text);
    // The target as numbers: periods up to splitPeriods need `before`, later ones `after`.
    struct Target {
        bool byRate = false;
        int splitPeriods = 0;
        double before = 0;
        double after = 0;
    };
    Target _target() const;

    MultiplierForm _form;
    QList<CalcRow> _rows;
    QString _message;
    bool _messageIsError = false;
};
