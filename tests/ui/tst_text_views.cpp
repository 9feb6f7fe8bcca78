// The long-text views: the plan text view that lays out only what it shows, and the pool box
// that holds many lines per paragraph.
#include "components/text_line_view.h"
#include "platform/clipboard.h"
#include "pool/pool_widgets.h"
#include "wheel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

namespace {

QString numberedLines(int n, const QString& breakText = QStringLiteral("\n")) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    return lines.join(breakText);
}

// The first pixel row from the top, at or below `from`, with dark ink in it.
int inkRow(const QImage& img, int from) {
    for (int y = from; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                return y;
    return -1;
}

} // namespace

class TestTextViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineViewSelectsAndCopiesAcrossLines() {
        TextLineView view;
        view.resize(400, 300);
        view.setMargin(12);
        view.show();
        const QString text = QStringLiteral("计划 0901-0910期 定位胆\n第二行 22\n\n末行");
        view.setText(text);
        QCOMPARE(view.lineCount(), 4);

        // From the start of the first line down to beyond the end of the second.
        const int row = view.fontMetrics().height();
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(13, 12 + row / 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(395, 12 + row + row / 2), view.viewport()->mapToGlobal(QPointF(395, 12 + row + row / 2)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(395, 12 + row + row / 2));
        QCOMPARE(view.selectedText(), QStringLiteral("计划 0901-0910期 定位胆\n第二行 22"));

        Clipboard::setText(QString());
        QTest::keySequence(&view, QKeySequence::SelectAll);
        QTest::keySequence(&view, QKeySequence::Copy);
        QCOMPARE(Clipboard::text(), text);
    }

    // A screen reader reads the whole text, not only the lines laid out, follows and sets the
    // selection, and finds the characters on screen.
    void lineViewSpeaksToScreenReaders() {
        TextLineView view;
        view.resize(300, 120);
        view.setAccessibleName(QStringLiteral("文本计划"));
        const QString text = numberedLines(500);
        view.setText(text);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::EditableText);
        QVERIFY(a->state().readOnly && a->state().multiLine);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("文本计划"));
        QCOMPARE(a->text(QAccessible::Value), text);
        QAccessibleTextInterface* t = a->textInterface();
        QVERIFY(t);
        QCOMPARE(t->characterCount(), text.size());
        QCOMPARE(t->text(6 * 499, 6 * 499 + 5), QStringLiteral("00499")); // far below the screen

        QCOMPARE(t->selectionCount(), 0);
        t->setSelection(0, 6, 11);
        QCOMPARE(view.selectedText(), QStringLiteral("00001"));
        int start = -1, end = -1;
        t->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(6, 11));
        view.selectAll();
        t->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, int(text.size())));
        t->removeSelection(0);
        QCOMPARE(t->selectionCount(), 0);

        // A shown character is found where it is drawn; one below the view is not on screen
        // until it is scrolled to.
        const QRect second = t->characterRect(6);
        QVERIFY(second.isValid());
        QCOMPARE(t->offsetAtPoint(second.center()), 6);
        QVERIFY(!t->characterRect(6 * 400).isValid());
        t->scrollToSubstring(6 * 400, 6 * 400 + 5);
        QCOMPARE(view.firstShownLine(), 400);
        const QRect far = t->characterRect(6 * 400 + 2);
        QVERIFY(far.isValid());
        QCOMPARE(t->offsetAtPoint(far.center()), 6 * 400 + 2);
        // On the screen where it is drawn: the first shown line starts at the margin.
        const QPoint origin = view.viewport()->mapToGlobal(QPoint(4, 0));
        QVERIFY(qAbs(t->characterRect(6 * 400).left() - origin.x()) <= 1);
        QCOMPARE(t->characterRect(6 * 400).top(), origin.y());

        // Words and lines are read from the line that holds them.
        int s = -1, e = -1;
        QCOMPARE(t->textAtOffset(6 * 400 + 2, QAccessible::WordBoundary, &s, &e), QStringLiteral("00400"));
        QCOMPARE(std::pair(s, e), std::pair(6 * 400, 6 * 400 + 5));
        QCOMPARE(t->textAtOffset(6 * 400 + 2, QAccessible::LineBoundary, &s, &e), QStringLiteral("00400\n"));
        QCOMPARE(t->textAfterOffset(6 * 400 + 2, QAccessible::LineBoundary, &s, &e), QStringLiteral("00401\n"));
        QCOMPARE(t->textBeforeOffset(6 * 400, QAccessible::CharBoundary, &s, &e), QStringLiteral("\n"));
        QCOMPARE(t->textAtOffset(int(text.size()), QAccessible::WordBoundary, &s, &e), QStringLiteral("00499"));
    }

    // Nothing is found below the last line.
    void lineViewFindsNoCharacterBelowTheText() {
        TextLineView view;
        view.resize(300, 200);
        view.setText(QStringLiteral("00000\n00001\n00002"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(&view)->textInterface();
        QCOMPARE(t->offsetAtPoint(view.viewport()->mapToGlobal(QPoint(20, 190))), -1);
        QCOMPARE(t->offsetAtPoint(t->characterRect(13).center()), 13);
    }

    void lineViewRowsAreTheLineHeightApart() {
        TextLineView view;
        view.resize(200, 200);
        view.setMargin(0);
        view.setLineHeightPercent(150);
        view.setText(QStringLiteral("█\n█"));
        view.show();
        QImage img(view.viewport()->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        view.viewport()->render(&img);
        const int first = inkRow(img, 0);
        QVERIFY(first >= 0);
        int gap = first;
        while (gap < img.height() && inkRow(img, gap) == gap) // to the end of the first glyph
            ++gap;
        const int second = inkRow(img, gap);
        QVERIFY(second > first);
        QVERIFY2(qAbs((second - first) - QFontMetricsF(view.font()).height() * 1.5) <= 1.0,
                 qPrintable(QString::number(second - first)));
    }

    void lineViewWheelKeysAndNewTextKeepThePlace() {
        TextLineView view;
        view.resize(300, 200);
        view.show();
        view.setText(numberedLines(1000));
        QCOMPARE(view.firstShownLine(), 0);
        wheelOver(view.viewport(), -120);
        QCOMPARE(view.firstShownLine(), QApplication::wheelScrollLines());

        // A rewritten text (a new draw) keeps the reader where they were.
        view.setText(numberedLines(1200));
        QCOMPARE(view.firstShownLine(), QApplication::wheelScrollLines());

        // End shows the last line, and no page of blank below it.
        QTest::keyClick(&view, Qt::Key_End);
        const int shownRows = 1200 - view.firstShownLine();
        const double fitting = view.viewport()->height() / QFontMetricsF(view.font()).height();
        QVERIFY2(shownRows >= fitting - 1.5 && shownRows <= fitting, qPrintable(QString::number(shownRows)));
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.firstShownLine(), 0);
    }

    void poolBoxHoldsLinesInFewParagraphs_data() {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("LF") << QStringLiteral("\n");
        QTest::newRow("CRLF") << QStringLiteral("\r\n");
    }
    void poolBoxHoldsLinesInFewParagraphs() {
        QFETCH(QString, lineBreak);
        PoolEdit* box = PoolUi::poolField(QStringLiteral("pool"), QStringLiteral("号码"), nullptr);
        box->resize(300, 200);
        box->show();
        QGuiApplication::clipboard()->setText(numberedLines(250, lineBreak));
        box->paste();
        QCOMPARE(box->toPlainText(), numberedLines(250)); // read back with plain line breaks
        QCOMPARE(box->document()->blockCount(), 3);
        // The scroll bar spans every line at once, not one line per paragraph.
        QVERIFY2(box->verticalScrollBar()->maximum() >= 250 - 20, qPrintable(QString::number(box->verticalScrollBar()->maximum())));

        Clipboard::setText(QString());
        box->selectAll();
        box->copy();
        QCOMPARE(Clipboard::text(), numberedLines(250));

        box->setPoolText(QStringLiteral("01\n02"));
        QCOMPARE(box->toPlainText(), QStringLiteral("01\n02"));
        delete box;
    }
};

QTEST_MAIN(TestTextViews)
#include "tst_text_views.moc"
