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
    static ChartViewConfig _buildMultiStarBasic(const StarPosConfig& config);

    static ChartViewConfig build2StarHezhi(const StarPosConfig& config);
    static ChartViewConfig build3StarHezhi(const StarPosConfig& config);
    static ChartViewConfig build4StarHezhi(const StarPosConfig& config);
    static ChartViewConfig build5StarHezhi(const StarPosConfig& config);

    static ChartViewConfig build2StarKuadu(const StarPosConfig& config);
    static ChartViewConfig build3StarKuadu(const StarPosConfig& config);
    static ChartViewConfig build4StarKuadu(const StarPosConfig& config);
    static ChartViewConfig build5StarKuadu(const StarPosConfig& config);

    static ChartViewConfig build2StarHewei(const StarPosConfig& config);
    static ChartViewConfig build3StarHewei(const StarPosConfig& config);
    static ChartViewConfig build4StarHewei(const StarPosConfig& config);
    static ChartViewConfig build5StarHewei(const StarPosConfig& config);

    static ChartViewConfig build1Star012Lu(const StarPosConfig& config);
    static ChartViewConfig build2Star012Lu(const StarPosConfig& config);
    static ChartViewConfig _buildMultiStar012Lu(const StarPosConfig& config);

    static ChartViewConfig build2StarXingtai(const StarPosConfig& config);
    static ChartViewConfig build3StarXingtai(const StarPosConfig& config);
    static ChartViewConfig build4StarXingtai(const StarPosConfig& config);
    static ChartViewConfig build5StarXingtai(const StarPosConfig& config);
    static ChartViewConfig buildZStarXingtai(const StarPosConfig& config);

    static ChartViewConfig build2StarZhenfu(const StarPosConfig& config);
    static ChartViewConfig _buildMultiStarZhenfu(const StarPosConfig& config);

    static ChartViewConfig build2StarLinqihe(const StarPosConfig& config);
    static ChartViewConfig _buildMultiStarLinqihe(const StarPosConfig& config);

    static ChartViewConfig build2StarZuishu(const StarPosConfig& config);
    static ChartViewConfig _buildMultiStarZuishu(const StarPosConfig& config);

    static ChartViewConfig build2StarYilou(const StarPosConfig& config);
    static ChartViewConfig _buildMultiStarYilou(const StarPosConfig& config);

    // Column kinds shared by the views.
    static ChartColumn _colPosNumber(const QString& title, int position, ChartColor ballColor,
                                     ChartColor line = kLine, double width = 26);
    static ChartColumn _colSingleValue(const QString& title, int max, ChartColor ballColor, ValueRule value,
                                       double width = 22);
    static ChartColumn _colChoice(const QString& title, const QStringList& labels, ValueRule chooser,
                                  double width = 36);
    static ChartColumn _colDaXiaoBi(const StarPosConfig& config, double width);
    static ChartColumn _colJiOuBi(const StarPosConfig& config, double width);
    static ChartColumn _colZhiHeBi(const StarPosConfig& config, double width);
    static ChartColumn _colSanxingFormFor(const StarPosConfig& config, double width = 38);
};
