/*
 * Turns one page of draws into per-column cell grids and their statistics. parseCode reads each
 * draw's code into five digits, resolveCells runs every column's builder with the current digits
 * and those of the draw before it, and build passes the finished grids to ChartStats.
 */
#include "charts/chart_grid_model.h"

#include "util/text_numbers.h"

#include <QStringView>
#include <climits>

namespace {

using TextNumbers::readInt;

} // namespace

std::optional<ChartDigits> ChartGridModel::parseCode(const QString& code) {
    ChartDigits d{};
    int count = 0;
    const QStringView all(code);
    qsizetype from = 0;
    // Each comma-separated piece is checked; pieces after the fifth must still be digits but are
    // not stored, so "1,2,3,4,5,6" gives 1 to 5.
    while (true) {
        const qsizetype comma = all.indexOf(u',', from);
        const QStringView piece = all.mid(from, comma < 0 ? all.size() - from : comma - from);
        int v = 0;
        // A "10" or "-1" would add into sums and spans as if it were a digit.
        if (!readInt(piece.trimmed(), v) || v < 0 || v > 9)
            return std::nullopt;
        if (count < 5)
            d[std::size_t(count)] = v;
        ++count;
        if (comma < 0)
            break;
        from = comma + 1;
    }
    if (count < 5)
        return std::nullopt;
    return d;
}

QList<ChartCellGrid> ChartGridModel::resolveCells(const ChartViewConfig& config,
                                                   const QList<DrawRecord>& draws) {
    const qsizetype columns = config.columns.size();
    QList<ChartCellGrid> out(columns);
    // One blank row per column, sized to its sub-columns, stands in wherever a draw or builder
    // gives nothing usable.
    QList<ChartCellRow> empty(columns);
    for (qsizetype c = 0; c < columns; ++c) {
        out[c].reserve(draws.size());
        empty[c] = ChartCellRow(config.columns.at(c).subColumns.size());
    }
    std::optional<ChartDigits> previous;
    for (const DrawRecord& draw : draws) {
        const std::optional<ChartDigits> digits = parseCode(draw.code);
        if (!digits) {
            for (qsizetype c = 0; c < columns; ++c)
                out[c].append(empty.at(c));
            // The next readable draw gets no previous digits, as if it were the first row.
            previous.reset();
            continue;
        }
        const ChartDigits* prev = previous ? &*previous : nullptr;
        for (qsizetype c = 0; c < columns; ++c) {
            const ChartColumn& col = config.columns.at(c);
            ChartCellRow row = col.builder ? col.builder(*digits, prev) : ChartCellRow();
            // A missing builder or a row of the wrong length gets the blank row, so every grid
            // keeps one cell per sub-column.
            out[c].append(row.size() == col.subColumns.size() ? std::move(row) : empty.at(c));
        }
        previous = digits;
    }
    return out;
}

// "A-17" gives "17" and "1234567" gives "34567".
QString ChartGridModel::shortenIssue(const QString& issue) {
    const qsizetype dash = issue.lastIndexOf(u'-');
    if (dash >= 0)
        return issue.mid(dash + 1);
    if (issue.size() <= 5)
        return issue;
    return issue.right(5);
}

ChartGridData ChartGridModel::build(const ChartViewConfig& config, const QList<DrawRecord>& draws) {
    ChartGridData data;
    data.cells = resolveCells(config, draws);
    data.stats = ChartStats::compute(config.columns, data.cells);
    return data;
}
