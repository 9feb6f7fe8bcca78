#pragma once
#include "components/tool_dialog.h"
#include "alerts/alert.h"

#include <QList>
#include <functional>

class AlertCenter;
class LotteryCatalogue;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

// "提醒设置": the rules, N, the omission threshold, followed lotteries, quiet hours and closing
// to the tray, saved into the alert center on 保存.
class AlertSettingsDialog : public ToolDialog {
    Q_OBJECT
public:
    // `trayAvailable`: the closing choice only shows where the desktop has a tray.
    AlertSettingsDialog(AlertCenter* center, const LotteryCatalogue* catalogue, bool trayAvailable,
                        QWidget* parent = nullptr);
    void save();

private:
    AlertCenter* _center;
    QCheckBox* _planResult;
    QCheckBox* _missStreak;
    QSpinBox* _missCount;
    QCheckBox* _planner;
    QCheckBox* _omission;
    QSpinBox* _threshold;
    QCheckBox* _everyDraw;
    QList<QCheckBox*> _lotteries;
    QCheckBox* _quiet;
    QTimeEdit* _quietFrom;
    QTimeEdit* _quietTo;
    QCheckBox* _closeToTray = nullptr;
};

// "提醒记录": the recorded alerts, newest first; a double click opens the page of one.
class AlertRecordDialog : public ToolDialog {
    Q_OBJECT
public:
    using Open = std::function<void(const Alert&)>;
    AlertRecordDialog(AlertCenter* center, Open open, QWidget* parent = nullptr);
    QTableWidget* table() const { return _table; }

private:
    void rebuild();

    AlertCenter* _center;
    Open _open;
    QTableWidget* _table;
    QLabel* _empty;
    QPushButton* _clear;
};
