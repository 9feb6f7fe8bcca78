#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Positions, play types and position combinations shared by every plan feature.
namespace PlayTypes {

inline const QString kDingWeiDan = QStringLiteral("定位胆");
inline const QString kErXingZhiXuan = QStringLiteral("二星直选");
inline const QString kSanXingZhiXuan = QStringLiteral("三星直选");
inline const QString kSiXingZhiXuan = QStringLiteral("四星直选");
inline const QString kWuXingZhiXuan = QStringLiteral("五星直选");
inline const QString kErXingHunXuan = QStringLiteral("二星混选");
inline const QString kSanXingHunXuan = QStringLiteral("三星混选");

// The play types as a closed set: the draw check switches on it instead of comparing names.
enum class Kind : quint8 { Unknown, DingWeiDan, ErXingZhiXuan, SanXingZhiXuan, SiXingZhiXuan, WuXingZhiXuan,
                           ErXingHunXuan, SanXingHunXuan };
Kind kindOf(const QString& playType);

const QStringList& all();
QString positionShortName(int index); // "万" .. "个"
QString positionLongName(int index);  // "万位" .. "个位"

int fullBetCount(const QString& playType);
bool isDirect(const QString& playType); // 二星直选 .. 五星直选

// Label ("万千(前二)", "万百") and short name ("前二", "万百") of a position combination.
QString comboLabel(const QList<int>& positions);
QString comboShortName(const QList<int>& positions);
// All k-element subsets of 0..4 in lexicographic order (k = 1..5).
QList<QList<int>> combinations(int k);

} // namespace PlayTypes
