#pragma once
#include <QWidget>

class AuthProvider;
class QLabel;
class QVBoxLayout;

// The pull-out drawer of the narrow layout: a scrim and a panel with the user and the menu.
// The red user header stays put while the menu below it scrolls.
class HomeDrawer : public QWidget {
    Q_OBJECT
public:
    HomeDrawer(AuthProvider* auth, QWidget* parent);
    // Covers the parent; the panel takes up to 300 px of its left side.
    void place();
    // Where the side menu goes while the narrow layout is shown.
    QVBoxLayout* menuSlot() const { return _menuSlot; }
    // The account actions under the menu; choosing one closes the drawer first.
    void setActions(const QList<class QToolButton*>& actions);
    QWidget* panel() const { return _panel; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void refresh();

    AuthProvider* _auth;
    QWidget* _panel;
    QLabel* _name;
    QLabel* _id;
    QVBoxLayout* _menuSlot;
    QVBoxLayout* _actionsSlot;
};
