#pragma once
#include <QJsonObject>
#include <QStringList>
#include <QTime>

class Preferences;

// The player's alert choices, kept in preferences under "alert_settings".
struct AlertSettings {
    static constexpr int kMinMissStreak = 2;
    static constexpr int kMaxMissStreak = 50;
    static constexpr int kMaxOmissionThreshold = 999;

    bool planResult = true;       // a plan won or lost
    bool missStreak = true;       // a running plan missed `missStreakCount` periods in a row
    int missStreakCount = 3;
    bool plannerPublished = true; // a subscribed planner published numbers
    bool omission = true;         // a digit's omission reached the longest in the loaded history
    int omissionThreshold = 0;    // ... or this many draws; 0: no threshold
    bool everyDraw = false;       // every draw of the followed lotteries
    QStringList followedLotteries; // display names; omission and draw alerts cover these only
    bool quietHours = false;
    QTime quietFrom{23, 0};
    QTime quietTo{8, 0};
    // Closing the window hides it to the tray (where the desktop has one).
    bool closeToTray = true;

    // Quiet hours may run over midnight (23:00 to 08:00); equal ends make no quiet hours.
    bool isQuiet(const QTime& t) const;
    bool follows(const QString& lottery) const { return followedLotteries.contains(lottery); }

    QJsonObject toJson() const;
    // Lenient: a missing or wrong field keeps its default, numbers are clamped to their range.
    static AlertSettings fromJson(const QJsonObject& o);
    static AlertSettings load(const Preferences& prefs);
    void save(Preferences& prefs) const;

    bool operator==(const AlertSettings&) const = default;
};
