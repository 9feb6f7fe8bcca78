#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

// Digit classes and measures of one number, read from its text (2 to 5 digits, leading zeros kept).
// These are the plain, text-level definitions; the fast walk keeps its own integer tables.
namespace FilterMeasures {
QString numberText(int size, int number);

QString bmsClass(int digit); // "小" 0-2, "中" 3-6, "大" 7-9
QString joClass(int digit);  // "奇", "偶" (0 is even)
QString zhClass(int digit);  // "质" for 1 2 3 5 7, "合" otherwise
int residue012(int digit);

int digitSum(QStringView number);
int sumTail(QStringView number);
int span(QStringView number);
// Residues sorted ascending; two-digit numbers keep position order (十 then 个).
QString pattern012(QStringView number);
QString patternBms(QStringView number);
QString patternJo(QStringView number);
QString patternZh(QStringView number);
QString multisetKey(QStringView number);

// 对子/二连/杂号 (two digits), 豹子/组三/组六 (three), 豹子/三同/双对/单对/非 (four),
// 豹子/四同/葫芦/三同/双对/单对/非 (five).
QString typeName(QStringView number);
// 二连, 三连, 四连号 or 五连号, by the length of the number.
bool isRun(QStringView number);

// Splits a code field and keeps the pieces of 1..digits ASCII digits, left-padded with "0";
// duplicates collapse, the list is sorted.
QStringList parseCodeList(const QString& text, int digits);
// Whether some code.size() positions of the number hold exactly the code's digits, in any order.
bool containsCode(QStringView number, QStringView code);
} // namespace FilterMeasures
