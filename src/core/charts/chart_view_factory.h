#pragma once
#include "charts/chart_column.h"
#include "charts/star_pos_config.h"

#include <QStringList>
#include <functional>
#include <optional>

// Builds the columns of every chart view for a star count and position configuration.
class ChartViewFactory {
public:
    // A row's value or choice index; -1 hits nothing.
    using ValueRule = std::function<int(const ChartDigits& current, const ChartDigits* previous)>;

    static constexpr ChartColor kLine = 0xFFB90400;
    static ChartColor palette(int i);     // P(i), i taken modulo 5
    static ChartColor alternating(int i); // A(i): P0 for odd i, the standard line colour for even i

    // "基本走势", "和值", "跨度", "和尾", "012路", "形态", "振幅", "邻期和", "最数", "遗漏".
    static const QStringList& viewNames();
    static QStringList offeredViews(StarCount star);
    static bool offers(StarCount star, const QString& view);
    // The view the page shows; absent for a view the star count does not offer.
    static std::optional<ChartViewConfig> build(StarCount star, const QString& view,
                                                const StarPosConfig& config);

    static ChartViewConfig build1StarBasic(const StarPosConfig& config);
    static ChartViewConfig build2StarBasic(const StarPosConfig& config);
    static ChartViewConfig buildMultiStarBasic(const StarPosConfig& config);

    static ChartViewConfig build2StarHezhi(const StarPosConfig& config);
    static ChartViewConfig build3StarHezhi(const StarPosConfig& config);

    static ChartViewConfig build2StarKuadu(const StarPosConfig& config);

    static ChartViewConfig build2StarHewei(const StarPosConfig& config);

    static ChartViewConfig build1Star012Lu(const StarPosConfig& config);
    static ChartViewConfig build2Star012Lu(const StarPosConfig& config);
    static ChartViewConfig buildMultiStar012Lu(const StarPosConfig& config);

    static ChartViewConfig build2StarXingtai(const StarPosConfig& config);
    static ChartViewConfig build3StarXingtai(const StarPosConfig& config);
    static ChartViewConfig buildZStarXingtai(const StarPosConfig& config);

    static ChartViewConfig build2StarZhenfu(const StarPosConfig& config);
    static ChartViewConfig buildMultiStarZhenfu(const StarPosConfig& config);

    static ChartViewConfig build2StarLinqihe(const StarPosConfig& config);
    static ChartViewConfig buildMultiStarLinqihe(const StarPosConfig& config);

    static ChartViewConfig build2StarZuishu(const StarPosConfig& config);
    static ChartViewConfig buildMultiStarZuishu(const StarPosConfig& config);

    static ChartViewConfig build2StarYilou(const StarPosConfig& config);
    static ChartViewConfig buildMultiStarYilou(const StarPosConfig& config);

    // Column kinds shared by the views.
    static ChartColumn colPosNumber(const QString& title, int position, ChartColor ballColor,
                                     ChartColor line = kLine, double width = 26);
    static ChartColumn colSingleValue(const QString& title, int max, ChartColor ballColor, ValueRule value,
                                       double width = 22);
    static ChartColumn colChoice(const QString& title, const QStringList& labels, ValueRule chooser,
                                  double width = 36);
    static ChartColumn colDaXiaoBi(const StarPosConfig& config, double width);
    static ChartColumn colJiOuBi(const StarPosConfig& config, double width);
    static ChartColumn colZhiHeBi(const StarPosConfig& config, double width);
    static ChartColumn colSanxingFormFor(const StarPosConfig& config, double width = 38);
};
