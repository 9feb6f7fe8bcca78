#pragma once
#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <memory>

class QTextLayout;

// A read-only text that lays out only the lines it shows, so a text of 100000 lines costs
// what one screen costs. Lines wrap at the width; the wheel, the keys and the scroll bar move
// by whole lines, as in a plain text editor. The mouse selects (a double click a word); the
// keyboard selects all and copies. Screen readers read it as a read-only text field: its text,
// selection and the places of its characters.
class TextLineView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextLineView(QWidget* parent = nullptr);
    ~TextLineView() override;

    // Keeps the first shown line where it was, as far as the new text reaches.
    void setText(const QString& text);
    const QString& text() const { return _text; }
    qsizetype lineCount() const { return _starts.size(); }
    int firstShownLine() const;
    // Line height in percent of the font's (150 reads well for plan lines).
    void setLineHeightPercent(int percent);
    void setMargin(int px);

    QString selectedText() const;
    void selectAll();
    // From `anchor` to `cursor`, either way round; bounded by the text.
    void setSelection(qsizetype anchor, qsizetype cursor);
    void copy() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TextLineViewAccessible;
    QStringView lineText(qsizetype line) const;
    qsizetype lineOf(qsizetype offset) const;
    // Where the character at `offset` is drawn, in the viewport; empty when not on screen.
    QRect characterRect(qsizetype offset) const;
    qreal textBottom() const; // below the last line shown, in the viewport
    void selectionChanged();
    QTextLayout* layoutOf(qsizetype line) const;
    qreal lineHeight(qsizetype line) const;
    qreal rowHeight() const;
    qreal topInset() const;
    int wrapWidth() const;
    void forgetLayouts();
    void updateScrollBar();
    qsizetype offsetAt(const QPoint& p) const;
    int linesShownFrom(qsizetype first) const;

    QString _text;
    QList<qsizetype> _starts; // where each line begins in _text
    int _lineHeightPercent = 100;
    int _margin = 4;
    qsizetype _anchor = 0;
    qsizetype _cursor = 0;
    mutable QHash<qsizetype, std::shared_ptr<QTextLayout>> _layouts; // shown lines, at the current width
};
