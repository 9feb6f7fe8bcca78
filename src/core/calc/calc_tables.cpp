/*
 * Holds fixed tables of play types and unit costs, with lookups by exact display label. Each call
 * rebuilds the list and scans it in order. A label that differs in any character gets the caller's
 * fallback instead of a match.
 */
#include "calc/calc_tables.h"

#include "calc/calc_table.h"

using namespace Qt::StringLiterals;

namespace CalcTables {

QList<CalcPlayType> playTypes() {
    return {
        {u"定位胆 (满注10)"_s, 19.8, 10},         {u"二星 (满注100)"_s, 198, 100},
        {u"三星 (满注1000)"_s, 1980, 1000},       {u"三星组三 (320注)"_s, 633.6, 320},
        {u"三星组六 (160注)"_s, 316.8, 160},      {u"四星 (满注10000)"_s, 19800, 10000},
        {u"五星 (满注100000)"_s, 198000, 100000}, {u"一星 (满注10)"_s, 19.8, 10},
        {u"大小单双"_s, 3.96, 2},
    };
}

QList<CalcUnitCost> unitCosts() {
    return {
        {u"1厘 (0.001)"_s, 0.001}, {u"2厘 (0.002)"_s, 0.002}, {u"1分 (0.01)"_s, 0.01},
        {u"2分 (0.02)"_s, 0.02},   {u"1角 (0.1)"_s, 0.1},     {u"2角 (0.2)"_s, 0.2},
        {u"1元 (1)"_s, 1},         {u"2元 (2)"_s, 2},
    };
}

// The labels in the table are distinct, so the first match is the only one.
double prizeOf(const QString& playType, double fallback) {
    for (const CalcPlayType& p : playTypes())
        if (p.label == playType)
            return p.prize;
    return fallback;
}

int fullBetsOf(const QString& playType, int fallback) {
    for (const CalcPlayType& p : playTypes())
        if (p.label == playType)
            return p.fullBets;
    return fallback;
}

QStringList playTypeLabels() {
    QStringList out;
    for (const CalcPlayType& p : playTypes())
        out << p.label;
    return out;
}

QStringList unitCostLabels() {
    QStringList out;
    for (const CalcUnitCost& c : unitCosts())
        out << c.label;
    return out;
}

QString prizeText(const QString& playType, double fallback) {
    return CalcTable::amount(prizeOf(playType, fallback));
}

double unitCostOf(const QString& unitCost) {
    for (const CalcUnitCost& c : unitCosts())
        if (c.label == unitCost)
            return c.value;
    // An unknown or empty label costs 2 yuan, the same value as the "2元" entry.
    return 2;
}

} // namespace CalcTables
