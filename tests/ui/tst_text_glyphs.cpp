#include "theme/theme.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

namespace {

// Symbols among the program's own texts: the non-ASCII characters of the string literals in
// src/, apart from CJK ideographs, CJK punctuation and full-width forms, which the CJK font has.
QMap<char32_t, QString> symbolsInSources() {
    QMap<char32_t, QString> out;
    // Plain literal: moc misreads the quotes inside a raw string.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    QDirIterator it(QStringLiteral(ORVANE_SOURCE_DIR "/src"), {u"*.cpp"_qs, u"*.h"_qs}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = literal.globalMatch(text); m.hasNext();) {
            for (char32_t c : m.next().captured(1).toUcs4()) {
                const bool cjk = (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) ||
                                 (c >= 0xFF00 && c <= 0xFFEF);
                if (c >= 0x80 && !cjk && !out.contains(c))
                    out.insert(c, it.fileName());
            }
        }
    }
    return out;
}

// Drawn by the application font or one of its fallbacks: no run falls back to the empty glyph.
bool drawable(char32_t c, const QFont& font) {
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun& run : runs)
        for (quint32 g : run.glyphIndexes())
            if (g == 0 || !run.rawFont().supportsCharacter(c))
                return false;
    return true;
}

} // namespace

class TestTextGlyphs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::apply(*qApp); }

    void everySymbolOfTheTextsIsDrawn() {
        const auto symbols = symbolsInSources();
        QVERIFY(symbols.contains(U'·')); // the scan finds what it looks for
        QStringList missing;
        for (auto it = symbols.cbegin(); it != symbols.cend(); ++it)
            if (!drawable(it.key(), QApplication::font()))
                missing << u"U+%1 in %2"_qs.arg(uint(it.key()), 4, 16, QLatin1Char('0')).arg(it.value());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", "_qs)));
    }

    // The check itself: a character no font on the machine has is caught.
    void anUndrawableSymbolIsCaught() { QVERIFY(!drawable(U'\U0001F4A1', QApplication::font())); }
};

QTEST_MAIN(TestTextGlyphs)
#include "tst_text_glyphs.moc"
