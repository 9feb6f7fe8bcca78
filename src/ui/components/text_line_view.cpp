/*
 * Renders a read-only plain text one screen at a time. _starts records where each line begins and
 * always holds at least the 0 entry; the vertical scroll bar's value is the index of the first
 * shown line, not a pixel offset. Each logical line gets its own wrapped QTextLayout, built on
 * demand by layoutOf() and cached until the width, font, line height, margin or text changes.
 * Painting, hit testing, page steps and the scroll range all walk those layouts from a starting
 * line, summing their heights. Selection is an anchor and cursor pair; each change made here goes
 * through selectionChanged(), which repaints and informs accessibility.
 */
#include "components/text_line_view.h"

#include "platform/clipboard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// When the cache reaches this size, layoutOf() empties it entirely before adding the next layout.
constexpr qsizetype kMostCachedLayouts = 400; // a few screens; the rest is laid out again when shown
} // namespace

// What a screen reader sees: a read-only, multi-line text field over the whole text, not only
// the lines laid out.
class TextLineViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextLineViewAccessible(TextLineView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // Hands out the text interface from this same object, so the view's text, selection and
    // geometry reach the screen reader.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? view()->_text : QAccessibleWidget::text(t);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // At most one selection exists, and only when anchor and cursor differ; the range is given
        // low to high whichever way it was made.
        if (index == 0 && selectionCount() == 1) {
            *start = int(qMin(view()->_anchor, view()->_cursor));
            *end = int(qMax(view()->_anchor, view()->_cursor));
        }
    }
    int selectionCount() const override { return view()->_anchor != view()->_cursor ? 1 : 0; }
    void addSelection(int start, int end) override { view()->setSelection(start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            view()->setSelection(view()->_cursor, view()->_cursor);
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            view()->setSelection(start, end);
    }
    int cursorPosition() const override { return int(view()->_cursor); }
    void setCursorPosition(int position) override { view()->setSelection(position, position); }

    QString text(int start, int end) const override {
        const qsizetype size = view()->_text.size();
        // Clamps both ends into the text: (-5, 3) reads from 0 to 3, and an end before the start
        // gives an empty string.
        const qsizetype from = std::clamp<qsizetype>(start, 0, size);
        return view()->_text.mid(from, std::clamp<qsizetype>(end, from, size) - from);
    }
    int characterCount() const override { return int(view()->_text.size()); }
    QRect characterRect(int offset) const override {
        const QRect r = view()->characterRect(offset);
        return r.isEmpty() ? QRect() : QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint p = view()->viewport()->mapFromGlobal(point);
        // Returns -1 outside the viewport or below the last laid-out line, where no character
        // lies.
        return view()->viewport()->rect().contains(p) && p.y() < view()->textBottom() ? int(view()->offsetAt(p)) : -1;
    }
    // Within the line that holds the offset: the default reads the whole text for each call.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        const TextLineView* v = view();
        const qsizetype size = v->_text.size();
        *start = *end = -1;
        // An offset equal to the size is allowed and treated as the last character; an empty text
        // yields -1 for both ends.
        if (offset < 0 || offset > size || size == 0)
            return {};
        if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = int(size);
            return v->_text;
        }
        const qsizetype at = qMin<qsizetype>(offset, size - 1);
        const qsizetype line = v->lineOf(at);
        const qsizetype from = v->_starts.at(line);
        const QStringView text = v->lineText(line);
        // By default the unit is the whole line including its trailing break, which is what line
        // and paragraph requests return.
        qsizetype a = from, b = line + 1 < v->_starts.size() ? v->_starts.at(line + 1) : size; // with its line break
        if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary && at - from < text.size()) {
            const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                              : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                  : QTextBoundaryFinder::Sentence;
            // The finder works on this line only. For "foo bar" and a word request at line offset
            // 2, position 2 is not a boundary, so it steps back to 0 and forward to 3, giving
            // "foo".
            QTextBoundaryFinder finder(kind, text.toString());
            finder.setPosition(at - from);
            if (!finder.isAtBoundary())
                finder.toPreviousBoundary();
            a = from + finder.position();
            const qsizetype next = finder.toNextBoundary();
            b = from + (next < 0 ? text.size() : next);
        } else if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary) {
            a = at; // the line break itself
            b = at + 1;
        }
        *start = int(a);
        *end = int(b);
        return v->_text.mid(a, b - a);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        int s = 0, e = 0;
        textAtOffset(offset, type, &s, &e);
        // Takes the unit at the offset, then the unit holding the character just before its start;
        // a unit starting at 0 has nothing before it.
        if (s <= 0) {
            *start = *end = -1;
            return {};
        }
        return textAtOffset(s - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        int s = 0, e = 0;
        textAtOffset(offset, type, &s, &e);
        // Likewise reads the unit that begins where the one at the offset ends, or gives -1 when
        // that is the end of the text.
        if (e < 0 || e >= characterCount()) {
            *start = *end = -1;
            return {};
        }
        return textAtOffset(e, type, start, end);
    }
    void scrollToSubstring(int start, int) override {
        const qsizetype line = view()->lineOf(start);
        const int first = view()->verticalScrollBar()->value();
        // Scrolls only when the line lies outside the lines now shown, and then puts it at the
        // top.
        if (line < first || line >= first + view()->linesShownFrom(first))
            view()->verticalScrollBar()->setValue(int(line));
    }
    QString attributes(int, int* start, int* end) const override {
        *start = 0; // one look over the whole text
        *end = characterCount();
        return {};
    }

private:
    TextLineView* view() const { return static_cast<TextLineView*>(widget()); }
};

namespace {

QAccessibleInterface* accessibleTextLineView(const QString& className, QObject* object) {
    if (className == QLatin1String("TextLineView"))
        if (auto* view = qobject_cast<TextLineView*>(object))
            return new TextLineViewAccessible(view);
    return nullptr;
}

} // namespace

TextLineView::TextLineView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The static initialiser runs once per process, so the factory is installed only once however
    // many views are made.
    static const bool accessible = (QAccessible::installFactory(accessibleTextLineView), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // lines wrap
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    // An empty text is still one empty line.
    _starts << 0;
}

TextLineView::~TextLineView() = default;

void TextLineView::setText(const QString& text) {
    const QString old = std::exchange(_text, text);
    _starts.clear();
    _starts << 0;
    // Each break starts a new line after it: "a\nb\n" gives starts {0, 2, 4}, three lines with an
    // empty last one.
    for (qsizetype i = _text.indexOf(u'\n'); i >= 0; i = _text.indexOf(u'\n', i + 1))
        _starts << i + 1;
    // The selection is reset because old offsets may not fit the new text.
    _anchor = _cursor = 0;
    forgetLayouts();
    // The first line is read before updateScrollBar() changes the range and is set again
    // afterwards; the scroll bar clamps it to the new maximum.
    const int first = verticalScrollBar()->value();
    updateScrollBar();
    verticalScrollBar()->setValue(first);
    viewport()->update();
    if (QAccessible::isActive()) {
        // Only the part that changed: a screen reader's bridge carries both texts.
        qsizetype head = 0;
        // Finds the common head, then a common tail limited to what the head leaves, so the two
        // never overlap. Old "abcXdef" and new "abcYYdef" give head 3 and tail 3, reporting "X"
        // replaced by "YY" at 3.
        const qsizetype shorter = qMin(old.size(), _text.size());
        while (head < shorter && old.at(head) == _text.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head && old.at(old.size() - 1 - tail) == _text.at(_text.size() - 1 - tail))
            ++tail;
        // False only when both texts are equal, in which case no text event is sent.
        if (head < old.size() || head < _text.size()) {
            QAccessibleTextUpdateEvent update(this, int(head), old.mid(head, old.size() - head - tail),
                                              _text.mid(head, _text.size() - head - tail));
            QAccessible::updateAccessibility(&update);
        }
        // The caret is reported at 0 to match the reset selection.
        QAccessibleTextCursorEvent caret(this, 0);
        QAccessible::updateAccessibility(&caret);
    }
}

int TextLineView::firstShownLine() const { return verticalScrollBar()->value(); }

void TextLineView::setLineHeightPercent(int percent) {
    _lineHeightPercent = qMax(50, percent);
    forgetLayouts();
    updateScrollBar();
    viewport()->update();
}

void TextLineView::setMargin(int px) {
    _margin = qMax(0, px);
    forgetLayouts();
    updateScrollBar();
    viewport()->update();
}

QStringView TextLineView::lineText(qsizetype line) const {
    const qsizetype from = _starts.at(line);
    // The line ends before its break; the last line runs to the end of the text.
    const qsizetype to = line + 1 < _starts.size() ? _starts.at(line + 1) - 1 : _text.size();
    return QStringView(_text).mid(from, to - from);
}

// For a font 20 pixels high at 150 percent, each row is 30 pixels.
qreal TextLineView::rowHeight() const { return QFontMetricsF(font()).height() * _lineHeightPercent / 100.0; }

qreal TextLineView::topInset() const { return verticalScrollBar()->value() == 0 ? _margin : 0; }

int TextLineView::wrapWidth() const { return qMax(1, viewport()->width() - 2 * _margin); }

void TextLineView::forgetLayouts() { _layouts.clear(); }

QTextLayout* TextLineView::layoutOf(qsizetype line) const {
    if (auto it = _layouts.constFind(line); it != _layouts.cend())
        return it->get();
    // Clearing destroys the layouts returned earlier, so callers use each returned layout before
    // asking for another line.
    if (_layouts.size() >= kMostCachedLayouts)
        _layouts.clear();
    auto layout = std::make_shared<QTextLayout>(lineText(line).toString(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    const qreal row = rowHeight();
    const int width = wrapWidth();
    qreal y = 0;
    layout->beginLayout();
    // Rows are placed at rowHeight() intervals rather than the font's natural spacing, so every
    // wrapped row has the height the other methods assume.
    for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
        l.setLineWidth(width);
        l.setPosition(QPointF(0, y));
        y += row;
    }
    layout->endLayout();
    return _layouts.insert(line, std::move(layout))->get();
}

qreal TextLineView::lineHeight(qsizetype line) const { return layoutOf(line)->lineCount() * rowHeight(); }

void TextLineView::updateScrollBar() {
    // The last position shows the last lines filling the view: lay out one screen from the end.
    const qreal room = viewport()->height() - _margin;
    qreal used = 0;
    qsizetype fitting = 0;
    // Counts the lines that fit fully, from the end. With 100 lines of which the last 10 fit, the
    // range is 0 to 90; if even the last line is too tall, fitting is taken as 1 and the maximum
    // is 99.
    for (qsizetype line = _starts.size() - 1; line >= 0; --line) {
        used += lineHeight(line);
        if (used > room)
            break;
        ++fitting;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(qMax<qsizetype>(0, _starts.size() - qMax<qsizetype>(1, fitting))));
    bar->setPageStep(linesShownFrom(bar->value()));
}

int TextLineView::linesShownFrom(qsizetype first) const {
    // A page is the lines that fit from here, wrapped ones counted as what they take.
    const qreal room = viewport()->height() - _margin;
    qreal used = 0;
    int lines = 0;
    for (qsizetype line = first; line < _starts.size(); ++line) {
        used += lineHeight(line);
        if (used > room)
            break;
        ++lines;
    }
    // At least one, so paging still moves when a single line is taller than the view.
    return qMax(1, lines);
}

void TextLineView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A width change alters wrapping, so every layout and the scroll range are rebuilt.
    forgetLayouts();
    updateScrollBar();
}

void TextLineView::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        forgetLayouts();
        updateScrollBar();
    }
}

// The scroll bar value is a line index, so pixel deltas are ignored and the whole viewport
// repaints from the new first line; the page step is recomputed because the lines below it may
// wrap to different heights.
void TextLineView::scrollContentsBy(int, int) {
    verticalScrollBar()->setPageStep(linesShownFrom(verticalScrollBar()->value()));
    viewport()->update();
}

void TextLineView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const qsizetype selFrom = qMin(_anchor, _cursor), selTo = qMax(_anchor, _cursor);
    QTextLayout::FormatRange selection;
    selection.format.setBackground(palette().brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    selection.format.setForeground(palette().brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
    p.setPen(palette().color(QPalette::Text));
    qreal y = topInset();
    // Stops once the next line would start below the viewport, so only shown lines are laid out.
    for (qsizetype line = verticalScrollBar()->value(); line < _starts.size() && y < viewport()->height(); ++line) {
        QTextLayout* layout = layoutOf(line);
        QList<QTextLayout::FormatRange> ranges;
        const qsizetype start = _starts.at(line), end = start + lineText(line).size();
        // Clips the selection to this line in layout-local offsets: a selection from 5 to 12 over
        // a line spanning 3 to 8 gives start 2 and length 3.
        if (selTo > start && selFrom <= end && selFrom != selTo) {
            selection.start = int(qMax(selFrom, start) - start);
            selection.length = int(qMin(selTo, end) - start) - selection.start;
            ranges << selection;
        }
        layout->draw(&p, QPointF(_margin, y), ranges);
        y += layout->lineCount() * rowHeight();
    }
}

qsizetype TextLineView::lineOf(qsizetype offset) const {
    return qMax<qsizetype>(0, std::upper_bound(_starts.cbegin(), _starts.cend(), offset) - _starts.cbegin() - 1);
}

QRect TextLineView::characterRect(qsizetype offset) const {
    if (offset < 0 || offset >= _text.size())
        return {};
    const qsizetype target = lineOf(offset);
    qreal y = topInset();
    for (qsizetype line = verticalScrollBar()->value(); line <= target; ++line) {
        if (y >= viewport()->height())
            return {};
        QTextLayout* layout = layoutOf(line);
        if (line == target) {
            const int at = int(offset - _starts.at(line));
            const QTextLine row = layout->lineForTextPosition(at);
            if (!row.isValid())
                return {};
            const qreal x = row.cursorToX(at), next = row.cursorToX(at + 1);
            // The box spans from this cursor position to the next, ordered for right-to-left text,
            // and is at least 1 pixel wide.
            return QRectF(_margin + qMin(x, next), y + row.y(), qMax<qreal>(1, qAbs(next - x)), rowHeight()).toAlignedRect();
        }
        y += layout->lineCount() * rowHeight();
    }
    return {}; // above the first line shown
}

qreal TextLineView::textBottom() const {
    qreal y = topInset();
    for (qsizetype line = verticalScrollBar()->value(); line < _starts.size() && y < viewport()->height(); ++line)
        y += layoutOf(line)->lineCount() * rowHeight();
    return y;
}

void TextLineView::selectionChanged() {
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent selection(this, int(qMin(_anchor, _cursor)), int(qMax(_anchor, _cursor)));
        selection.setCursorPosition(int(_cursor));
        QAccessible::updateAccessibility(&selection);
        QAccessibleTextCursorEvent caret(this, int(_cursor));
        QAccessible::updateAccessibility(&caret);
    }
}

qsizetype TextLineView::offsetAt(const QPoint& point) const {
    qreal y = topInset();
    qsizetype line = verticalScrollBar()->value();
    // A point above the top margin maps to the start of the first shown line.
    if (point.y() < y)
        return _starts.at(line);
    for (; line < _starts.size(); ++line) {
        QTextLayout* layout = layoutOf(line);
        const qreal h = layout->lineCount() * rowHeight();
        // Takes the line containing the point, or else the last line of the text or the last one
        // reaching the viewport's bottom, so points below the text land on its end; the row index
        // is bounded into that layout.
        if (point.y() < y + h || line + 1 == _starts.size() || y + h >= viewport()->height()) {
            const int row = qBound(0, int((point.y() - y) / rowHeight()), layout->lineCount() - 1);
            const int at = layout->lineAt(row).xToCursor(point.x() - _margin);
            return _starts.at(line) + at;
        }
        y += h;
    }
    return _text.size();
}

void TextLineView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    _cursor = offsetAt(e->position().toPoint());
    // Shift-click moves only the cursor, extending the selection from the existing anchor.
    if (!(e->modifiers() & Qt::ShiftModifier))
        _anchor = _cursor;
    selectionChanged();
}

void TextLineView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton))
        return;
    // Dragging past an edge scrolls on, a line per move, so a selection can grow beyond the view.
    const int y = e->position().toPoint().y();
    if (y < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    _cursor = offsetAt(e->position().toPoint());
    selectionChanged();
}

void TextLineView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // A word is what lies between spaces: a number, an issue, a plan's status.
    const qsizetype at = offsetAt(e->position().toPoint());
    qsizetype from = at, to = at;
    // Extends both ways over non-space characters. In "ab cd", a click at offset 3 selects 3 to 5;
    // a click on the space selects the word before it, since only the backward scan moves.
    while (from > 0 && !_text.at(from - 1).isSpace())
        --from;
    while (to < _text.size() && !_text.at(to).isSpace())
        ++to;
    _anchor = from;
    _cursor = to;
    selectionChanged();
}

QString TextLineView::selectedText() const {
    const qsizetype from = qMin(_anchor, _cursor), to = qMax(_anchor, _cursor);
    return _text.mid(from, to - from);
}

void TextLineView::selectAll() { setSelection(0, _text.size()); }

void TextLineView::setSelection(qsizetype anchor, qsizetype cursor) {
    _anchor = std::clamp<qsizetype>(anchor, 0, _text.size());
    _cursor = std::clamp<qsizetype>(cursor, 0, _text.size());
    selectionChanged();
}

void TextLineView::copy() const {
    const QString s = selectedText();
    if (!s.isEmpty())
        Clipboard::setText(s);
}

void TextLineView::keyPressEvent(QKeyEvent* e) {
    if (e == QKeySequence::Copy)
        return copy();
    if (e == QKeySequence::SelectAll)
        return selectAll();
    // Home and End scroll to the top or bottom without moving the cursor or the selection.
    if (e == QKeySequence::MoveToStartOfDocument || e->key() == Qt::Key_Home)
        return verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    if (e == QKeySequence::MoveToEndOfDocument || e->key() == Qt::Key_End)
        return verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QAbstractScrollArea::keyPressEvent(e); // arrows and pages move the scroll bar
}

void TextLineView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("复制"), this, &TextLineView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(_anchor != _cursor);
    QAction* all = menu.addAction(QStringLiteral("全选"), this, &TextLineView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    menu.exec(e->globalPos());
}
