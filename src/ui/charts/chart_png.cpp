#include "charts/chart_png.h"

#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <zlib.h>

namespace {

constexpr qsizetype kMostQueued = 4; // bands waiting per half: bounded memory however fast the painting
constexpr qsizetype kChunkBytes = 1 << 20;

void appendBigEndian(QByteArray& out, quint32 v) {
    const uchar b[4] = {uchar(v >> 24), uchar(v >> 16), uchar(v >> 8), uchar(v)};
    out.append(reinterpret_cast<const char*>(b), 4);
}

void appendChunk(QByteArray& out, const char* type, const char* data, qsizetype size) {
    appendBigEndian(out, quint32(size));
    const qsizetype at = out.size();
    out.append(type, 4);
    out.append(data, size);
    appendBigEndian(out, quint32(crc32(0, reinterpret_cast<const Bytef*>(out.constData() + at), uInt(size + 4))));
}

} // namespace

namespace ChartPng {

// One half of the page: its rows filtered and deflated on a thread of their own.
struct Writer::Half {
    Half(int width, bool last) : width(width), last(last) {
        z.zalloc = nullptr;
        z.zfree = nullptr;
        z.opaque = nullptr;
        ok = deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; // raw: the halves are joined
        out.reserve(4 << 20);
        thread = std::thread([this] { run(); });
    }
    ~Half() {
        finish();
        deflateEnd(&z);
    }

    void push(QByteArray rows) {
        std::unique_lock lock(mutex);
        roomy.wait(lock, [this] { return queue.size() < kMostQueued; });
        queue.push_back(std::move(rows));
        ready.notify_one();
    }
    void finish() {
        if (!thread.joinable())
            return;
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ready.notify_one();
        thread.join();
    }

    void run() {
        QByteArray filtered(1 + 3 * qsizetype(width), Qt::Uninitialized);
        QByteArray previous; // the row above, as given
        for (;;) {
            QByteArray rows;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [this] { return done || !queue.empty(); });
                if (queue.empty())
                    break;
                rows = std::move(queue.front());
                queue.pop_front();
            }
            roomy.notify_one();
            const qsizetype stride = 4 * qsizetype(width);
            for (qsizetype at = 0; at + stride <= rows.size(); at += stride) {
                // RGB32 is B, G, R, unused in memory here; PNG wants R, G, B, each minus its
                // left neighbour (filter type 1).
                const auto* px = reinterpret_cast<const uchar*>(rows.constData() + at);
                auto* f = reinterpret_cast<uchar*>(filtered.data());
                uchar* d = f + 1;
                if (previous.isEmpty()) {
                    // The half's first row has no row above it here: each pixel minus its left
                    // neighbour (filter 1).
                    f[0] = 1;
                    uchar pr = 0, pg = 0, pb = 0;
                    for (int x = 0; x < width; ++x, px += 4, d += 3) {
                        const uchar r = px[2], g = px[1], b = px[0];
                        d[0] = uchar(r - pr);
                        d[1] = uchar(g - pg);
                        d[2] = uchar(b - pb);
                        pr = r;
                        pg = g;
                        pb = b;
                    }
                    previous.resize(stride);
                } else {
                    // Chart rows repeat down a cell: each pixel minus the one above (filter 2)
                    // is mostly zeros.
                    f[0] = 2;
                    const auto* up = reinterpret_cast<const uchar*>(previous.constData());
                    for (int x = 0; x < width; ++x, px += 4, up += 4, d += 3) {
                        d[0] = uchar(px[2] - up[2]);
                        d[1] = uchar(px[1] - up[1]);
                        d[2] = uchar(px[0] - up[0]);
                    }
                }
                memcpy(previous.data(), rows.constData() + at, size_t(stride));
                adler = adler32(adler, f, uInt(filtered.size()));
                length += filtered.size();
                deflateSome(f, filtered.size(), Z_NO_FLUSH);
            }
        }
        // The upper half ends on a byte boundary without closing the stream; the lower one closes it.
        deflateSome(nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH);
    }

    void deflateSome(const uchar* data, qsizetype size, int flush) {
        if (!ok)
            return;
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(size);
        do {
            uchar buffer[64 * 1024];
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            const int r = deflate(&z, flush);
            if (r == Z_STREAM_ERROR) {
                ok = false;
                return;
            }
            out.append(reinterpret_cast<const char*>(buffer), qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || z.avail_in > 0);
    }

    const int width;
    const bool last;
    int nextRow = 0; // the row it takes next, counted on the page
    z_stream z{};
    bool ok = false;
    QByteArray out;
    uLong adler = adler32(0, nullptr, 0);
    qint64 length = 0;

    std::mutex mutex;
    std::condition_variable ready, roomy;
    std::deque<QByteArray> queue;
    bool done = false;
    std::thread thread;
};

Writer::Writer(QSize size) : _size(size), _split(size.height() / 2) {
    _halves[0] = std::make_unique<Half>(size.width(), false);
    _halves[1] = std::make_unique<Half>(size.width(), true);
    _halves[1]->nextRow = _split;
}

Writer::~Writer() = default;

QList<std::pair<int, int>> Writer::bands(int rowsPerBand) const {
    QList<std::pair<int, int>> upper, lower, out;
    rowsPerBand = std::max(1, rowsPerBand);
    for (int top = 0; top < _split; top += rowsPerBand)
        upper.append({top, std::min(rowsPerBand, _split - top)});
    for (int top = _split; top < _size.height(); top += rowsPerBand)
        lower.append({top, std::min(rowsPerBand, _size.height() - top)});
    for (qsizetype i = 0; i < std::max(upper.size(), lower.size()); ++i) {
        if (i < upper.size())
            out.append(upper[i]);
        if (i < lower.size())
            out.append(lower[i]);
    }
    return out;
}

void Writer::addRows(const QImage& band, int top, int rows) {
    rows = std::min(rows, band.height());
    Half& half = *_halves[top < _split ? 0 : 1];
    const int end = top < _split ? _split : _size.height();
    // Each half takes its rows in order and never across the middle.
    if (band.format() != QImage::Format_RGB32 || band.width() != _size.width() || rows <= 0 || top != half.nextRow ||
        top + rows > end) {
        _misfed = true;
        return;
    }
    const qsizetype stride = 4 * qsizetype(_size.width());
    QByteArray bytes(stride * rows, Qt::Uninitialized);
    for (int y = 0; y < rows; ++y)
        memcpy(bytes.data() + y * stride, band.constScanLine(y), size_t(stride));
    half.nextRow += rows;
    half.push(std::move(bytes));
}

bool Writer::finish(QIODevice* device) {
    for (auto& half : _halves)
        half->finish();
    const Half& a = *_halves[0];
    const Half& b = *_halves[1];
    if (_misfed || a.nextRow != _split || b.nextRow != _size.height() || !a.ok || !b.ok || !device)
        return false;

    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    appendBigEndian(ihdr, quint32(_size.width()));
    appendBigEndian(ihdr, quint32(_size.height()));
    ihdr.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    appendChunk(head, "IHDR", ihdr.constData(), ihdr.size());
    if (device->write(head) != head.size())
        return false;

    // One zlib stream: header, the two deflated halves, the checksum of all the filtered rows.
    QByteArray stream("\x78\x01", 2);
    stream.reserve(2 + a.out.size() + b.out.size() + 4);
    stream += a.out;
    stream += b.out;
    appendBigEndian(stream, quint32(adler32_combine(a.adler, b.adler, z_off_t(b.length))));
    QByteArray chunk;
    for (qsizetype at = 0; at < stream.size(); at += kChunkBytes) {
        chunk.clear();
        appendChunk(chunk, "IDAT", stream.constData() + at, std::min(kChunkBytes, stream.size() - at));
        if (device->write(chunk) != chunk.size())
            return false;
    }
    chunk.clear();
    appendChunk(chunk, "IEND", nullptr, 0);
    return device->write(chunk) == chunk.size();
}

bool write(const QImage& source, QIODevice* device) {
    const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    Writer w(image.size());
    for (const auto& [top, rows] : w.bands(image.height()))
        w.addRows(image.copy(0, top, image.width(), rows), top, rows);
    return w.finish(device);
}

} // namespace ChartPng
