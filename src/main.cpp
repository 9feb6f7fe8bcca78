#include "app/app_context.h"
#include "app/features.h"
#include "app/lifecycle_watcher.h"
#include "app/lottery_app.h"
#include "app/scroll_behavior.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane人工计划验证软件"));
    // The toolkit's own texts stay in en-US; every text of the program is its own Chinese.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Theme::apply(app);
    AppScrollBehavior::install(&app);

    registerFeatures();
    AppContext context(AppSettings::fromBuild());
    LotteryApp root(&context);
    LifecycleWatcher watcher([&context] { context.onAppResumed(); });
    context.start([&root] {
        root.followSession();
        root.show();
    });
    return QApplication::exec();
}
