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

// 推波计算器: only the first wave is paid from the principal, each later wave stakes the last win.
class WaveCalculator {
public:
    WaveCalculator();

    WaveForm& form() { return _form; }
    const WaveForm& form() const { return _form; }

    void choosePlayType(const QString& label);
    // "推波计算"
    void calculate();
    void reset();

    const QList<CalcRow>& rows() const { return _rows; }
    QString message() const { return _message; }
    bool messageIsError() const { return _messageIsError; }
    QStringList cells(int row) const;
    // Against the profit target as the form holds it now (the target only marks rows).
    bool isBelowTarget(int row) const;
    std::optional<CalcCopy> copyTable() const;

private:
    void _fail(const QString& text);

    WaveForm _form;
    QList<CalcRow> _rows;
    QString _message;
    bool _messageIsError = false;
};
