#pragma once
#include <QColor>
#include <QToolButton>

// An icon-only button; its tooltip doubles as the accessible name for screen readers.
class IconButton : public QToolButton {
    Q_OBJECT
public:
    IconButton(const QString& iconName, const QString& tooltip, QColor color, int iconSize = 22,
               QWidget* parent = nullptr);
    QString iconName() const { return _iconName; }
    void setIconColor(const QColor& c);

private:
    QString _iconName;
    int _iconSize;
};
