#pragma once
#include <QString>
#include <QUrl>
#include <functional>

// Hands a URL to the operating system (browser or mail program). Only http, https and
// mailto are handed on: a link from the server must never start a local program.
void openLink(const QString& url);

// Tests replace the system opener; pass an empty function to restore it.
void setLinkOpener(std::function<bool(const QUrl&)> opener);
