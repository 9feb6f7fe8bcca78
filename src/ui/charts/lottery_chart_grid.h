#pragma once
#include "charts/chart_geometry.h"
#include "charts/chart_grid_model.h"
#include "charts/chart_painter.h"

#include <QHash>
#include <QImage>
#include <QWidget>
#include <memory>

class QIODevice;
class QScrollArea;
class QScrollBar;

// One chart view over one page of draws: the fixed issue/code column, the two-line header,
// the painted columns and the five statistic rows, with the three horizontal scroll
// positions kept in step. Everything inside is painted; nothing is a widget per cell.
class LotteryChartGrid : public QWidget {
    Q_OBJECT
public:
    // `draws` newest first. The sizes of the fixed part follow the window's width.
    LotteryChartGrid(const ChartViewConfig& config, const QList<DrawRecord>& draws, QWidget* parent = nullptr);
    ~LotteryChartGrid() override;

    // Shows another view or page in the same widgets: the grid is never rebuilt under a click.
    void setView(const ChartViewConfig& config, const QList<DrawRecord>& draws);
    QSize sizeHint() const override;

    const ChartViewConfig& config() const { return _config; }
    const QList<DrawRecord>& draws() const { return _draws; }
    const ChartGridData& data() const { return _data; }
    const QList<ChartPainter>& painters() const { return _painters; }
    const ChartGeometry::FixedSizes& fixedSizes() const { return _sizes; }
    int rowCount() const { return int(_draws.size()); }

    QScrollArea* headerArea() const { return _headerArea; }
    QScrollArea* fixedArea() const { return _fixedArea; }
    QScrollArea* bodyArea() const { return _bodyArea; }
    QScrollArea* statsArea() const { return _statsArea; }
    // Rows the body painted last, [first, last).
    ChartGeometry::RowRange lastPaintedRows() const { return _lastPainted; }

    // The whole page (every row and column, header and statistics) under a caption line.
    QSize fullSize() const;
    // `exposed` in the page's coordinates; only the parts it reaches are painted.
    void paintFull(QPainter& p, const QString& caption, const QRect& exposed) const;
    QImage renderFull(const QString& caption) const;
    // The same into `image` (fullSize(), Format_RGB32): the lower half of the rows is painted on a
    // second thread.
    void renderFullInto(QImage& image, const QString& caption) const;
    // The same as PNG on `device`; false when encoding or writing failed.
    bool writePng(const QString& caption, QIODevice* device) const;

    // Painting of the parts, also used by the export.
    void paintHeaderLeft(QPainter& p) const;
    void paintHeader(QPainter& p, const QRect& exposed) const;
    void paintFixedRows(QPainter& p, const QRect& exposed) const;
    void paintBody(QPainter& p, const QRect& exposed) const;
    void paintStatsLeft(QPainter& p) const;
    void paintStats(QPainter& p, const QRect& exposed) const;

    int fixedWidth() const { return _sizes.issueWidth + _sizes.codeWidth; }
    int bodyHeight() const { return rowCount() * ChartGridModel::rowHeight; }
    int statsHeight() const;
    int chartWidth() const;

    // Called by the body canvas; not part of the interface.
    void notePainted(ChartGeometry::RowRange rows) const { _lastPainted = rows; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void applySizes();
    void syncFrom(QScrollBar* source);
    void alignBesideRowsBar();

    ChartViewConfig _config;
    QList<DrawRecord> _draws;
    ChartGridData _data;
    QList<ChartPainter> _painters;
    QList<double> _columnX; // left edge of each column, then the right edge of the last
    QStringList _issues;    // shortened
    QStringList _codes;     // commas removed
    // The fixed column's and statistics' texts, laid out once per view and font sizes.
    void layOutTexts() const;
    mutable QList<QStaticText> _issueText, _codeText;
    mutable QHash<int, QStaticText> _figures; // statistic values
    mutable QString _textKey;
    mutable QFont _issueFont, _codeFont; // what the texts were laid out with, so drawing them reuses that
    ChartGeometry::FixedSizes _sizes;
    mutable ChartGeometry::RowRange _lastPainted;

    QWidget* _headerLeft;
    QWidget* _fixedRows;
    QWidget* _statsLeft;
    QWidget* _headerCorner;
    QWidget* _statsCorner;
    QScrollArea* _fixedArea;
    QScrollArea* _headerArea;
    QScrollArea* _bodyArea;
    QScrollArea* _statsArea;
    bool _syncing = false;
};
