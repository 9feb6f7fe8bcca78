/*
 * Lays out numbers of one width as space-separated text in a read-only monospace editor. The count
 * per line follows the viewport width, and the lines are grouped into paragraphs of about 120
 * numbers. A resize refills only when that count changes, and copying turns the line breaks back
 * into spaces.
 */
#include "components/number_grid_view.h"

#include <QFontDatabase>
#include <QMimeData>

NumberGridView::NumberGridView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // a fixed width, so lines never reflow
    setUndoRedoEnabled(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(font().pointSize());
    setFont(mono);
    setFrameShape(QFrame::NoFrame);
}

void NumberGridView::setNumbers(const QStringList& numbers, int width) {
    _numbers = numbers;
    _width = qMax(1, width);
    refill();
}

void NumberGridView::refill() {
    _perLine = fittingPerLine();
    fill();
}

QString NumberGridView::blocksText(int perBlock) const {
    QString s;
    s.reserve(_numbers.size() * (_width + 1));
    for (qsizetype i = 0; i < _numbers.size(); ++i) {
        if (i > 0)
            s += perBlock > 0 && i % perBlock == 0 ? u'\n' : u' ';
        s += _numbers[i];
    }
    return s;
}

int NumberGridView::fittingPerLine() const {
    const int charWidth = qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const int usable = viewport()->width() - 2 * int(document()->documentMargin()) - 2;
    // A number takes width+1 characters with its space, but the last one on a line needs none,
    // hence the added charWidth: usable 300, charWidth 8, width 5 gives 308/48 = 6.
    return qMax(1, (usable + charWidth) / (charWidth * (numberWidth() + 1)));
}

void NumberGridView::fill() {
    constexpr int kPerBlock = 120;
    // Rounds 120 up to a multiple of the line length so each paragraph ends at a line end: 7 per
    // line gives 18 lines, 126 numbers.
    setPlainText(blocksText(_perLine * ((kPerBlock + _perLine - 1) / _perLine)));
}

void NumberGridView::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const int perLine = fittingPerLine();
    if (perLine != _perLine && hasNumbers()) {
        _perLine = perLine;
        fill();
    }
}

QMimeData* NumberGridView::createMimeDataFromSelection() const {
    QString text = textCursor().selectedText(); // paragraphs end in U+2029 here
    text.replace(QChar::ParagraphSeparator, u' ');
    text.replace(QChar::LineSeparator, u' ');
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}
