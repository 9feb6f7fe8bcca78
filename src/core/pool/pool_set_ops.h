#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

enum class PoolSetOp { Intersection, Union, Difference, SymmetricDifference }; // 交集 并集 差集 对称差

// 直选 compares numbers as written; 组选 compares their digits in ascending order (21 is 12).
enum class PoolCompare { Direct, Group };

struct PoolSetOutcome {
    std::optional<QString> refusal; // set: nothing was computed
    QString text;                   // the result, ascending, ten numbers a line
    qint64 countA = 0;              // distinct numbers of each pool in the chosen comparison
    qint64 countB = 0;
    qint64 countResult = 0;

    // "A：<a> 注 · B：<b> 注 · 结果：<r> 注"
    QString countsText() const;
};

// Set operations on two pools of 1- to 5-digit numbers: each pool is read once and held as one
// flag per number, so the work grows with the pool texts and the number space, never their product.
namespace PoolSetOps {
inline constexpr int kMaxDigits = 5;
inline constexpr int kPerLine = 10;

const QList<PoolSetOp>& ops(); // in button order
QString opLabel(PoolSetOp op); // "交集", "并集", "差集 A−B", "对称差"
QString opKey(PoolSetOp op);   // a stable English name for object names
QString compareLabel(PoolCompare mode);
PoolSetOutcome apply(QStringView a, QStringView b, PoolSetOp op, PoolCompare mode);
} // namespace PoolSetOps
