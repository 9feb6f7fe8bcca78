#pragma once
#include <QFrame>

class QLabel;
class QVBoxLayout;

// A white card with a title strip on top; content goes into contentLayout().
class SectionFrame : public QFrame {
    Q_OBJECT
public:
    explicit SectionFrame(const QString& title, QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return _content; }
    QString title() const;
    void setTitle(const QString& title);
    QWidget* titleStrip() const { return _strip; }

private:
    QWidget* _strip;
    QLabel* _title;
    QVBoxLayout* _content;
};
