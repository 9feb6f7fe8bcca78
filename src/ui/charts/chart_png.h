#pragma once
#include <QByteArray>
#include <QList>
#include <QSize>
#include <memory>

class QImage;
class QIODevice;

// PNG for a chart page of 20 million pixels, written while the page is painted band by band:
// the page never exists whole. Each row is stored as its difference to the row above (chart
// rows repeat down a cell, so that is mostly zeros) and deflated at the fastest level; the
// upper and lower half of the page are compressed on two threads as two pieces of one deflate
// stream. Several times faster than the general image writer, at about the same size.
namespace ChartPng {

class Writer {
public:
    explicit Writer(QSize size);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Bands of the page as (top, rows) in the order to give them: the two halves alternately,
    // so both compress while the rest is still being painted.
    QList<std::pair<int, int>> bands(int rowsPerBand) const;
    // Rows [top, top + rows) of the page, from the top of `band` (Format_RGB32). Each half of
    // the page must come in order, as bands() lists them.
    void addRows(const QImage& band, int top, int rows);
    // Waits for the compression and writes the file; false when the rows were not all given or
    // writing failed.
    bool finish(QIODevice* device);

private:
    struct Half;
    QSize _size;
    int _split;
    bool _misfed = false;
    std::unique_ptr<Half> _halves[2];
};

// A whole image at once, for callers that have it.
bool write(const QImage& image, QIODevice* device);

} // namespace ChartPng
