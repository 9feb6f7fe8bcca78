#pragma once
#include <QString>
#include <QUrl>

// The build settings every client reads; tests replace the URLs with their own backend's.
struct AppSettings {
    QUrl apiBaseUrl;
    QUrl siteUrl;
    QString supportMail;
    QString chatHandle;
    QUrl chatUrl;
    QString version;
    bool aiEnabled = true;

    static AppSettings fromBuild();
};
