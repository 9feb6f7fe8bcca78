#include "filters/filter_result_view.h"

#include <QFontDatabase>
#include <QMimeData>

FilterResultView::FilterResultView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("resultView"));
    setAccessibleName(QStringLiteral("号码生成区"));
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

void FilterResultView::setResult(const FilterResult& result) {
    _result = result;
    _perLine = fittingPerLine();
    fill();
}

int FilterResultView::fittingPerLine() const {
    const int charWidth = qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const int usable = viewport()->width() - 2 * int(document()->documentMargin()) - 2;
    return qMax(1, (usable + charWidth) / (charWidth * (_result.size() + 1)));
}

void FilterResultView::fill() {
    constexpr int kPerBlock = 120;
    setPlainText(_result.joinedLines(_perLine * ((kPerBlock + _perLine - 1) / _perLine)));
}

void FilterResultView::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const int perLine = fittingPerLine();
    if (perLine != _perLine && !_result.isEmpty()) {
        _perLine = perLine;
        fill();
    }
}

QMimeData* FilterResultView::createMimeDataFromSelection() const {
    QString text = textCursor().selectedText(); // paragraphs end in U+2029 here
    text.replace(QChar::ParagraphSeparator, u' ');
    text.replace(QChar::LineSeparator, u' ');
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}
