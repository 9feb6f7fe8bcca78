#pragma once
#include "charts/chart_column.h"

#include <QList>
#include <QStringList>
#include <array>

// The five statistic rows under a chart, per column and sub-column, over the rows shown.
struct ChartStats {
    enum Row { occurrences, currentOmission, previousOmission, averageOmission, maxOmission };
    static constexpr int rowCount = 5;
    using ColumnRows = std::array<QList<int>, rowCount>; // [row][sub-column]

    QList<ColumnRows> columns;

    int value(int column, Row row, int subColumn) const {
        return columns.at(column)[std::size_t(row)].at(subColumn);
    }

    // "出现次数", "当前遗漏", "上期遗漏", "平均遗漏", "最大遗漏".
    static const QStringList& rowTitles();

    // `cells` holds, per column, one row of cells per draw, newest first.
    static ChartStats compute(const QList<ChartColumn>& columns, const QList<ChartCellGrid>& cells);

    bool operator==(const ChartStats&) const = default;
};
