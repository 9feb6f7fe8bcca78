// The chart's PNG writer: what it writes reads back as the image, pixel for pixel.
#include "charts/chart_png.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QtEndian>

namespace {

QImage noise(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            // Flat runs and noise, as a chart has both.
            image.setPixel(x, y, (x / 7 + y / 5) % 3 ? qRgb(229, 236, 230) : random.generate() | 0xff000000u);
    return image;
}

// The zlib stream the IDAT chunks carry, joined.
QByteArray idatStream(const QByteArray& png) {
    QByteArray stream;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const uchar*>(png.constData() + at);
        const qsizetype length = qsizetype(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        if (png.mid(at + 4, 4) == "IDAT")
            stream += png.mid(at + 8, length);
        at += 12 + length;
    }
    return stream;
}

// The size of the filtered rows as zlib's own reader inflates them, which checks the stream's
// checksum that an image reader may let pass; -1 when it refuses.
qsizetype inflatedSize(const QByteArray& png, QSize size) {
    const qsizetype want = (1 + 3 * qsizetype(size.width())) * size.height();
    QByteArray sized(4, Qt::Uninitialized);
    qToBigEndian(quint32(want), sized.data());
    const QByteArray rows = qUncompress(sized + idatStream(png));
    return rows.isEmpty() ? -1 : rows.size();
}

} // namespace

class TestChartPng : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsBackAsWritten_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("one pixel") << QSize(1, 1);
        QTest::newRow("one row") << QSize(9, 1);
        QTest::newRow("halves of one row and two") << QSize(5, 3);
        QTest::newRow("tall") << QSize(17, 300);
        QTest::newRow("wide") << QSize(2404, 31);
    }
    void readsBackAsWritten() {
        QFETCH(QSize, size);
        const QImage image = noise(size, quint32(size.width() * 1000 + size.height()));
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QVERIFY(ChartPng::write(image, &file));
        QImage back;
        QVERIFY(back.loadFromData(file.data(), "PNG"));
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
        QCOMPARE(inflatedSize(file.data(), size), (1 + 3 * qsizetype(size.width())) * size.height());
    }

    // The way the chart page writes: many bands painted into the few buffers the writer hands
    // back, rows filtered against the band above. Noise does not compress, so each half's output
    // outgrows its first buffer and spans many chunks.
    void bandsReadBackAsWritten() {
        QImage image(1600, 1800, QImage::Format_RGB32);
        QRandomGenerator random(11);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            random.fillRange(line, image.width());
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xff000000u;
        }
        ChartPng::Writer writer(image.size());
        // A buffer handed back still holds a band given before: its first row tells.
        const auto rowKey = [&](const QImage& band) {
            return qHash(QByteArrayView(band.constScanLine(0), image.bytesPerLine()));
        };
        QSet<size_t> given;
        int fresh = 0;
        const auto bands = writer.bands(7);
        for (const auto& [top, rows] : bands) {
            QImage band = writer.band(7);
            fresh += !given.contains(rowKey(band));
            for (int y = 0; y < rows; ++y)
                memcpy(band.scanLine(y), image.constScanLine(top + y), size_t(image.bytesPerLine()));
            given.insert(rowKey(band));
            writer.addRows(std::move(band), top, rows);
        }
        QVERIFY2(fresh <= 5, qPrintable(QString::number(fresh))); // one painted, per half one waiting and one compressing
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QVERIFY(writer.finish(&file));
        QVERIFY(file.size() > 8 << 20);
        QImage back;
        QVERIFY(back.loadFromData(file.data(), "PNG"));
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
        QCOMPARE(inflatedSize(file.data(), image.size()), (1 + 3 * qsizetype(image.width())) * image.height());
    }

    void emptyPageIsRefused() {
        ChartPng::Writer writer(QSize(10, 0));
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QVERIFY(!writer.finish(&file));
    }

    // Bands out of order would scramble the rows: the writer refuses rather than write that.
    void bandsOutOfOrderAreRefused() {
        const QImage image = noise(QSize(8, 40), 7);
        ChartPng::Writer writer(image.size());
        const auto bands = writer.bands(10);
        QCOMPARE(bands.first(), (std::pair{0, 10}));
        QCOMPARE(bands.at(1), (std::pair{20, 10})); // the lower half starts at once
        writer.addRows(image.copy(0, 10, 8, 10), 10, 10);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QVERIFY(!writer.finish(&file));
        QCOMPARE(file.size(), 0);
    }
};

QTEST_MAIN(TestChartPng)
#include "tst_chart_png.moc"
