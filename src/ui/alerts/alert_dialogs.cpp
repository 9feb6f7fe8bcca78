/*
 * Builds two alert dialogs on top of ToolDialog, both reading from and writing to an AlertCenter.
 * The settings dialog lays out its checkboxes, spin boxes and time edits in SectionFrames inside a
 * scroll area, each control starting from the center's current AlertSettings. It writes them all
 * back in one setSettings call when 保存 is pressed. The record dialog shows the center's alert log
 * in a three-column table and rebuilds that table whenever the center emits logChanged. A double
 * click on a row hands that alert to the caller's Open callback.
 */
#include "alerts/alert_dialogs.h"

#include "alerts/alert_center.h"
#include "components/section_frame.h"
#include "lottery/lottery_catalogue.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The object name gives each control a fixed identifier to look it up by, independent of its
// visible text.
QCheckBox* check(const QString& text, const QString& name, bool on, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}

// The range is set before the value, so QSpinBox clamps the starting value into [lo, hi]. For
// example, a stored 50 with a range of 0 to 30 shows as 30.
QSpinBox* spin(const QString& name, const QString& label, int lo, int hi, int value, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setAccessibleName(label);
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

// The "HH:mm" format shows a 24-hour clock without seconds, matching the minute precision of the
// quiet-hour settings.
QTimeEdit* timeEdit(const QString& name, const QString& label, QTime value, QWidget* parent) {
    auto* t = new QTimeEdit(value, parent);
    t->setObjectName(name);
    t->setAccessibleName(label);
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

QLabel* hint(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    Theme::setRole(l, Theme::Role::Hint);
    return l;
}

// A row of controls and words: "计划连续未中达 [3] 期".
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* h = new QHBoxLayout;
    h->setSpacing(6);
    for (QWidget* w : widgets)
        h->addWidget(w);
    // The trailing stretch keeps the controls packed to the left next to their words instead of
    // spread across the row.
    h->addStretch(1);
    return h;
}

QLabel* words(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Asks for the height of what it holds, so the dialog opens without a scroll bar where the
// window has the room, and scrolls where it has not.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Reports the held widget's own size hint plus the frame on both sides. With the NoFrame shape
    // used below, frameWidth is 0, so a body hinting 540×400 yields 540×400. Before a widget is
    // set, it falls back to the base hint.
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth()) : QScrollArea::sizeHint();
    }
};

} // namespace

AlertSettingsDialog::AlertSettingsDialog(AlertCenter* center, const LotteryCatalogue* catalogue, bool trayAvailable,
                                         QWidget* parent)
    : ToolDialog(QStringLiteral("提醒设置"), QStringLiteral("notifications"), parent, QSize(560, 0)), _center(center) {
    setObjectName(QStringLiteral("alertSettingsDialog"));
    const AlertSettings& s = center->settings();
    auto* scroll = new FittingScrollArea(this);
    // A resizable widget makes the body follow the viewport's width, so only vertical scrolling
    // can appear.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* root = new QVBoxLayout(body);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(10);
    scroll->setWidget(body);
    content()->addWidget(scroll, 1);

    auto* rules = new SectionFrame(QStringLiteral("提醒规则"), body);
    QVBoxLayout* rl = rules->contentLayout();
    _planResult = check(QStringLiteral("计划中奖或未中"), QStringLiteral("alertPlanResult"), s.planResult, rules);
    rl->addWidget(_planResult);
    _missStreak = check(QStringLiteral("进行中的计划连续未中达"), QStringLiteral("alertMissStreak"), s.missStreak, rules);
    // The spin box limits come from AlertSettings, so a stored count outside them is clamped on
    // display and saved clamped.
    _missCount = spin(QStringLiteral("alertMissCount"), QStringLiteral("连续未中期数"), AlertSettings::kMinMissStreak,
                      AlertSettings::kMaxMissStreak, s.missStreakCount, rules);
    rl->addLayout(row({_missStreak, _missCount, words(QStringLiteral("期"), rules)}));
    _planner = check(QStringLiteral("收藏的计划师发布新号码"), QStringLiteral("alertPlanner"), s.plannerPublished, rules);
    rl->addWidget(_planner);
    _omission = check(QStringLiteral("号码遗漏达到已载入历史的最长遗漏"), QStringLiteral("alertOmission"), s.omission, rules);
    rl->addWidget(_omission);
    // The range starts at 0 because, as the trailing words say, 0 switches the omission alert off.
    _threshold = spin(QStringLiteral("alertOmissionThreshold"), QStringLiteral("遗漏提醒期数"), 0,
                      AlertSettings::kMaxOmissionThreshold, s.omissionThreshold, rules);
    rl->addLayout(row({words(QStringLiteral("号码遗漏达到"), rules), _threshold,
                       words(QStringLiteral("期时提醒（0 为不提醒）"), rules)}));
    _everyDraw = check(QStringLiteral("关注彩种每期开奖"), QStringLiteral("alertEveryDraw"), s.everyDraw, rules);
    rl->addWidget(_everyDraw);
    root->addWidget(rules);

    auto* followed = new SectionFrame(QStringLiteral("关注彩种"), body);
    followed->contentLayout()->addWidget(hint(QStringLiteral("遗漏提醒和开奖提醒只针对关注的彩种"), followed));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    // A null catalogue yields an empty list, so only already-followed names get checkboxes.
    const QList<LotteryMeta>& kinds = catalogue ? catalogue->orderedList() : QList<LotteryMeta>{};
    // Followed lotteries the catalogue no longer lists stay followed until unticked.
    QStringList names;
    // Catalogue order comes first, then followed names it lacks are appended with no duplicates.
    // Catalogue [A, B] with followed [B, X] gives A, B, X.
    for (const LotteryMeta& m : kinds)
        names << m.name;
    for (const QString& n : s.followedLotteries)
        if (!names.contains(n))
            names << n;
    for (const QString& n : std::as_const(names)) {
        auto* c = check(n, QStringLiteral("alertFollow:") + n, s.follows(n), followed);
        // The checkboxes fill a three-column grid row by row: the fifth box (index 4) lands in row
        // 1, column 1.
        grid->addWidget(c, int(_lotteries.size()) / 3, int(_lotteries.size()) % 3);
        _lotteries << c;
    }
    followed->contentLayout()->addLayout(grid);
    // The hint only appears when there is neither a catalogue entry nor a followed name to tick.
    if (names.isEmpty())
        followed->contentLayout()->addWidget(hint(QStringLiteral("彩种列表尚未载入"), followed));
    root->addWidget(followed);

    auto* quiet = new SectionFrame(QStringLiteral("免打扰"), body);
    _quiet = check(QStringLiteral("免打扰时段"), QStringLiteral("alertQuiet"), s.quietHours, quiet);
    _quietFrom = timeEdit(QStringLiteral("alertQuietFrom"), QStringLiteral("免打扰开始"), s.quietFrom, quiet);
    _quietTo = timeEdit(QStringLiteral("alertQuietTo"), QStringLiteral("免打扰结束"), s.quietTo, quiet);
    quiet->contentLayout()->addLayout(row({_quiet, _quietFrom, words(QStringLiteral("至"), quiet), _quietTo}));
    quiet->contentLayout()->addWidget(
        hint(QStringLiteral("免打扰时段内不弹出桌面通知，提醒记录照常保存"), quiet));
    root->addWidget(quiet);

    // Without a tray, _closeToTray stays nullptr, and save leaves the stored closeToTray value
    // untouched.
    if (trayAvailable) {
        auto* window = new SectionFrame(QStringLiteral("窗口"), body);
        _closeToTray = check(QStringLiteral("关闭窗口时最小化到托盘"), QStringLiteral("alertCloseToTray"), s.closeToTray, window);
        window->contentLayout()->addWidget(_closeToTray);
        root->addWidget(window);
    }
    root->addStretch(1);

    QPushButton* cancel = addButton(QStringLiteral("取消"), Theme::Role::SecondaryButton, QStringLiteral("alertSettingsCancel"));
    QPushButton* ok = addButton(QStringLiteral("保存"), Theme::Role::PrimaryButton, QStringLiteral("alertSettingsSave"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Saving happens before accept, so the center holds the new settings by the time the dialog
    // reports acceptance. Cancel only rejects and writes nothing.
    connect(ok, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
}

// Starts from the center's current settings so any field this dialog does not show keeps its
// value. The followed list is rebuilt from scratch out of ticked checkbox texts, which are the
// lottery names. An unticked name, even one the catalogue no longer lists, is dropped.
void AlertSettingsDialog::save() {
    AlertSettings s = _center->settings();
    s.planResult = _planResult->isChecked();
    s.missStreak = _missStreak->isChecked();
    s.missStreakCount = _missCount->value();
    s.plannerPublished = _planner->isChecked();
    s.omission = _omission->isChecked();
    s.omissionThreshold = _threshold->value();
    s.everyDraw = _everyDraw->isChecked();
    s.followedLotteries.clear();
    for (QCheckBox* c : std::as_const(_lotteries))
        if (c->isChecked())
            s.followedLotteries << c->text();
    s.quietHours = _quiet->isChecked();
    s.quietFrom = _quietFrom->time();
    s.quietTo = _quietTo->time();
    if (_closeToTray)
        s.closeToTray = _closeToTray->isChecked();
    _center->setSettings(s);
}

AlertRecordDialog::AlertRecordDialog(AlertCenter* center, Open open, QWidget* parent)
    : ToolDialog(QStringLiteral("提醒记录"), QStringLiteral("history"), parent, QSize(720, 560)), _center(center),
      _open(std::move(open)) {
    setObjectName(QStringLiteral("alertRecordDialog"));
    auto* root = new QVBoxLayout;
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(8);
    content()->addLayout(root, 1);
    // The hint's count comes from AlertLog::kCapacity, so it tracks the log's size limit.
    root->addWidget(hint(QStringLiteral("最近 %1 条提醒，双击一条打开相关页面").arg(AlertLog::kCapacity), this));
    _table = new QTableWidget(0, 3, this);
    _table->setObjectName(QStringLiteral("alertRecordTable"));
    Theme::setRole(_table, Theme::Role::PlainTable);
    _table->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("类型"), QStringLiteral("内容")});
    _table->verticalHeader()->hide();
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setAlternatingRowColors(true);
    _table->setWordWrap(false);
    _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    _table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    _table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    root->addWidget(_table, 1);
    // The empty-state label shares the table's slot, and rebuild shows exactly one of the two.
    _empty = new QLabel(QStringLiteral("暂无提醒记录"), this);
    _empty->setObjectName(QStringLiteral("alertRecordEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    Theme::setRole(_empty, Theme::Role::EmptyBox);
    root->addWidget(_empty, 1);

    _clear = addButton(QStringLiteral("清空记录"), Theme::Role::DangerButton, QStringLiteral("alertRecordClear"));
    QPushButton* close = addButton(QStringLiteral("关闭"), Theme::Role::SecondaryButton, QStringLiteral("alertRecordClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The log is only cleared after the user confirms; the table then refreshes through the
    // logChanged connection rather than here.
    connect(_clear, &QPushButton::clicked, this, [this] {
        confirmDestructive(QStringLiteral("清空记录"), QStringLiteral("确定清空全部提醒记录吗？"), QStringLiteral("清空"),
                           [this] { _center->clearLog(); });
    });
    // The row number indexes the log directly because rebuild fills rows in entry order. The
    // bounds check guards against a log that changed after the table was drawn.
    connect(_table, &QTableWidget::cellDoubleClicked, this, [this](int r) {
        const QList<Alert>& entries = _center->log().entries();
        if (r < 0 || r >= entries.size() || !_open)
            return;
        // The alert is copied before accept so the callback gets its own value rather than a
        // reference into the log.
        const Alert a = entries.at(r);
        accept();
        _open(a);
    });
    connect(center, &AlertCenter::logChanged, this, &AlertRecordDialog::rebuild);
    // Fills the table once at construction; later fills come from logChanged.
    rebuild();
}

// Resizes the table to the log's length and replaces every cell, so rows left over from a longer
// log disappear.
void AlertRecordDialog::rebuild() {
    const QList<Alert>& entries = _center->log().entries();
    _table->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const Alert& a = entries.at(r);
        QString kind = Alert::kindLabel(a.kind);
        // Alerts recorded during quiet hours get the 免打扰 suffix, because they were saved without a
        // desktop notification.
        if (a.silenced)
            kind += QStringLiteral("（免打扰）");
        _table->setItem(r, 0, new QTableWidgetItem(AlertLog::timeText(a)));
        _table->setItem(r, 1, new QTableWidgetItem(kind));
        // Plan alerts are titled by their kind already.
        const QString text = a.title == Alert::kindLabel(a.kind) ? a.body : a.title + QStringLiteral("：") + a.body;
        auto* item = new QTableWidgetItem(text);
        item->setToolTip(text);
        _table->setItem(r, 2, item);
    }
    _empty->setVisible(entries.isEmpty());
    _table->setVisible(!entries.isEmpty());
    // 清空记录 is disabled when there is nothing to clear.
    _clear->setEnabled(!entries.isEmpty());
}
