#pragma once
#include "app/responsive.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <tuple>

class AppContext;
class LotteryHeader;
class SideMenu;
class UserBar;
class StatusBar;
class AdBanner;
class HomeDrawer;
class UpdateBanner;
class QScrollArea;
class QVBoxLayout;
class QLineEdit;
struct Planner;
struct Feature;

// The main screen: bands by window class, the side menu, and the central content chosen by
// the selected menu item. The one place where the state objects of the features are wired.
class HomePage : public QWidget {
    Q_OBJECT
public:
    using PanelFactory = std::function<QWidget*(HomePage* home)>;

    // The plan text panel shown beside/below the plan pages; screens register in the
    // feature registry.
    static void registerPlanTextPanel(PanelFactory f);
    static bool hasPlanTextPanel();
    // The play type the planner list starts from.
    static QString defaultPlayType();

    explicit HomePage(AppContext* ctx, QWidget* parent = nullptr);
    ~HomePage() override;

    AppContext* context() const { return _ctx; }
    const QString& selectedItem() const { return _selectedItem; }
    Responsive::WindowClass windowClass() const { return _class; }
    int workAreaHeight() const;
    static int minimumWorkAreaHeight(Responsive::WindowClass c);
    QWidget* contentPage() const { return _page; }
    SideMenu* menu() const { return _menu; }
    bool drawerOpen() const;
    void openDrawer();

    void onMenuSelected(const QString& category, const QString& item);
    // Opens a registered screen by id, as its menu item or button would.
    void openFeature(const QString& id);
    // The current lottery's code, once the catalogue knows it.
    std::optional<QString> lotteryCode() const;
    // The planner list of the current lottery (精准计划推荐); keeps its name filter.
    QWidget* buildPlannerPage();
    void changeLotteryType(const QString& name);
    void openPlannerDetail(const Planner& planner);
    // Plan pages call this after publishing: the plan text panel follows the store by itself;
    // where it sits below the page it is scrolled into view.
    void planPublished();

Q_SIGNALS:
    void contentChanged(const QString& item);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void firstAppearance();
    // The stored menu choice; a label stored by earlier builds is read once and kept as an id.
    const Feature* rememberedFeature();
    void relayout(Responsive::WindowClass c);
    // The scrolling page every layout starts from: update banner, ad strip, lottery header.
    std::tuple<QScrollArea*, QWidget*, QVBoxLayout*> pageScroll();
    void showContent();
    void fitContentWidth();
    void refreshAds();
    void refreshCounts();
    QString currentCodeOrDefault() const;
    bool needsPlanPanel() const;

    AppContext* _ctx;
    QString _selectedItem;
    Responsive::WindowClass _class = Responsive::WindowClass::Desktop;
    bool _laidOut = false;
    bool _appeared = false;

    LotteryHeader* _header;
    SideMenu* _menu;
    UserBar* _userBar;
    StatusBar* _statusBar;
    StatusBar* _mobileStatusBar;
    UpdateBanner* _updateBanner;
    AdBanner* _adBanner;
    QWidget* _contentHost;       // holds the current page
    QVBoxLayout* _contentLayout;
    QPointer<QWidget> _page;
    QWidget* _panelHost;         // plan text panel slot
    QVBoxLayout* _panelLayout;
    QPointer<QWidget> _panel;
    QWidget* _container = nullptr; // the current layout's tree
    QWidget* _workArea = nullptr;
    QScrollArea* _contentScroll = nullptr;
    HomeDrawer* _drawer = nullptr;
    QString _nameQuery;
};
