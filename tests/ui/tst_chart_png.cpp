// The chart's PNG writer: what it writes reads back as the image, pixel for pixel.
#include "charts/chart_png.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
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
        // zlib's own reading checks the stream's checksum, which an image reader may let pass.
        const qsizetype rowBytes = 1 + 3 * qsizetype(size.width());
        const qsizetype want = rowBytes * size.height();
        QByteArray sized(4, Qt::Uninitialized);
        qToBigEndian(quint32(want), sized.data());
        QCOMPARE(qUncompress(sized + idatStream(file.data())).size(), want);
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
