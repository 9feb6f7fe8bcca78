#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <memory>
#include <mutex>
#include <vector>

class QIODevice;

// PNG for a chart page of 20 million pixels, written while the page is painted band by band:
// the page never exists whole. Each row is stored as its difference to the row above (chart
// rows repeat down a cell, so that is mostly zeros) and deflated by ISA-L's igzip at level 1,
// about ten times faster than zlib's fastest level at the same size; the upper and lower half of
// the page are compressed on two threads as two pieces of one deflate stream.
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
    // An image of the page's width and at least `rows` rows to paint a band into: one given
    // before and compressed already when there is one, so a page's export touches little memory.
    QImage band(int rows);
    // Rows [top, top + rows) of the page, from the top of `band` (Format_RGB32), which the
    // writer keeps until they are compressed: paint the next band into a new band(). Each half
    // of the page must come in order, as bands() lists them.
    void addRows(QImage band, int top, int rows);
    // Waits for the compression and writes the file; false when the rows were not all given or
    // writing failed.
    bool finish(QIODevice* device);

private:
    struct Half;
    void giveBack(QImage band);

    QSize _size;
    int _split;
    bool _misfed = false;
    std::mutex _spareMutex;
    std::vector<QImage> _spare; // bands compressed, to paint again
    std::unique_ptr<Half> _halves[2];
};

// A whole image at once, for callers that have it.
bool write(const QImage& image, QIODevice* device);

} // namespace ChartPng
