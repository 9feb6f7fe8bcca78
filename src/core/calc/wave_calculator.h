#pragma once
#include "calc/calc_table.h"

#include <QList>
#include <QString>
#include <optional>

enum class WaveTargetMode { Percent, Fixed }; // "百分比利润", "固定利润"

struct WaveForm {
    QString playType;
    QString unitCost;
    QString prize;
    QString bets;
    QString start;
    QString waves;
    WaveTargetMode mode = WaveTargetMode::Percent;
    QString rate;   // %
    QString amount; // 元
};

// One option of the profit target: label [field] suffix.
struct WaveTargetOption {
    WaveTargetMode mode;
    QString label;
    QString WaveForm::*text;
    QString suffix;
};

// 推波计算器: only the first wave is paid from the principal, each later wave stakes the last win.
class WaveCalculator {
public:
    WaveCalculator();

    static CalcDialogTexts texts();
    static QList<CalcField<WaveForm>> baseFields(); // after the play type and unit cost
    static QList<WaveTargetOption> targetOptions();
    static QString note(); // under the buttons

    WaveForm& form() { return _form; }
    const WaveForm& form() const { return _form; }

    void choosePlayType(const QString& label);
    // "推波计算"
    void calculate();
    void reset();

    const QList<CalcRow>& rows() const { return _out.rows; }
    QString message() const { return _out.message; }
    bool messageIsError() const { return _out.isError; }
    QStringList cells(int row) const;
    // Against the profit target as the form holds it now (the target only marks rows).
    bool isBelowTarget(int row) const;
    std::optional<CalcCopy> copyTable() const;

private:
    WaveForm _form;
    CalcOutcome _out;
};
