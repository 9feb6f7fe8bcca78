/*
 * Derives, for each sub-column of each chart column, the five statistic rows from a grid of hit
 * cells ordered newest first. One pass per column records the number of hits, the rows of the
 * first, second and last hit, and the longest run without a hit. The five rows are then derived
 * from those values. A column with no grid counts as having no rows, and cells beyond a column's
 * sub-columns are ignored.
 */
#include "charts/chart_stats.h"

#include <QVarLengthArray>
#include <algorithm>

const QStringList& ChartStats::rowTitles() {
    static const QStringList titles{QStringLiteral("出现次数"), QStringLiteral("当前遗漏"),
                                    QStringLiteral("上期遗漏"), QStringLiteral("平均遗漏"),
                                    QStringLiteral("最大遗漏")};
    return titles;
}

ChartStats ChartStats::compute(const QList<ChartColumn>& columns, const QList<ChartCellGrid>& cells) {
    ChartStats stats;
    stats.columns.reserve(columns.size());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const qsizetype n = columns.at(c).subColumns.size();
        static const ChartCellGrid noRows;
        const ChartCellGrid& grid = c < cells.size() ? cells.at(c) : noRows;
        const int rows = int(grid.size());

        // One pass over the rows: per sub-column the first two hits, the last hit and the longest gap.
        QVarLengthArray<int, 96> count(n), first(n), second(n), last(n), gap(n);
        std::fill(count.begin(), count.end(), 0);
        std::fill(first.begin(), first.end(), -1);
        std::fill(second.begin(), second.end(), -1);
        std::fill(last.begin(), last.end(), -1);
        std::fill(gap.begin(), gap.end(), 0);
        for (int i = 0; i < rows; ++i) {
            const ChartCellRow& row = grid.at(i);
            const qsizetype m = std::min(n, row.size());
            for (qsizetype j = 0; j < m; ++j) {
                if (!row.at(j).isHit())
                    continue;
                // last starts at -1, so the first hit records its own row index as the run before
                // it; e.g. a first hit at row 4 gives a gap of 4.
                gap[j] = std::max(gap[j], i - last[j] - 1);
                if (count[j] == 0)
                    first[j] = i;
                else if (count[j] == 1)
                    second[j] = i;
                last[j] = i;
                ++count[j];
            }
        }

        ColumnRows out;
        for (QList<int>& r : out)
            r.resize(n);
        for (qsizetype j = 0; j < n; ++j) {
            const int h = count[j];
            out[occurrences][j] = h;
            // A sub-column that is never hit has been missed on every row shown.
            if (h == 0) {
                out[currentOmission][j] = rows;
                out[previousOmission][j] = 0;
                out[averageOmission][j] = rows;
                out[maxOmission][j] = rows;
                continue;
            }
            out[currentOmission][j] = first[j];
            // With a single hit, the previous omission is the run of rows older than that hit.
            out[previousOmission][j] = h >= 2 ? second[j] - first[j] - 1 : rows - first[j] - 1;
            // (rows - hits) / hits, halves rounded up.
            out[averageOmission][j] = (2 * (rows - h) + h) / (2 * h);
            out[maxOmission][j] = std::max(gap[j], rows - last[j] - 1);
        }
        stats.columns << out;
    }
    return stats;
}
