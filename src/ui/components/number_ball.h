#pragma once
#include <QColor>
#include <QWidget>

// One drawn digit: a coloured disc with a soft shadow of its own colour.
class NumberBall : public QWidget {
    Q_OBJECT
public:
    explicit NumberBall(const QString& text, QColor color, int diameter = 32, QWidget* parent = nullptr);
    void setText(const QString& text);
    void setColor(const QColor& color);
    QString text() const { return _text; }
    QColor color() const { return _color; }
    int diameter() const { return _diameter; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString _text;
    QColor _color;
    int _diameter;
};
