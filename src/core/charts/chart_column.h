#pragma once
#include "charts/star_pos_config.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

// A miss shows its label in grey; a hit is drawn as a ball.
enum class ChartCellStatus { unselected, selected };

struct ChartCell {
    QString text;
    ChartCellStatus status = ChartCellStatus::unselected;

    bool isHit() const { return status != ChartCellStatus::unselected; }
    bool operator==(const ChartCell&) const = default;
};

using ChartCellRow = QList<ChartCell>;     // one cell per sub-column
using ChartCellGrid = QList<ChartCellRow>; // one row per draw

struct ChartSubColumn {
    QString label;
    double width = 0;

    bool operator==(const ChartSubColumn&) const = default;
};

// Colours are 0xAARRGGBB.
using ChartColor = quint32;

// Cells of one row from the current draw and the row above (nullptr on the first row).
using ChartBuilder = std::function<ChartCellRow(const ChartDigits& current, const ChartDigits* previous)>;

struct ChartColumn {
    QString title;
    QList<ChartSubColumn> subColumns;
    ChartBuilder builder;
    bool drawLine = false;
    ChartColor ballColor = 0xFF0066CC;
    ChartColor lineColor = 0xFFB90400;

    double totalWidth() const;
    QStringList labels() const;
    QList<double> widths() const;
};

struct ChartViewConfig {
    QList<ChartColumn> columns;

    double totalWidth() const;
    int subColumnCount() const;
};
