#pragma once
#include <QWidget>
#include <functional>

class QVBoxLayout;

// Window classes by logical width: narrow below 600, medium below 1024, wide from 1024.
namespace Responsive {
constexpr int kTabletMin = 600;
constexpr int kDesktopMin = 1024;

enum class WindowClass { Mobile, Tablet, Desktop };

constexpr WindowClass classify(int width) {
    return width < kTabletMin ? WindowClass::Mobile
                              : (width < kDesktopMin ? WindowClass::Tablet : WindowClass::Desktop);
}
constexpr bool isMobile(int width) { return width < kTabletMin; }
constexpr bool isTablet(int width) { return width >= kTabletMin && width < kDesktopMin; }

// The same questions about the window that holds `w`.
bool isMobile(const QWidget* w);
bool isTablet(const QWidget* w);
int height(const QWidget* w);
} // namespace Responsive

// Shows one of three builds by the window class; a build is made when its class is entered,
// so page state must live in the state objects (it does).
class ResponsiveLayout : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*()>;
    ResponsiveLayout(Builder mobile, Builder tablet, Builder desktop, QWidget* parent = nullptr);
    Responsive::WindowClass currentClass() const { return _class; }
    QWidget* currentBuild() const { return _current; }

Q_SIGNALS:
    void classChanged(Responsive::WindowClass c);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild(Responsive::WindowClass c);
    Builder _builders[3];
    QVBoxLayout* _layout;
    QWidget* _current = nullptr;
    Responsive::WindowClass _class = Responsive::WindowClass::Desktop;
    bool _built = false;
};
