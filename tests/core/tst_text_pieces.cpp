/*
 * Table-driven Qt tests for TextPieces. They require split to cut text at each separator of the
 * chosen set, merge runs of separators, drop empty pieces and leave pieces unchanged. They require
 * isAsciiDigits to accept only the ten ASCII digits. Each _data slot builds rows that the slot of
 * the same name fetches by column, so column names and types must agree between each pair.
 */
#include "util/text_pieces.h"

#include <QTest>

using namespace Qt::StringLiterals;
using TextPieces::Separators;

// One reader for every pasted number list; screens differ only in the separators they name.
class TestTextPieces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("set");
        QTest::addColumn<QStringList>("pieces");
        // The separator sets travel through the table as ints and are cast back to Separators in
        // split.
        const int lists = int(Separators::Lists), pool = int(Separators::Pool);
        QTest::newRow("empty") << QString() << lists << QStringList{};
        QTest::newRow("only separators") << u" ,\n；、 "_s << lists << QStringList{};
        // Besides ASCII space, comma, semicolon, tab and line break, this row uses the full-width
        // comma, the full-width semicolon, the ideographic comma and the ideographic space U+3000.
        QTest::newRow("every list separator") << u"01 02,03;04、05，06；07\t08\n09\u300010"_s << lists
                                              << QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s,
                                                             u"06"_s, u"07"_s, u"08"_s, u"09"_s, u"10"_s};
        QTest::newRow("runs of separators are one") << u"  12 ,, 34  "_s << lists << QStringList{u"12"_s, u"34"_s};
        // The pool box names spaces, line breaks and commas only: a semicolon stays in the piece.
        QTest::newRow("pool keeps ; and 、") << u"12;34、56，78 90"_s << pool
                                            << QStringList{u"12;34、56"_s, u"78"_s, u"90"_s};
        // split does no digit check, so letters, leading zeros and full-width digits all survive;
        // rejecting such pieces is left to isAsciiDigits.
        QTest::newRow("pieces are kept as written") << u"1a 012 ８"_s << lists
                                                    << QStringList{u"1a"_s, u"012"_s, u"８"_s};
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(int, set);
        QFETCH(QStringList, pieces);
        QCOMPARE(TextPieces::split(text, Separators(set)), pieces);
    }

    void asciiDigits_data() {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<bool>("digits");
        QTest::newRow("digits") << u"0123456789"_s << true;
        QTest::newRow("full-width") << u"１２"_s << false;
        QTest::newRow("Arabic-Indic") << u"\u0661\u0662"_s << false;
        QTest::newRow("sign") << u"-1"_s << false;
    }
    void asciiDigits() {
        QFETCH(QString, piece);
        QFETCH(bool, digits);
        QCOMPARE(TextPieces::isAsciiDigits(piece), digits);
    }
};

QTEST_GUILESS_MAIN(TestTextPieces)
#include "tst_text_pieces.moc"
