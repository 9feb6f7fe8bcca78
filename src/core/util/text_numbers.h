#pragma once
#include <QString>
#include <QStringView>

namespace TextNumbers {
// An optional sign and decimal digits that fit an int; no spaces, no other characters.
bool readInt(QStringView s, int& out);
// Money and rates as shown: two decimals, and never "-0.00" for a zero that came out of rounding.
QString money(double value);
} // namespace TextNumbers
