/*
 * Shows a page of draws as a chart grid and exports the same chart as one image or PNG. The grid
 * is a 3 by 3 layout of PaintedPart widgets: a fixed left column of issue numbers and codes, a
 * column header, the scrolling body of rows, and a statistics strip. Each part's paint function
 * calls back into one of the grid's paint methods. The scrolling parts sit in QScrollArea strips
 * whose scrollbars are tied together, so only the body is scrolled directly. setView rebuilds the
 * model, the column painters and the cached texts that painting then reads. paintFull draws any
 * rectangle of the whole page from the same methods, and both renderFullInto (two threads) and
 * writePng (band by band into ChartPng::Writer) depend on it.
 */
#include "charts/lottery_chart_grid.h"

#include "charts/chart_png.h"

#include "theme/theme.h"

#include <QDebug>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QCoreApplication>
#include <functional>
#include <thread>

namespace {

// Height of one chart row, shared by the fixed rows, the body and the scroll ranges.
constexpr int kRow = ChartGridModel::rowHeight;
// The header's top half holds column titles and its bottom half holds sub-column labels.
constexpr int kHalfHeader = ChartGeometry::headerHeight / 2;
constexpr int kStatRow = ChartGeometry::statRowHeight;
constexpr int kStatsBorder = 2;
// Page rows per PNG band: each band buffer is this tall, and Writer::bands cuts both halves of the
// page into runs of at most this many rows.
constexpr int kPngBandRows = 64;
// Height of the caption line, which only the full exported page has above the header.
constexpr int kCaption = 30;
constexpr int kMinRows = 4; // rows a squeezed grid still shows

const QColor kHeaderLeft(0xE1, 0xE1, 0xE1);
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);
const QColor kHeaderRule(0xD0, 0xD0, 0xD0);
const QColor kStripe(0xE5, 0xEC, 0xE6);
const QColor kGrid(0xE0, 0xE0, 0xE0);
const QColor kCode(0xD3, 0x2F, 0x2F);
const QColor kStatTitle(0xE6, 0x51, 0x00);
const QColor kCream(0xFF, 0xF8, 0xE1);
const QColor kStatsBorderColor(0xBD, 0xBD, 0xBD);

// The theme font set in pixels, matching the pixel geometry of rows and columns.
QFont pxFont(int px, bool bold = false) {
    QFont f = Theme::font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// A part of the grid that paints itself through a function of the grid.
class PaintedPart : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRect&)>;
    // Opaque paint events let Qt skip erasing first, because each part's paint function covers its
    // whole exposed area itself.
    PaintedPart(const QString& name, Paint paint, QWidget* parent) : QWidget(parent), _paint(std::move(paint)) {
        setObjectName(name);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Only the exposed rectangle is passed on, so the paint methods can skip columns and rows
    // outside it.
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        _paint(p, e->rect());
    }

private:
    Paint _paint;
};

// Not widget-resizable, so the content keeps the fixed size setView gives it. Bars are hidden and
// focus is off, so a strip moves only when the grid syncs it to the body. The body area turns its
// own bars back on.
QScrollArea* strip(const QString& name, QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(content);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return area;
}

// Leaves 4 px of margin. For example, a width of 50.7 becomes int 50 and then 46 px for the text.
// Widths under 4 allow 0 px.
QString elided(const QFontMetrics& fm, const QString& text, double width) {
    return fm.elidedText(text, Qt::ElideRight, std::max(0, int(width) - 4));
}

} // namespace

// Sizes start from the parent window's width, or 1024 without a parent. applySizes later
// recomputes them from this widget's own window. Parts created with a null parent are handed to
// their scroll areas by strip().
LotteryChartGrid::LotteryChartGrid(const ChartViewConfig& config, const QList<DrawRecord>& draws, QWidget* parent)
    : QWidget(parent), _sizes(ChartGeometry::fixedSizes(parent ? parent->window()->width() : 1024)) {
    setObjectName(QStringLiteral("chartGrid"));
    _headerLeft = new PaintedPart(QStringLiteral("chartHeaderLeft"),
                                  [this](QPainter& p, const QRect&) { paintHeaderLeft(p); }, this);
    _fixedRows = new PaintedPart(QStringLiteral("chartFixedRows"),
                                 [this](QPainter& p, const QRect& r) { paintFixedRows(p, r); }, nullptr);
    _statsLeft = new PaintedPart(QStringLiteral("chartStatsLeft"),
                                 [this](QPainter& p, const QRect&) { paintStatsLeft(p); }, this);
    auto* header = new PaintedPart(QStringLiteral("chartHeader"),
                                   [this](QPainter& p, const QRect& r) { paintHeader(p, r); }, nullptr);
    auto* body = new PaintedPart(QStringLiteral("chartBody"),
                                 [this](QPainter& p, const QRect& r) {
                                     // Reports the rows this repaint covers before painting them.
                                     // bottom() + 1 because a QRect's bottom is inclusive.
                                     notePainted(ChartGeometry::rowsIn(r.top(), r.bottom() + 1, rowCount(), kRow));
                                     paintBody(p, r);
                                 },
                                 nullptr);
    auto* stats = new PaintedPart(QStringLiteral("chartStats"),
                                  [this](QPainter& p, const QRect& r) { paintStats(p, r); }, nullptr);
    _headerArea = strip(QStringLiteral("chartHeaderArea"), header, this);
    _bodyArea = strip(QStringLiteral("chartBodyArea"), body, this);
    // The rows scroll inside the grid, so the pager under it stays in the window.
    _bodyArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Vertical scrolling belongs to the body alone; the fixed rows follow it through the
    // connections below.
    _bodyArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _fixedArea = strip(QStringLiteral("chartFixedArea"), _fixedRows, this);
    _statsArea = strip(QStringLiteral("chartStatsArea"), stats, this);
    // The statistics follow the other two; the player does not scroll them on their own.
    _statsArea->viewport()->installEventFilter(this);
    _statsArea->installEventFilter(this);
    _headerArea->setFixedHeight(ChartGeometry::headerHeight);
    // Header and statistics never grow with the layout; only the body row stretches.
    _statsArea->setFixedHeight(statsHeight());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(_headerLeft, 0, 0);
    grid->addWidget(_headerArea, 0, 1);
    grid->addWidget(_fixedArea, 1, 0);
    // The body spans columns 1 and 2, so its vertical scrollbar sits in column 2, beside the
    // corner parts of the header and statistics rows.
    grid->addWidget(_bodyArea, 1, 1, 1, 2);
    grid->addWidget(_statsLeft, 2, 0);
    grid->addWidget(_statsArea, 2, 1);
    // Beside the rows' scrollbar the header and the statistics end, so their columns stay in step.
    _headerCorner = new PaintedPart(QStringLiteral("chartHeaderCorner"),
                                    [](QPainter& p, const QRect& r) { p.fillRect(r, kHeaderFill); }, this);
    _statsCorner = new PaintedPart(QStringLiteral("chartStatsCorner"),
                                   [](QPainter& p, const QRect& r) { p.fillRect(r, kCream); }, this);
    grid->addWidget(_headerCorner, 0, 2);
    grid->addWidget(_statsCorner, 2, 2);
    // Hidden until the rows overflow; alignBesideRowsBar shows them.
    _headerCorner->hide();
    _statsCorner->hide();
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // The header and body bars each drive syncFrom. The statistics bar is only ever set, because
    // its own scrolling is blocked by eventFilter.
    for (QScrollBar* source : {_headerArea->horizontalScrollBar(), _bodyArea->horizontalScrollBar()})
        connect(source, &QScrollBar::valueChanged, this, [this, source](int) { syncFrom(source); });
    QScrollBar* rows = _bodyArea->verticalScrollBar();
    QScrollBar* fixedRows = _fixedArea->verticalScrollBar();
    // Two-way link. QScrollBar::setValue with an unchanged value emits nothing, so the pair does
    // not loop.
    connect(rows, &QScrollBar::valueChanged, fixedRows, &QScrollBar::setValue);
    connect(fixedRows, &QScrollBar::valueChanged, rows, &QScrollBar::setValue);
    // Header and statistics end where the rows' viewport ends, beside its scrollbar.
    connect(rows, &QScrollBar::rangeChanged, this, [this] { alignBesideRowsBar(); });
    // Runs last, because setView sizes the content of all the areas made above.
    setView(config, draws);
}

LotteryChartGrid::~LotteryChartGrid() = default;

// The column painters hold pointers into _data.cells, so they are rebuilt here each time _data is
// rebuilt, before anything paints again.
void LotteryChartGrid::setView(const ChartViewConfig& config, const QList<DrawRecord>& draws) {
    const auto titles = [](const ChartViewConfig& c) {
        QStringList out;
        for (const ChartColumn& col : c.columns)
            out << col.title;
        return out;
    };
    // A view counts as the same only when its column titles match in order. The first call
    // compares against an empty config.
    const bool sameColumns = titles(_config) == titles(config);
    _config = config;
    _draws = draws;
    _data = ChartGridModel::build(_config, _draws);
    _painters.clear();
    _painters.reserve(_config.columns.size());
    // Running column edges: n columns give n + 1 entries, and column c spans [_columnX[c],
    // _columnX[c + 1]). For example, widths 120.5 and 80 give {0, 120.5, 200.5}.
    _columnX = {0};
    for (qsizetype c = 0; c < _config.columns.size(); ++c) {
        const ChartColumn& col = _config.columns.at(c);
        _painters.append(ChartPainter(&_data.cells.at(c), col.widths(), col.totalWidth(), col.ballColor,
                                      col.drawLine, col.lineColor));
        _columnX << _columnX.last() + col.totalWidth();
    }
    _issues.clear();
    _codes.clear();
    // An empty key forces layOutTexts to lay the texts out again, even when sizes and draw count
    // are unchanged.
    _textKey.clear();
    for (const DrawRecord& d : _draws) {
        _issues << ChartGridModel::shortenIssue(d.issue);
        // Separators are dropped, so "01, 02,03" becomes "010203".
        _codes << QString(d.code).remove(u',').remove(u' ');
    }
    _headerArea->widget()->setFixedSize(chartWidth(), ChartGeometry::headerHeight);
    _bodyArea->widget()->setFixedSize(chartWidth(), bodyHeight());
    _statsArea->widget()->setFixedSize(chartWidth(), statsHeight());
    const int bar = _bodyArea->horizontalScrollBar()->sizeHint().height();
    // Asks for room for at most kMinRows rows plus the horizontal bar. A page with fewer rows asks
    // only for its own rows.
    _bodyArea->setMinimumHeight(std::min(bodyHeight(), kMinRows * kRow) + bar);
    applySizes();
    // Another view starts at its first column; another page of the same view keeps the column.
    if (!sameColumns)
        _bodyArea->horizontalScrollBar()->setValue(0);
    // Every new page or view starts at its first row.
    _bodyArea->verticalScrollBar()->setValue(0);
    for (QWidget* w : {_headerLeft, _fixedRows, _statsLeft, _headerArea->widget(), _bodyArea->widget(),
                       _statsArea->widget()})
        w->update();
    // The size hint depends on the chart width and row count, both possibly changed.
    updateGeometry();
}

QSize LotteryChartGrid::sizeHint() const {
    // No taller than its minimum: pages that scroll give the grid what height is left (its
    // rows scroll inside), and their own height never grows with the draws.
    const int bar = _bodyArea->horizontalScrollBar()->sizeHint().height();
    // For example, with many draws this is kMinRows * kRow whatever the body height, so the hint
    // stays the same from page to page.
    const int rows = std::min(bodyHeight(), kMinRows * kRow);
    return {fixedWidth() + chartWidth(), ChartGeometry::headerHeight + rows + bar + statsHeight()};
}

int LotteryChartGrid::statsHeight() const {
    return kStatsBorder + ChartStats::rowCount * kStatRow;
}

// Rounded up, so a fractional last column edge is not cut off.
int LotteryChartGrid::chartWidth() const {
    return int(std::ceil(_columnX.last()));
}

void LotteryChartGrid::alignBesideRowsBar() {
    const QScrollBar* rows = _bodyArea->verticalScrollBar();
    // The bar is needed only when its range is not empty. The corners then take its width, so the
    // header and statistics viewports end at the same x as the body's viewport.
    const bool bar = rows->maximum() > rows->minimum();
    for (QWidget* corner : {_headerCorner, _statsCorner}) {
        corner->setFixedWidth(rows->sizeHint().width());
        corner->setVisible(bar);
    }
}

void LotteryChartGrid::applySizes() {
    // The fixed column's widths and fonts depend on the window width, so they are recomputed on
    // every resize and show.
    const ChartGeometry::FixedSizes sizes = ChartGeometry::fixedSizes(window()->width());
    const bool changed = !(sizes == _sizes);
    _sizes = sizes;
    const int bar = _bodyArea->horizontalScrollBar()->sizeHint().height();
    _headerLeft->setFixedSize(fixedWidth(), ChartGeometry::headerHeight);
    // One bar's height more than the rows: both areas then scroll over the same range.
    _fixedRows->setFixedSize(fixedWidth(), bodyHeight() + bar);
    _fixedArea->setFixedWidth(fixedWidth());
    _statsLeft->setFixedSize(fixedWidth(), statsHeight());
    // Sizes may be unchanged while fonts differ, so the left parts are repainted whenever the
    // computed sizes change.
    if (changed) {
        _headerLeft->update();
        _fixedRows->update();
        _statsLeft->update();
    }
}

void LotteryChartGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applySizes();
}

void LotteryChartGrid::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    applySizes();
}

bool LotteryChartGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == _statsArea || watched == _statsArea->viewport()) {
        switch (e->type()) {
        case QEvent::Wheel: {
            // A sideways turn moves the columns with the rows; any other turn belongs to the page.
            auto* wheel = static_cast<QWheelEvent*>(e);
            if (qAbs(wheel->angleDelta().x()) > qAbs(wheel->angleDelta().y())) {
                // Sent to the body's bar; syncFrom then moves the header and statistics along with
                // it.
                QCoreApplication::sendEvent(_bodyArea->horizontalScrollBar(), wheel);
                return true;
            }
            // The area itself never sees the event, and because it stays ignored Qt offers it to
            // the parent widgets instead.
            e->ignore();
            return true;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::KeyPress:
        case QEvent::ScrollPrepare: // no drag scrolling of the statistics alone
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// setValue below emits valueChanged, which calls syncFrom again; _syncing stops that second pass.
void LotteryChartGrid::syncFrom(QScrollBar* source) {
    if (_syncing)
        return;
    _syncing = true;
    const int offset = source->value();
    for (QScrollArea* area : {_headerArea, _bodyArea, _statsArea}) {
        QScrollBar* bar = area->horizontalScrollBar();
        // Ranges can differ between the three areas. A target beyond a bar's maximum is clamped
        // rather than left to setValue.
        const int target = std::clamp(offset, bar->minimum(), bar->maximum());
        if (bar != source && bar->value() != target)
            bar->setValue(target);
    }
    _syncing = false;
}

void LotteryChartGrid::paintHeaderLeft(QPainter& p) const {
    const int w = fixedWidth();
    p.fillRect(QRect(0, 0, w, ChartGeometry::headerHeight), kHeaderLeft);
    p.setFont(pxFont(_sizes.codeFontPx, true));
    p.setPen(Theme::textPrimary);
    // 期号 : 开奖号 share the width 9 : 10.
    const int issueW = w * 9 / 19;
    p.drawText(QRect(0, 0, issueW, ChartGeometry::headerHeight), Qt::AlignCenter, QStringLiteral("期号"));
    p.drawText(QRect(issueW, 0, w - issueW, ChartGeometry::headerHeight), Qt::AlignCenter,
               QStringLiteral("开奖号"));
    p.setPen(kHeaderRule);
    p.drawLine(w - 1, 0, w - 1, ChartGeometry::headerHeight);
}

void LotteryChartGrid::paintHeader(QPainter& p, const QRect& exposed) const {
    p.fillRect(exposed, kHeaderFill);
    const QFont titleFont = pxFont(12, true);
    const QFont labelFont = pxFont(11);
    const QFontMetrics titleMetrics(titleFont);
    for (qsizetype c = 0; c < _config.columns.size(); ++c) {
        const double x0 = _columnX.at(c);
        const double x1 = _columnX.at(c + 1);
        // Skips columns entirely outside the exposed area. right() + 1 covers the inclusive right
        // edge.
        if (x1 < exposed.left() || x0 > exposed.right() + 1)
            continue;
        const ChartColumn& col = _config.columns.at(c);
        p.setFont(titleFont);
        p.setPen(Theme::textPrimary);
        p.drawText(QRectF(x0, 0, x1 - x0, kHalfHeader), Qt::AlignCenter,
                   elided(titleMetrics, col.title, x1 - x0));
        p.setFont(labelFont);
        p.setPen(Theme::textSecondary);
        double x = x0;
        for (const ChartSubColumn& s : col.subColumns) {
            p.drawText(QRectF(x, kHalfHeader, s.width, kHalfHeader), Qt::AlignCenter, s.label);
            x += s.width;
        }
        p.setPen(kHeaderRule);
        p.drawLine(QLineF(x0, kHalfHeader, x1, kHalfHeader));
        // x1 - 0.5 puts the 1 px rule on the column's last whole pixel.
        p.drawLine(QLineF(x1 - 0.5, 0, x1 - 0.5, ChartGeometry::headerHeight));
    }
    p.setPen(kHeaderRule);
    p.drawLine(QLineF(exposed.left(), ChartGeometry::headerHeight - 0.5, exposed.right() + 1,
                      ChartGeometry::headerHeight - 0.5));
}

void LotteryChartGrid::layOutTexts() const {
    // The cached static texts are rebuilt only when a font size, the letter spacing or the number
    // of draws changes.
    const QString key = QString::number(_sizes.issueFontPx) + u'|' + QString::number(_sizes.codeFontPx) + u'|' +
                        QString::number(_sizes.codeLetterSpacing) + u'|' + QString::number(_issues.size());
    if (key == _textKey)
        return;
    _textKey = key;
    _issueFont = pxFont(_sizes.issueFontPx);
    // A fixed-pitch font makes every digit the same width, so codes line up across rows.
    _codeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    _codeFont.setPixelSize(_sizes.codeFontPx);
    _codeFont.setBold(true);
    _codeFont.setLetterSpacing(QFont::AbsoluteSpacing, _sizes.codeLetterSpacing);
    _issueText.clear();
    _codeText.clear();
    for (const QString& issue : _issues)
        _issueText << ChartText::make(issue, _issueFont);
    for (const QString& code : _codes)
        _codeText << ChartText::make(code, _codeFont);
    // The statistic figures are cached separately; they are emptied here together with the row
    // texts.
    _figures.clear();
}

void LotteryChartGrid::paintFixedRows(QPainter& p, const QRect& exposed) const {
    p.fillRect(exposed, Theme::pageBackground);
    const ChartGeometry::RowRange rows =
        ChartGeometry::rowsIn(exposed.top(), exposed.bottom() + 1, rowCount(), kRow);
    const int w = fixedWidth();
    layOutTexts();
    for (int i = rows.first; i < rows.last; ++i)
        p.fillRect(QRect(0, i * kRow, w, kRow), i % 2 ? kStripe : QColor(Qt::white));
    // A column at a time: two font changes a page instead of two a row.
    // Each text stays in its own column, however long.
    p.save();
    p.setClipRect(QRect(0, exposed.top(), _sizes.issueWidth, exposed.height()), Qt::IntersectClip);
    p.setFont(_issueFont);
    p.setPen(Theme::textPrimary);
    for (int i = rows.first; i < rows.last; ++i)
        ChartText::drawCentred(p, _issueText.at(i), QRectF(0, i * kRow, _sizes.issueWidth, kRow).center());
    p.restore();
    p.save();
    p.setClipRect(QRect(_sizes.issueWidth, exposed.top(), _sizes.codeWidth - 1, exposed.height()), Qt::IntersectClip);
    p.setFont(_codeFont);
    p.setPen(kCode);
    for (int i = rows.first; i < rows.last; ++i)
        ChartText::drawCentred(p, _codeText.at(i), QRectF(_sizes.issueWidth, i * kRow, _sizes.codeWidth - 1, kRow).center());
    p.restore();
    p.setPen(kGrid);
    // The rule stops at the body's height. _fixedRows is one scrollbar taller than the body, and
    // that extra strip stays plain background.
    p.drawLine(w - 1, exposed.top(), w - 1, std::min(exposed.bottom(), bodyHeight()));
}

void LotteryChartGrid::paintBody(QPainter& p, const QRect& exposed) const {
    const ChartGeometry::RowRange rows =
        ChartGeometry::rowsIn(exposed.top(), exposed.bottom() + 1, rowCount(), kRow);
    for (qsizetype c = 0; c < _painters.size(); ++c) {
        const double x0 = _columnX.at(c);
        if (_columnX.at(c + 1) < exposed.left() || x0 > exposed.right() + 1)
            continue;
        p.save();
        p.translate(x0, 0);
        // Each painter draws in its column's own coordinates, so the origin moves to the column's
        // left edge. All columns share one row range.
        _painters.at(c).paint(p, rows.first, rows.last);
        p.restore();
    }
}

void LotteryChartGrid::paintStatsLeft(QPainter& p) const {
    const int w = fixedWidth();
    p.fillRect(QRect(0, 0, w, kStatsBorder), kStatsBorderColor);
    p.setFont(pxFont(12, true));
    p.setPen(kStatTitle);
    const QStringList& titles = ChartStats::rowTitles();
    for (int r = 0; r < ChartStats::rowCount; ++r) {
        const QRect row(0, kStatsBorder + r * kStatRow, w, kStatRow);
        // The first statistic row is cream, then rows alternate with white.
        p.fillRect(row, r % 2 ? QColor(Qt::white) : kCream);
        p.drawText(row, Qt::AlignCenter, titles.at(r));
    }
}

void LotteryChartGrid::paintStats(QPainter& p, const QRect& exposed) const {
    p.fillRect(QRect(exposed.left(), 0, exposed.width(), kStatsBorder), kStatsBorderColor);
    for (int r = 0; r < ChartStats::rowCount; ++r)
        p.fillRect(QRect(exposed.left(), kStatsBorder + r * kStatRow, exposed.width(), kStatRow),
                   r % 2 ? QColor(Qt::white) : kCream);
    layOutTexts();
    const QFont figureFont = pxFont(11);
    p.setFont(figureFont);
    p.setPen(Theme::textPrimary);
    for (qsizetype c = 0; c < _config.columns.size(); ++c) {
        const double x0 = _columnX.at(c);
        const double x1 = _columnX.at(c + 1);
        if (x1 < exposed.left() || x0 > exposed.right() + 1)
            continue;
        const ChartColumn& col = _config.columns.at(c);
        for (int r = 0; r < ChartStats::rowCount; ++r) {
            double x = x0;
            const double y = kStatsBorder + r * kStatRow;
            for (qsizetype j = 0; j < col.subColumns.size(); ++j) {
                const double w = col.subColumns.at(j).width;
                // The counts repeat across columns and pages: each figure is laid out once.
                const int value = _data.stats.value(int(c), ChartStats::Row(r), int(j));
                auto it = _figures.constFind(value);
                if (it == _figures.cend())
                    it = _figures.insert(value, ChartText::make(QString::number(value), figureFont));
                ChartText::drawCentred(p, *it, QRectF(x, y, w, kStatRow).center());
                x += w;
            }
        }
    }
    // The column rules after the figures: one pen change.
    p.setPen(kGrid);
    for (qsizetype c = 0; c < _config.columns.size(); ++c) {
        const double x1 = _columnX.at(c + 1);
        if (x1 >= exposed.left() && _columnX.at(c) <= exposed.right() + 1)
            p.drawLine(QLineF(x1 - 0.5, kStatsBorder, x1 - 0.5, statsHeight()));
    }
}

QSize LotteryChartGrid::fullSize() const {
    // At least 1 px wide, so an empty chart still yields a valid image size.
    return {std::max(1, fixedWidth() + chartWidth()),
            kCaption + ChartGeometry::headerHeight + bodyHeight() + statsHeight()};
}

void LotteryChartGrid::paintFull(QPainter& p, const QString& caption, const QRect& exposed) const {
    const int w = fullSize().width();
    // Each part paints what of it lies in `exposed`, in its own coordinates.
    const auto part = [&](const QRect& area, const std::function<void(const QRect&)>& paint) {
        const QRect shown = area.intersected(exposed);
        if (shown.isEmpty())
            return;
        p.save();
        p.translate(area.topLeft());
        paint(shown.translated(-area.topLeft()));
        p.restore();
    };
    // Every part paints its own opaque background; only the caption line needs one.
    part(QRect(0, 0, w, kCaption), [&](const QRect&) {
        p.fillRect(QRect(0, 0, w, kCaption), Qt::white);
        p.setFont(pxFont(13, true));
        p.setPen(Theme::textPrimary);
        p.drawText(QRect(8, 0, w - 16, kCaption), Qt::AlignVCenter | Qt::AlignLeft, caption);
    });
    int y = kCaption;
    const int fixed = fixedWidth(), chart = chartWidth();
    part(QRect(0, y, fixed, ChartGeometry::headerHeight), [&](const QRect&) { paintHeaderLeft(p); });
    part(QRect(fixed, y, chart, ChartGeometry::headerHeight), [&](const QRect& r) { paintHeader(p, r); });
    y += ChartGeometry::headerHeight;
    part(QRect(0, y, fixed, bodyHeight()), [&](const QRect& r) { paintFixedRows(p, r); });
    part(QRect(fixed, y, chart, bodyHeight()), [&](const QRect& r) { paintBody(p, r); });
    y += bodyHeight();
    part(QRect(0, y, fixed, statsHeight()), [&](const QRect&) { paintStatsLeft(p); });
    part(QRect(fixed, y, chart, statsHeight()), [&](const QRect& r) { paintStats(p, r); });
}

QImage LotteryChartGrid::renderFull(const QString& caption) const {
    // Opaque: the PNG writer takes RGB32 rows as they are.
    QImage image(fullSize(), QImage::Format_RGB32);
    renderFullInto(image, caption);
    return image;
}

void LotteryChartGrid::renderFullInto(QImage& image, const QString& caption) const {
    const QSize size = fullSize();
    // A buffer of the right size and format is reused rather than reallocated.
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    // What painting only reads must exist before two threads read it.
    for (const ChartPainter& painter : _painters)
        painter.prepareImages(image.devicePixelRatioF());
    layOutTexts();
    // The lower half of the rows' body goes to a second thread: it paints only cached images and
    // lines there, into its own window on the same pixels. The split falls between rows, and each
    // side is clipped to its own pixels, so no pixel is written twice.
    const int bodyTop = kCaption + ChartGeometry::headerHeight;
    // The split falls on a whole row. For example, 7 rows leave 3 above and 4 below, and split =
    // bodyTop + 3 * kRow.
    const int split = bodyTop + (rowCount() / 2) * kRow;
    // Only the chart columns below the split. The fixed rows below it are painted by this thread.
    const QRect lowerBody(fixedWidth(), split, chartWidth(), bodyTop + bodyHeight() - split);
    uchar* const lowerBits = image.scanLine(split); // detached here, before the second thread looks
    const int width = image.width();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const qreal dpr = image.devicePixelRatioF();
    std::thread lower;
    if (!lowerBody.isEmpty())
        lower = std::thread([=, this] {
            // A view onto the shared pixels from the split down, with the same stride, so the
            // lower thread writes straight into `image`.
            QImage window(lowerBits, width, lowerBody.height(), bytesPerLine, QImage::Format_RGB32);
            window.setDevicePixelRatio(dpr); // as prepared above: nothing is made anew on this thread
            QPainter p(&window);
            // Shifted up by the split, so paintFull keeps working in page coordinates. Of the
            // parts it walks, only the body meets lowerBody.
            p.translate(0, -split);
            p.setClipRect(lowerBody);
            paintFull(p, caption, lowerBody);
        });
    QPainter p(&image);
    // This thread paints everything above the split first, then the fixed rows below it, then the
    // statistics. None of these rectangles meets lowerBody.
    p.setClipRect(QRect(0, 0, size.width(), split));
    paintFull(p, caption, QRect(0, 0, size.width(), split));
    p.setClipping(false);
    paintFull(p, caption, QRect(0, split, fixedWidth(), size.height() - split));
    paintFull(p, caption, QRect(0, bodyTop + bodyHeight(), size.width(), size.height() - bodyTop - bodyHeight()));
    p.end();
    // Joined before returning, so the caller never sees the image while the lower thread still
    // writes to it.
    if (lower.joinable())
        lower.join();
}

bool LotteryChartGrid::writePng(const QString& caption, QIODevice* device) const {
    if (!device)
        return false;
    // Painted a band at a time into a few band buffers the encoder hands back as it goes: the
    // page never exists whole (20 million pixels would cost more to allocate than to paint).
    const QSize size = fullSize();
    ChartPng::Writer png(size);
    // Bands alternate between the page's halves, as Writer::bands lists them, so both compressor
    // threads get work while painting goes on.
    for (const auto& [top, rows] : png.bands(kPngBandRows)) {
        // Each buffer is always kPngBandRows tall. The last band of a half may use only its top
        // rows, and addRows takes just `rows` of them.
        QImage band = png.band(kPngBandRows);
        QPainter p(&band);
        // Moves the band's top to page row `top`, so paintFull paints in page coordinates and
        // touches only that band's rows.
        p.translate(0, -top);
        paintFull(p, caption, QRect(0, top, size.width(), rows));
        p.end();
        png.addRows(std::move(band), top, rows);
    }
    if (png.finish(device))
        return true;
    // Writer::finish fails both on a failed write and on a rejected band, so the device's error
    // string can be empty.
    qDebug().noquote() << QStringLiteral("[LotteryChartGrid] PNG not written: ") + device->errorString();
    return false;
}
