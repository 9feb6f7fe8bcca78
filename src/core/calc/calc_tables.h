#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The play types and unit costs the three calculators offer, in dropdown order.
struct CalcPlayType {
    QString label;
    double prize;  // per winning bet, in yuan
    int fullBets;  // the "满注": one bet wins with 1 / fullBets
};

struct CalcUnitCost {
    QString label;
    double value; // in yuan
};

namespace CalcTables {
QList<CalcPlayType> playTypes();
QList<CalcUnitCost> unitCosts();
QStringList playTypeLabels();
QStringList unitCostLabels();
// The prize of a play type label, or `fallback` when the label is not in the table.
double prizeOf(const QString& playType, double fallback);
// The prize a chosen play type writes into the prize field: two decimals.
QString prizeText(const QString& playType, double fallback);
// The full bet count of a play type label, or `fallback` when the label is not in the table.
int fullBetsOf(const QString& playType, int fallback);
// The value of a unit cost label; 2 yuan when the label is not in the table.
double unitCostOf(const QString& unitCost);
} // namespace CalcTables
