#pragma once
#include <QStringView>

namespace TextNumbers {
// An optional sign and decimal digits that fit an int; no spaces, no other characters.
bool readInt(QStringView s, int& out);
} // namespace TextNumbers
