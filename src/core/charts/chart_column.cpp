/*
 * Sums and lists over sub-columns: a column is as wide as its sub-columns together, the view as
 * its columns together. labels and widths come out in sub-column order, so index j lines up with
 * cell j of a row.
 */
#include "charts/chart_column.h"

double ChartColumn::totalWidth() const {
    double w = 0;
    for (const ChartSubColumn& s : subColumns)
        w += s.width;
    return w;
}

QStringList ChartColumn::labels() const {
    QStringList out;
    out.reserve(subColumns.size());
    for (const ChartSubColumn& s : subColumns)
        out << s.label;
    return out;
}

QList<double> ChartColumn::widths() const {
    QList<double> out;
    out.reserve(subColumns.size());
    for (const ChartSubColumn& s : subColumns)
        out << s.width;
    return out;
}

double ChartViewConfig::totalWidth() const {
    double w = 0;
    for (const ChartColumn& c : columns)
        w += c.totalWidth();
    return w;
}

// Counts sub-columns across all columns, the width of one flattened row of cells.
int ChartViewConfig::subColumnCount() const {
    int n = 0;
    for (const ChartColumn& c : columns)
        n += int(c.subColumns.size());
    return n;
}
