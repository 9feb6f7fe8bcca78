#pragma once
#include <QList>
#include <QString>
#include <functional>

class HomePage;
class QWidget;

// What a screen tells the program about itself. The side menu, the tool dialogs, the play-type
// pages and the routes test are all read from here, so a new screen is one registration in
// its own feature folder.
struct Feature {
    enum class Kind { Page, Dialog };

    Feature(QString id, QString category, QString label, Kind kind = Kind::Page)
        : id(std::move(id)), category(std::move(category)), label(std::move(label)), kind(kind) {}

    QString id;       // stable: the remembered menu choice stores it
    QString category; // side-menu section; empty for screens reached from a button
    QString label;    // the menu text, unique
    Kind kind = Kind::Page;
    std::function<QWidget*(HomePage*)> page; // Page: may decline (returns null) for the planner page
    std::function<void(HomePage*)> open;     // Dialog
    // Runs when the item is chosen or a remembered choice is restored, before the page is built.
    std::function<void(HomePage*)> activate;
    bool playType = false; // a plan page: the plan text panel shows beside it
    bool needsAi = false;  // only offered when the build has AI switched on
};

struct MenuSection {
    QString title;
    QString icon; // Material Icons ligature
    QList<const Feature*> items; // a section whose only item is itself shows as one row
};

namespace FeatureRegistry {

void add(Feature f);
const QList<const Feature*>& all();
const Feature* byId(const QString& id);
const Feature* byLabel(const QString& label);
// The side menu's sections in their fixed order, with the items registered into them.
QList<MenuSection> menu(bool aiEnabled);
bool isTool(const QString& label);
bool isPlayType(const QString& label);

} // namespace FeatureRegistry
