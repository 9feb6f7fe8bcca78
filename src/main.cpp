#include "alerts/alert_tray.h"
#include "app/app_context.h"
#include "app/features.h"
#include "app/lifecycle_watcher.h"
#include "app/lottery_app.h"
#include "app/scroll_behavior.h"
#include "app/single_instance.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane人工计划验证软件"));
    // The window class is the application name; the desktop entry's StartupWMClass and
    // the Wayland app id (its file name) must match for the taskbar to group and decorate it.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    SingleInstance instance;
    if (!instance.claim())
        return 0;
    // The toolkit's own texts stay in en-US; every text of the program is its own Chinese.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Theme::apply(app);
    AppScrollBehavior::install(&app);

    registerFeatures();
    AppContext context(AppSettings::fromBuild());
    LotteryApp root(&context);
    AlertTray tray(&context, &root);
    // Before the session is restored the window is not shown yet and will be soon; after, it
    // comes forward also from the tray.
    QObject::connect(&instance, &SingleInstance::activationRequested, &root, [&root, &context] {
        if (context.started())
            bringToFront(&root);
    });
    LifecycleWatcher watcher([&context] { context.onAppResumed(); });
    context.start([&root] {
        root.followSession();
        root.show();
    });
    return QApplication::exec();
}
