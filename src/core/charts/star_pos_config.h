#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The five digits of one draw in position order 万 千 百 十 个.
using ChartDigits = std::array<int, 5>;

// The chart families of the menu.
enum class StarCount { one, two, three, four, five, composite };

// "一星" … "五星", "综合".
QString starCountName(StarCount star);
std::optional<StarCount> starCountFromName(const QString& name);

// The positions one chart looks at.
struct StarPosConfig {
    QList<int> positions; // ascending indices 0..4
    QStringList names;    // position names in the same order

    int count() const { return int(positions.size()); }

    QList<int> pick(const ChartDigits& digits) const;
    int sum(const ChartDigits& digits) const;
    int sumTail(const ChartDigits& digits) const;
    int span(const ChartDigits& digits) const;

    // From position indices; the names follow.
    static StarPosConfig of(std::initializer_list<int> positions);
    static QString positionName(int position);

    bool operator==(const StarPosConfig&) const = default;
};

// One position tab of the chart page.
struct StarPosTab {
    QString name;
    StarPosConfig config;
};

namespace StarPosTables {

// The tabs of a star count in page order.
const QList<StarPosTab>& tabs(StarCount star);
QString defaultTab(StarCount star);
std::optional<StarPosConfig> find(StarCount star, const QString& tabName);

} // namespace StarPosTables
