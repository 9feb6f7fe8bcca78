// Trend-chart cells and statistics for one page, painting a page of the widest chart, and pool
// verification over a long history, each against a straightforward version in the same run.
#include "charts/chart_grid_model.h"
#include "charts/chart_view_factory.h"
#include "charts/lottery_chart_grid.h"
#include "pool/verify_engine.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// One draw code: five independent digits 0 to 9, joined with commas.
QString randomCode(std::mt19937& rng) {
    std::uniform_int_distribution<int> digit(0, 9);
    QStringList d;
    for (int i = 0; i < 5; ++i)
        d << QString::number(digit(rng));
    return d.join(u',');
}

QList<DrawRecord> makeDraws(int n) {
    // A fixed seed, so every benchmark and the agreement check see the same draws.
    std::mt19937 rng(20250601);
    QList<DrawRecord> out;
    for (int i = 0; i < n; ++i)
        out << DrawRecord{QStringLiteral("20260521-%1").arg(i, 4, 10, QLatin1Char('0')), randomCode(rng),
                          std::nullopt};
    return out;
}

// The widest view (layout width) over every star count, tab and view; or the one with the most
// sub-columns, which has the most cells.
ChartViewConfig pickView(bool mostCells, QString* name) {
    ChartViewConfig best;
    // Width in layout units, or the sub-column count as a double, so both criteria share one
    // comparison.
    const auto measure = [mostCells](const ChartViewConfig& v) {
        return mostCells ? double(v.subColumnCount()) : v.totalWidth();
    };
    for (StarCount s : {StarCount::one, StarCount::two, StarCount::three, StarCount::four, StarCount::five,
                        StarCount::composite})
        for (const StarPosTab& tab : StarPosTables::tabs(s))
            for (const QString& view : ChartViewFactory::offeredViews(s)) {
                // The optional from build is dereferenced without a check, so every offered view
                // is expected to build.
                const ChartViewConfig v = *ChartViewFactory::build(s, view, tab.config);
                // The strict comparison keeps the first view met among equals, so the choice is
                // stable across runs.
                if (measure(v) > measure(best)) {
                    best = v;
                    *name = starCountName(s) + u' ' + tab.name + u' ' + view;
                }
            }
    return best;
}

ChartViewConfig widestView(QString* name) {
    return pickView(false, name);
}

// Straightforward cell resolution: split, convert, call the builders.
QList<ChartCellGrid> referenceCells(const ChartViewConfig& config, const QList<DrawRecord>& draws) {
    // One cell grid per chart column, filled row by row in draw order.
    QList<ChartCellGrid> out(config.columns.size());
    std::optional<ChartDigits> previous;
    for (const DrawRecord& draw : draws) {
        QList<int> numbers;
        bool readable = true;
        for (const QString& part : draw.code.split(QLatin1Char(','))) {
            bool ok = false;
            numbers << part.trimmed().toInt(&ok);
            readable = readable && ok;
        }
        // An unreadable or short code gives a blank row of the right width in every column.
        // Previous is reset, so the next draw's builders get no predecessor.
        if (!readable || numbers.size() < 5) {
            for (qsizetype c = 0; c < config.columns.size(); ++c)
                out[c] << ChartCellRow(config.columns[c].subColumns.size());
            previous.reset();
            continue;
        }
        const ChartDigits digits{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
        for (qsizetype c = 0; c < config.columns.size(); ++c) {
            // Builders receive the previous readable draw's digits, or null after a blank row or
            // at the first draw.
            ChartCellRow row = config.columns[c].builder(digits, previous ? &*previous : nullptr);
            // A builder row of the wrong length is replaced by a blank row, so every row matches
            // its column's sub-column count.
            out[c] << (row.size() == config.columns[c].subColumns.size()
                           ? row
                           : ChartCellRow(config.columns[c].subColumns.size()));
        }
        previous = digits;
    }
    return out;
}

// Straightforward statistics: the hit rows of each sub-column, then each figure from them.
ChartStats referenceStats(const QList<ChartColumn>& columns, const QList<ChartCellGrid>& cells) {
    ChartStats stats;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        ChartStats::ColumnRows rows;
        const int r = int(cells[c].size());
        for (qsizetype j = 0; j < columns[c].subColumns.size(); ++j) {
            QList<int> hits;
            for (int i = 0; i < r; ++i)
                if (cells[c][i][j].status != ChartCellStatus::unselected)
                    hits << i;
            const int h = int(hits.size());
            int longest = 0, run = 0;
            for (int i = 0; i < r; ++i) {
                // The run of rows without a hit resets to 0 on a hit; its largest value is the
                // maximum omission.
                run = hits.contains(i) ? 0 : run + 1;
                longest = std::max(longest, run);
            }
            rows[ChartStats::occurrences] << h;
            // Current omission is the number of rows before the first hit, or all r rows when
            // there is none.
            rows[ChartStats::currentOmission] << (h ? hits[0] : r);
            // With hits at rows 2 and 7, the previous omission is 7 - 2 - 1 = 4. A single hit at
            // row 5 of 300 gives 294, and no hit gives 0.
            rows[ChartStats::previousOmission] << (h >= 2   ? hits[1] - hits[0] - 1
                                                   : h == 1 ? r - hits[0] - 1
                                                            : 0);
            // Rounded half up: r = 300 and h = 30 give floor(9 + 0.5) = 9, while r = 10 and h = 4
            // give floor(1.5 + 0.5) = 2; no hit gives r.
            rows[ChartStats::averageOmission] << (h ? int(std::floor(double(r - h) / h + 0.5)) : r);
            rows[ChartStats::maxOmission] << longest;
        }
        stats.columns << rows;
    }
    return stats;
}

void chartCells(benchmark::State& state, bool mostCells) {
    QString name;
    const ChartViewConfig config = pickView(mostCells, &name);
    const QList<DrawRecord> draws = makeDraws(300);
    for (auto _ : state) {
        ChartGridData data = ChartGridModel::build(config, draws);
        benchmark::DoNotOptimize(data);
    }
    // The label records which view was picked and its size, since the choice depends on the
    // configured tables.
    const QString label = name + u", "_qs + QString::number(config.subColumnCount()) +
                          u" sub-columns, width "_qs + QString::number(config.totalWidth());
    state.SetLabel(label.toStdString());
}

void BM_ChartCells300_Widest(benchmark::State& state) {
    chartCells(state, false);
}
void BM_ChartCells300_MostCells(benchmark::State& state) {
    chartCells(state, true);
}

// The reference side pays for both cells and statistics, as ChartGridModel::build returns both.
void BM_ChartCells300_Widest_Reference(benchmark::State& state) {
    QString name;
    const ChartViewConfig config = widestView(&name);
    const QList<DrawRecord> draws = makeDraws(300);
    for (auto _ : state) {
        const QList<ChartCellGrid> cells = referenceCells(config, draws);
        ChartStats stats = referenceStats(config.columns, cells);
        benchmark::DoNotOptimize(stats);
    }
}

constexpr int kViewportHeight = 800;

// A repaint of the whole 300-row page of the widest view: caption, header, issue column, body
// and statistics, the grid built once as a view or page change builds it.
void BM_ChartPaint300_Widest(benchmark::State& state) {
    QString name;
    const ChartViewConfig config = widestView(&name);
    LotteryChartGrid grid(config, makeDraws(300));
    // The page is allocated once, so the loop times rendering only.
    QImage page(grid.fullSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        grid.renderFullInto(page, u"腾讯分分彩 · 五星 · 基本走势"_qs);
        benchmark::DoNotOptimize(page.constBits());
    }
    // Megapixels of one page, to relate the time to the area painted.
    state.counters["Mpx"] = page.width() * double(page.height()) / 1e6;
    state.SetLabel(QString(name + u", whole page"_qs).toStdString());
}

// The same page with one painter on one thread.
void BM_ChartPaint300_Widest_OneThread(benchmark::State& state) {
    QString name;
    LotteryChartGrid grid(widestView(&name), makeDraws(300));
    QImage page(grid.fullSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter is created and ended inside each iteration, so the painting is finished
        // before DoNotOptimize reads the bits.
        QPainter p(&page);
        grid.paintFull(p, u"腾讯分分彩 · 五星 · 基本走势"_qs, page.rect());
        p.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}

// 导出 PNG of that page, into a file as the page's export writes it.
void BM_ChartExportPng(benchmark::State& state) {
    QString name;
    const LotteryChartGrid grid(widestView(&name), makeDraws(300));
    qint64 bytes = 0;
    // One temporary file serves every iteration; truncating and rewinding makes each pass write
    // one PNG from an empty file, so bytes is the size of one image.
    QTemporaryFile out;
    if (!out.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    for (auto _ : state) {
        out.resize(0);
        out.seek(0);
        // A failed write or flush marks the run as an error, and the loop continues.
        if (!grid.writePng(u"腾讯分分彩 · 五星 · 基本走势"_qs, &out) || !out.flush())
            state.SkipWithError("not written");
        bytes = out.size();
    }
    // The file must read back as the page, up to the antialiasing of lines cut at band edges.
    out.seek(0);
    const QByteArray file = out.readAll();
    QImage back;
    const QImage want = grid.renderFull(u"腾讯分分彩 · 五星 · 基本走势"_qs);
    // -1 stands for a file that does not load as a PNG or differs in size; both then fail the
    // check below.
    qint64 off = -1;
    if (back.loadFromData(file, "PNG") && back.size() == want.size()) {
        back = back.convertToFormat(QImage::Format_RGB32);
        off = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                // Counts pixels where any channel differs by more than 8, so small antialiasing
                // differences pass while real differences fail.
                const QRgb a = want.pixel(x, y), b = back.pixel(x, y);
                off += qAbs(qRed(a) - qRed(b)) > 8 || qAbs(qGreen(a) - qGreen(b)) > 8 || qAbs(qBlue(a) - qBlue(b)) > 8;
            }
    }
    if (off != 0)
        state.SkipWithError("the PNG does not read back as the page");
    state.counters["KiB"] = double(bytes) / 1024.0;
}

// The straightforward export: a page with an alpha channel, saved with the writer's defaults.
void BM_ChartExportPng_Defaults(benchmark::State& state) {
    QString name;
    const LotteryChartGrid grid(widestView(&name), makeDraws(300));
    qint64 bytes = 0;
    QTemporaryFile out;
    if (!out.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    for (auto _ : state) {
        // A new QImage's contents are uninitialised, so the image is filled white before painting.
        QImage image(grid.fullSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        grid.paintFull(p, u"腾讯分分彩 · 五星 · 基本走势"_qs, image.rect());
        p.end();
        out.resize(0);
        out.seek(0);
        image.save(&out, "PNG");
        out.flush();
        bytes = out.size();
    }
    state.counters["KiB"] = double(bytes) / 1024.0;
}

// Cells, statistics and the painted columns of a 300-row page of the widest view, for the rows an
// 800-px viewport shows (argument 0) or for the whole page (argument 1), grid built included.
void BM_ChartBuildPaint300_Widest(benchmark::State& state) {
    // Argument 0 covers an 800-px band and 1 the whole page, as registered below.
    const bool wholePage = state.range(0) != 0;
    QString name;
    const ChartViewConfig config = widestView(&name);
    const QList<DrawRecord> draws = makeDraws(300);
    // The whole page is 300 rows of ChartGridModel::rowHeight.
    const int height = wholePage ? 300 * ChartGridModel::rowHeight : kViewportHeight;
    qint64 cells = 0;
    // The canvas exists before the page is built, as a window's backing store does.
    QImage image(int(std::ceil(config.totalWidth())), height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The grid is rebuilt in every iteration, so building cells and statistics is timed with
        // the painting.
        LotteryChartGrid grid(config, draws);
        QPainter p(&image);
        // Only the body is painted, clipped to the chosen height, so argument 0 paints just the
        // rows an 800-px viewport holds.
        grid.paintBody(p, QRect(0, 0, grid.chartWidth(), height));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        // The count is reset each pass and summed over every column and row, so it reflects a
        // single build.
        cells = 0;
        for (const ChartCellGrid& column : grid.data().cells)
            for (const ChartCellRow& row : column)
                cells += row.size();
    }
    // Each cell is one record plus, for an unshared label, its text.
    state.counters["cells"] = double(cells);
    // Worked example: 10000 cells with a 32-byte ChartCell give 10000 × 64 / 1024 = 625 KiB.
    state.counters["cellKiB"] = double(cells) * double(sizeof(ChartCell) + 32) / 1024.0;
    state.SetLabel(QString(name + (wholePage ? u", whole page"_qs : u", 800-px viewport"_qs)).toStdString());
}

// The straightforward version: one label widget per cell, the rows of the same band rendered.
void BM_ChartBuildPaint300_Widest_Reference(benchmark::State& state) {
    const bool wholePage = state.range(0) != 0;
    QString name;
    const ChartViewConfig config = widestView(&name);
    const QList<DrawRecord> draws = makeDraws(300);
    const int height = wholePage ? 300 * ChartGridModel::rowHeight : kViewportHeight;
    for (auto _ : state) {
        const ChartGridData data = ChartGridModel::build(config, draws);
        // The canvas owns every label and is destroyed at the end of each iteration, so creating
        // and destroying the widgets are both timed.
        QWidget canvas;
        // The canvas always spans all 300 rows, so every label is created even when only the
        // viewport band is rendered.
        canvas.resize(int(config.totalWidth()), 300 * ChartGridModel::rowHeight);
        double x = 0;
        for (qsizetype c = 0; c < config.columns.size(); ++c) {
            const QList<double> widths = config.columns[c].widths();
            for (int r = 0; r < 300; ++r) {
                double cx = x;
                for (qsizetype j = 0; j < widths.size(); ++j) {
                    const ChartCell& cell = data.cells[c][r][j];
                    auto* label = new QLabel(cell.text, &canvas);
                    label->setAlignment(Qt::AlignCenter);
                    label->setGeometry(int(cx), r * ChartGridModel::rowHeight, int(widths[j]), ChartGridModel::rowHeight);
                    // Hit cells get the column's ball colour as a filled background; the others
                    // keep the default palette.
                    if (cell.isHit()) {
                        label->setAutoFillBackground(true);
                        QPalette pal = label->palette();
                        pal.setColor(QPalette::Window, QColor::fromRgba(config.columns[c].ballColor));
                        label->setPalette(pal);
                    }
                    cx += widths[j];
                }
            }
            // The next column starts after the full width of this one, matching the layout the
            // engine paints.
            x += config.columns[c].totalWidth();
        }
        QImage image(canvas.width(), height, QImage::Format_ARGB32_Premultiplied);
        // Rendering is limited to the band's height, as the engine's paintBody is.
        canvas.render(&image, QPoint(), QRegion(0, 0, canvas.width(), height));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QString(name + (wholePage ? u", whole page"_qs : u", 800-px viewport"_qs)).toStdString());
}

// 100000 entries: nine in ten five-digit numbers and, as pasted pools have them, longer ones.
QSet<QString> fullPool() {
    QSet<QString> pool;
    pool.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        pool << (i % 10 == 7 ? QString::number(100000 + i)
                             : QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
    return pool;
}

// Straightforward run: split the code, join the picked digits as text, look it up.
VerifyResult referenceVerify(const QList<DrawRecord>& draws, const QSet<QString>& pool,
                             const QList<int>& positions) {
    VerifyResult r;
    bool previousHit = false;
    qint64 run = 0;
    for (const DrawRecord& draw : draws) {
        // Comma-separated codes split on commas; any other code splits on runs of whitespace.
        const QStringList parts = draw.code.contains(u',')
                                      ? draw.code.split(u',')
                                      : draw.code.split(QRegularExpression(u"\\s+"_qs), Qt::SkipEmptyParts);
        QList<int> digits;
        bool ok = !draw.code.isEmpty();
        for (const QString& p : parts) {
            bool good = false;
            digits << p.trimmed().toInt(&good);
            ok = ok && good;
        }
        // A skipped draw adds no period, and previousHit and run carry across it, so streaks run
        // over skipped draws.
        if (!ok || digits.size() < 5)
            continue;
        QString key;
        for (int p : positions)
            key += QString::number(digits[p]);
        const bool hit = pool.contains(key);
        r.periods << PeriodVerifyResult{draw.issue, hit};
        // The same outcome as the previous counted draw extends the streak, and a change starts it
        // at 1; the first draw always starts at 1.
        run = hit == previousHit ? run + 1 : 1;
        if (hit) {
            ++r.hitPeriods;
            r.maxHitStreak = std::max(r.maxHitStreak, run);
        } else {
            ++r.missPeriods;
            r.maxMissStreak = std::max(r.maxMissStreak, run);
        }
        previousHit = hit;
    }
    // Current omission counts the misses at the end of the history, back to the last hit.
    for (auto it = r.periods.crbegin(); it != r.periods.crend() && !it->hit; ++it)
        ++r.currentOmission;
    r.totalPeriods = r.hitPeriods + r.missPeriods;
    // With no readable draws the accuracy is 0, avoiding a division by zero.
    r.accuracy = r.totalPeriods ? double(r.hitPeriods) / double(r.totalPeriods) : 0.0;
    return r;
}

// Every fifth draw is unreadable or short, so that skips and misses take part too.
QList<DrawRecord> verifyDraws() {
    QList<DrawRecord> draws = makeDraws(5000);
    // Indices 0, 10, 20 and so on get "1 2 3 4 5", which the whitespace split reads as key
    // "12345". That key is in the pool, since 12345 % 10 is 5. Indices 5, 15 and so on get four
    // numbers and are skipped.
    for (qsizetype i = 0; i < draws.size(); i += 5)
        draws[i].code = i % 10 ? u"1,2,3,4"_qs : u"1 2 3 4 5"_qs;
    return draws;
}

void BM_VerifyPool_100k_5000(benchmark::State& state) {
    const QSet<QString> pool = fullPool();
    const QList<DrawRecord> draws = verifyDraws();
    for (auto _ : state) {
        // Positions 0 to 4 take all five digits in order, so each key is the whole draw.
        VerifyResult r = VerifyEngine::run(draws, VerifyMode::direct, pool, {0, 1, 2, 3, 4});
        benchmark::DoNotOptimize(r);
    }
}

void BM_VerifyPool_100k_5000_Reference(benchmark::State& state) {
    const QSet<QString> pool = fullPool();
    const QList<DrawRecord> draws = verifyDraws();
    for (auto _ : state) {
        VerifyResult r = referenceVerify(draws, pool, {0, 1, 2, 3, 4});
        benchmark::DoNotOptimize(r);
    }
}

// Both versions must agree before their times mean anything.
bool sameResults() {
    QString name;
    const ChartViewConfig config = widestView(&name);
    const QList<DrawRecord> draws = makeDraws(300);
    // Cells and statistics must both equal the reference's before the verification results are
    // compared.
    const ChartGridData fast = ChartGridModel::build(config, draws);
    const QList<ChartCellGrid> cells = referenceCells(config, draws);
    if (fast.cells != cells || fast.stats != referenceStats(config.columns, cells))
        return false;
    const QSet<QString> pool = fullPool();
    const QList<DrawRecord> history = verifyDraws();
    return VerifyEngine::run(history, VerifyMode::direct, pool, {0, 1, 2, 3, 4}) ==
           referenceVerify(history, pool, {0, 1, 2, 3, 4});
}

} // namespace

// Cell benchmarks report in microseconds, and painting and export benchmarks in milliseconds.
BENCHMARK(BM_ChartCells300_Widest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartCells300_Widest_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartCells300_MostCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartPaint300_Widest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPaint300_Widest_OneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartExportPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartExportPng_Defaults)->Unit(benchmark::kMillisecond);
// Each build-and-paint benchmark runs once for the viewport band and once for the whole page.
BENCHMARK(BM_ChartBuildPaint300_Widest)->ArgName("wholePage")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartBuildPaint300_Widest_Reference)->ArgName("wholePage")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyPool_100k_5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifyPool_100k_5000_Reference)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The callback runs sameResults and writes a message to stderr when the engine and the
    // reference differ.
    return runWidgetBenchmarks(argc, argv, [] {
        if (sameResults())
            return true;
        std::fputs("bench_charts: the reference and the engine disagree\n", stderr);
        return false;
    });
}
