#pragma once
#include <QString>

// What a copy action puts on the clipboard and the notice that confirms it.
struct CopyOutcome {
    QString text;
    QString notice;
};
