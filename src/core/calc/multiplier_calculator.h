#pragma once
#include "calc/calc_table.h"

#include <QList>
#include <QString>
#include <QStringList>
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

// One option row under a profit tab: pieces[0] field[0] pieces[1] … pieces[n]; its fields are
// enabled only while the row is chosen.
struct ProfitTargetRow {
    ProfitTarget target;
    QStringList pieces;
    QList<QString MultiplierForm::*> fields;
    QStringList fieldNames; // what each field holds, for screen readers
};

// 倍投计算器: for every period the smallest multiplier with which a win meets the profit target.
class MultiplierCalculator {
public:
    static constexpr int kMaxMultiplier = 99999;

    MultiplierCalculator();

    static CalcDialogTexts texts();
    static QList<CalcField<MultiplierForm>> baseFields(); // after the play type and unit cost
    static QString tabLabel(ProfitTab tab);
    static QList<ProfitTargetRow> targetRows(ProfitTab tab);

    MultiplierForm& form() { return _form; }
    const MultiplierForm& form() const { return _form; }

    ProfitTab tab() const;
    // Keeps the target when it belongs to the tab, else chooses the tab's first one.
    void chooseTab(ProfitTab tab);
    void choosePlayType(const QString& label);
    void calculate();
    void reset();

    const QList<CalcRow>& rows() const { return _out.rows; }
    QString message() const { return _out.message; }
    bool messageIsError() const { return _out.isError; }
    QStringList cells(int row) const;
    std::optional<CalcCopy> copyTable() const;

private:
    // The target as numbers: periods up to splitPeriods need `before`, later ones `after`.
    struct Target {
        bool byRate = false;
        int splitPeriods = 0;
        double before = 0;
        double after = 0;
    };
    Target currentTarget() const;

    MultiplierForm _form;
    CalcOutcome _out;
};
