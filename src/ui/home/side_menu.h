#pragma once
#include <QScrollArea>
#include <functional>

class QVariantAnimation;

#include "app/feature_registry.h"

// The main screen's navigation: the registered screens by section. It shows the choice and
// reports it; the main screen decides what an item opens.
class SideMenu : public QScrollArea {
    Q_OBJECT
public:
    using OnSelected = std::function<void(const QString& category, const QString& item)>;
    SideMenu(bool aiEnabled, OnSelected onSelected, QWidget* parent = nullptr);

    const QString& selected() const { return _selected; }
    // The main screen's selection; the highlight follows it.
    void setSelectedItem(const QString& item);
    // Expands or collapses a section (the selection is kept).
    void setExpanded(const QString& category, bool expanded);
    bool isExpanded(const QString& category) const;

private:
    void select(const QString& category, const QString& item);
    void restyle();

    QList<MenuSection> _menuSections;
    OnSelected _onSelected;
    QString _selected;
    QHash<QString, class QAbstractButton*> _rows;       // item -> row
    QHash<QString, QWidget*> _sections;                 // category -> item container
    QHash<QString, QVariantAnimation*> _fades;
};
