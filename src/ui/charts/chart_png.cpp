#include "charts/chart_png.h"

#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <isa-l/igzip_lib.h>
#include <mutex>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

constexpr qsizetype kMostQueued = 1; // bands waiting per half: each one is fresh memory to fault in
constexpr qsizetype kChunkBytes = 1 << 20;
constexpr qsizetype kLeastRoom = 256 << 10; // free output space before each call to the compressor

void putBigEndian(uchar* to, quint32 v) {
    to[0] = uchar(v >> 24);
    to[1] = uchar(v >> 16);
    to[2] = uchar(v >> 8);
    to[3] = uchar(v);
}

// Length, type, data and checksum, the data written from where it lies.
bool writeChunk(QIODevice* device, const char* type, const char* data, qsizetype size) {
    uchar head[8];
    putBigEndian(head, quint32(size));
    memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(size));
    uchar tail[4];
    putBigEndian(tail, quint32(crc));
    return device->write(reinterpret_cast<const char*>(head), 8) == 8 && (size == 0 || device->write(data, size) == size) &&
           device->write(reinterpret_cast<const char*>(tail), 4) == 4;
}

bool writeIdat(QIODevice* device, const QByteArray& data) {
    for (qsizetype at = 0; at < data.size(); at += kChunkBytes)
        if (!writeChunk(device, "IDAT", data.constData() + at, std::min(kChunkBytes, data.size() - at)))
            return false;
    return true;
}

} // namespace

namespace ChartPng {

// One half of the page: its rows filtered and deflated on a thread of their own.
struct Writer::Half {
    Half(Writer& owner, int width, bool last)
        : owner(owner), width(width), last(last), levelBuffer(ISAL_DEF_LVL1_DEFAULT) {
        isal_deflate_init(&z);
        z.level = 1;
        z.level_buf = levelBuffer.data();
        z.level_buf_size = uint32_t(levelBuffer.size());
        z.gzip_flag = IGZIP_DEFLATE; // raw: the halves are joined
        out.resize(4 << 20);
        thread = std::thread([this] { run(); });
    }
    ~Half() { finish(); }

    void push(QImage band, int rows) {
        std::unique_lock lock(mutex);
        roomy.wait(lock, [this] { return queue.size() < kMostQueued; });
        queue.push_back({std::move(band), rows});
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
        const qsizetype rowBytes = 1 + 3 * qsizetype(width);
        QByteArray filtered; // a band's rows, filtered: compressed in one call
        QByteArray previous(4 * qsizetype(width), Qt::Uninitialized); // the half's last row so far
        bool first = true;
        for (;;) {
            std::pair<QImage, int> next;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [this] { return done || !queue.empty(); });
                if (queue.empty())
                    break;
                next = std::move(queue.front());
                queue.pop_front();
            }
            roomy.notify_one();
            const auto& [band, rows] = next;
            if (filtered.size() < rows * rowBytes)
                filtered.resize(rows * rowBytes);
            for (int y = 0; y < rows; ++y) {
                const uchar* px = band.constScanLine(y);
                auto* f = reinterpret_cast<uchar*>(filtered.data()) + y * rowBytes;
                uchar* d = f + 1;
                // RGB32 is B, G, R, unused in memory here; PNG wants R, G, B.
                if (first) {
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
                    first = false;
                } else {
                    // Chart rows repeat down a cell: each pixel minus the one above (filter 2)
                    // is mostly zeros.
                    f[0] = 2;
                    const uchar* up = y > 0 ? band.constScanLine(y - 1) : reinterpret_cast<const uchar*>(previous.constData());
                    for (int x = 0; x < width; ++x, px += 4, up += 4, d += 3) {
                        d[0] = uchar(px[2] - up[2]);
                        d[1] = uchar(px[1] - up[1]);
                        d[2] = uchar(px[0] - up[0]);
                    }
                }
            }
            const auto* f = reinterpret_cast<const uchar*>(filtered.constData());
            adler = isal_adler32(adler, f, uint64_t(rows * rowBytes));
            length += rows * rowBytes;
            deflateSome(f, rows * rowBytes, false);
            memcpy(previous.data(), band.constScanLine(rows - 1), size_t(previous.size()));
            owner.giveBack(std::move(next.first));
        }
        deflateSome(nullptr, 0, true);
        out.truncate(written);
    }

    // The upper half ends on a byte boundary without closing the stream; the lower one closes it.
    void deflateSome(const uchar* data, qsizetype size, bool end) {
        if (!ok)
            return;
        z.next_in = const_cast<uint8_t*>(data);
        z.avail_in = uint32_t(size);
        z.flush = end ? SYNC_FLUSH : NO_FLUSH;
        z.end_of_stream = end && last;
        for (;;) {
            if (out.size() - written < kLeastRoom)
                out.resize(2 * out.size());
            z.next_out = reinterpret_cast<uint8_t*>(out.data() + written);
            z.avail_out = uint32_t(std::min<qsizetype>(out.size() - written, 1 << 30));
            const uint32_t room = z.avail_out;
            if (isal_deflate(&z) != COMP_OK) {
                ok = false;
                return;
            }
            written += room - z.avail_out;
            // Room left over means all that was given has been compressed (and flushed, when asked).
            if (z.avail_in == 0 && z.avail_out > 0 && (!z.end_of_stream || z.internal_state.state == ZSTATE_END))
                return;
        }
    }

    Writer& owner;
    const int width;
    const bool last;
    int nextRow = 0; // the row it takes next, counted on the page
    std::vector<uint8_t> levelBuffer;
    isal_zstream z{};
    bool ok = true;
    QByteArray out;
    qsizetype written = 0;
    uint32_t adler = 1; // Adler-32 of nothing
    qint64 length = 0;

    std::mutex mutex;
    std::condition_variable ready, roomy;
    std::deque<std::pair<QImage, int>> queue;
    bool done = false;
    std::thread thread;
};

Writer::Writer(QSize size) : _size(size), _split(size.height() / 2) {
    _halves[0] = std::make_unique<Half>(*this, size.width(), false);
    _halves[1] = std::make_unique<Half>(*this, size.width(), true);
    _halves[1]->nextRow = _split;
}

Writer::~Writer() {
    // The halves give their bands back to this writer: they stop first.
    for (auto& half : _halves)
        half.reset();
}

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

QImage Writer::band(int rows) {
    {
        std::lock_guard lock(_spareMutex);
        while (!_spare.empty()) {
            QImage image = std::move(_spare.back());
            _spare.pop_back();
            if (image.height() >= rows)
                return image;
        }
    }
    return QImage(_size.width(), std::max(1, rows), QImage::Format_RGB32);
}

void Writer::giveBack(QImage band) {
    std::lock_guard lock(_spareMutex);
    _spare.push_back(std::move(band));
}

void Writer::addRows(QImage band, int top, int rows) {
    rows = std::min(rows, band.height());
    Half& half = *_halves[top < _split ? 0 : 1];
    const int end = top < _split ? _split : _size.height();
    // Each half takes its rows in order and never across the middle.
    if (band.format() != QImage::Format_RGB32 || band.width() != _size.width() || rows <= 0 || top != half.nextRow ||
        top + rows > end) {
        _misfed = true;
        return;
    }
    half.nextRow += rows;
    half.push(std::move(band), rows);
}

bool Writer::finish(QIODevice* device) {
    for (auto& half : _halves)
        half->finish();
    const Half& a = *_halves[0];
    const Half& b = *_halves[1];
    if (_size.isEmpty() || _misfed || a.nextRow != _split || b.nextRow != _size.height() || !a.ok || !b.ok || !device)
        return false;

    uchar ihdr[13];
    putBigEndian(ihdr, quint32(_size.width()));
    putBigEndian(ihdr + 4, quint32(_size.height()));
    memcpy(ihdr + 8, "\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filters, no interlace
    if (device->write("\x89PNG\r\n\x1a\n", 8) != 8 || !writeChunk(device, "IHDR", reinterpret_cast<const char*>(ihdr), 13))
        return false;

    // One zlib stream over consecutive IDAT chunks: header, the two deflated halves, the checksum
    // of all the filtered rows.
    uchar check[4];
    putBigEndian(check, quint32(adler32_combine(a.adler, b.adler, z_off_t(b.length))));
    return writeChunk(device, "IDAT", "\x78\x01", 2) && writeIdat(device, a.out) && writeIdat(device, b.out) &&
           writeChunk(device, "IDAT", reinterpret_cast<const char*>(check), 4) && writeChunk(device, "IEND", nullptr, 0);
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
