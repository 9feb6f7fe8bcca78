/*
 * Builds a two-pane picker: a fixed 130-pixel category column on the left and, on the right, the
 * lotteries of the selected category as cards, above which sits a status block for an empty
 * catalogue. The constructor picks the starting category from the current lottery's name, and both
 * lists are rebuilt from _groups each time the category or the catalogue changes. Clicking a
 * category only reselects and rebuilds. Clicking a lottery card stores its name in _chosen and
 * accepts the dialog, so callers read chosenName() after it closes. The retry button only emits
 * retryRequested; the caller answers with setGroups or setLoadFailed.
 */
#include "home/lottery_picker_dialog.h"

#include "components/tool_dialog.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Empties a layout that may be rebuilt from inside a click handler. Widgets go through deleteLater
// because the button being clicked may be among them and must outlive its own clicked signal. The
// layout items themselves are deleted at once.
void clearLayout(QLayout* l) {
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

// Renders an interval in one or two units. Under 60 it is seconds. From 3600 it is whole hours, so
// 5400 gives 1小时 and the rest is dropped. Exact minutes stay minutes, so 120 gives 2分钟. Anything
// else gets minutes and seconds, so 90 gives 1分30秒.
QString LotteryPickerDialog::intervalLabel(int s) {
    if (s < 60)
        return QString::number(s) + QStringLiteral("秒");
    if (s >= 3600)
        return QString::number(s / 3600) + QStringLiteral("小时");
    if (s % 60 == 0)
        return QString::number(s / 60) + QStringLiteral("分钟");
    return QString::number(s / 60) + QStringLiteral("分") + QString::number(s % 60) + QStringLiteral("秒");
}

LotteryPickerDialog::LotteryPickerDialog(Groups groups, QString currentName, QWidget* parent)
    : ToolDialog(QStringLiteral("选择彩种"), QStringLiteral("casino"), parent, QSize(kLargestWidth, kLargestHeight)),
      _groups(std::move(groups)), _current(std::move(currentName)), _categoryList(new QVBoxLayout),
      _kindList(new QVBoxLayout) {
    setObjectName(QStringLiteral("lotteryPicker"));
    // Must run before the lists are built, since both rebuilds read _selectedCategory.
    selectInitialCategory();

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pickerCategories"));
    Theme::setRole(left, Theme::Role::Band);
    left->setFixedWidth(130);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    leftLay->setSpacing(0);
    leftLay->addLayout(_categoryList);
    leftLay->addStretch(1);
    // The category column scrolls on its own, vertically only, at the same fixed 130 width as its
    // inner widget.
    auto* leftScroll = new QScrollArea(this);
    leftScroll->setWidget(left);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFixedWidth(130);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(leftScroll);

    auto* right = new QWidget(this);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(12, 12, 12, 12);
    // The status block sits above the kind list and is shown only while there is no catalogue;
    // setLoadFailed fills in its text.
    _status = new QWidget(right);
    auto* statusLay = new QVBoxLayout(_status);
    statusLay->setContentsMargins(0, 40, 0, 0);
    _statusText = new QLabel(_status);
    _statusText->setObjectName(QStringLiteral("pickerStatus"));
    _statusText->setAlignment(Qt::AlignCenter);
    _retry = makeButton(QStringLiteral("重试"), Theme::Role::PrimaryButton, _status, QStringLiteral("pickerRetry"));
    connect(_retry, &QPushButton::clicked, this, &LotteryPickerDialog::retryRequested);
    statusLay->addWidget(_statusText);
    statusLay->addWidget(_retry, 0, Qt::AlignHCenter);
    _status->hide();
    rightLay->addWidget(_status);
    _kindList->setSpacing(4);
    rightLay->addLayout(_kindList);
    rightLay->addStretch(1);
    auto* rightScroll = new QScrollArea(this);
    rightScroll->setWidget(right);
    rightScroll->setWidgetResizable(true);
    body->addWidget(rightScroll, 1);
    content()->addLayout(body, 1);

    // The two list layouts were created in the initializer list and are already placed in the
    // panes, so these calls fill them in.
    rebuildCategories();
    rebuildKinds();
}

// Chooses the first category whose lotteries include the current name. When none does, it takes
// the first category. With no groups the selection stays empty and both lists come out empty.
void LotteryPickerDialog::selectInitialCategory() {
    _selectedCategory.clear();
    for (const auto& [category, kinds] : std::as_const(_groups)) {
        const bool has = std::any_of(kinds.begin(), kinds.end(), [&](const LotteryMeta& m) { return m.name == _current; });
        if (has) {
            _selectedCategory = category;
            break;
        }
    }
    if (_selectedCategory.isEmpty() && !_groups.isEmpty())
        _selectedCategory = _groups.first().first;
}

void LotteryPickerDialog::setGroups(Groups groups) {
    _groups = std::move(groups);
    // An empty catalogue keeps the status block up with whatever text setLoadFailed last set; a
    // non-empty one hides it.
    _status->setVisible(_groups.isEmpty());
    selectInitialCategory();
    rebuildCategories();
    rebuildKinds();
}

void LotteryPickerDialog::setLoadFailed(bool failed) {
    // Once a catalogue is present the status is never reshown, so a late failure report cannot
    // cover a filled list.
    if (!_groups.isEmpty())
        return;
    _statusText->setText(failed ? QStringLiteral("加载失败") : QStringLiteral("彩种列表加载中，请稍后..."));
    Theme::setRole(_statusText, failed ? Theme::Role::AccentText : Theme::Role::Muted);
    // Retry can be clicked only after a failure, not while loading.
    _retry->setEnabled(failed);
    _status->show();
}

void LotteryPickerDialog::selectCategory(const QString& category) {
    // Reselecting the category already shown skips the rebuild.
    if (category == _selectedCategory)
        return;
    _selectedCategory = category;
    rebuildCategories();
    rebuildKinds();
}

void LotteryPickerDialog::rebuildCategories() {
    clearLayout(_categoryList);
    for (const auto& [category, kinds] : std::as_const(_groups)) {
        const bool selected = category == _selectedCategory;
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("category:") + category);
        row->setCursor(Qt::PointingHandCursor);
        row->setCheckable(true);
        row->setChecked(selected);
        row->setMinimumHeight(44);
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(12, 0, 10, 0);
        auto* name = new QLabel(category);
        // The count is the number of lotteries in that category.
        auto* count = new QLabel(QString::number(kinds.size()));
        Theme::setRole(count, Theme::Role::Hint);
        Theme::setRole(name, selected ? Theme::Role::AccentText : Theme::Role::None);
        // Both labels let clicks through to the row button beneath them.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        lay->addWidget(name, 1);
        lay->addWidget(count);
        row->setAccessibleName(category);
        Theme::setRole(row, Theme::Role::NavButton, selected ? Theme::Tone::On : Theme::Tone::None);
        // The name is copied so the slot does not refer into _groups, which setGroups replaces.
        const QString cat = category;
        connect(row, &QPushButton::clicked, this, [this, cat] { selectCategory(cat); });
        _categoryList->addWidget(row);
    }
}

void LotteryPickerDialog::rebuildKinds() {
    clearLayout(_kindList);
    // Only the selected category contributes cards; if several groups share that name, all of them
    // do.
    for (const auto& [category, kinds] : std::as_const(_groups)) {
        if (category != _selectedCategory)
            continue;
        for (const LotteryMeta& m : kinds) {
            const bool current = m.name == _current;
            auto* entry = new QPushButton;
            entry->setObjectName(QStringLiteral("kind:") + m.name);
            entry->setCursor(Qt::PointingHandCursor);
            entry->setMinimumHeight(52);
            entry->setAccessibleName(m.name);
            Theme::setRole(entry, Theme::Role::ChoiceCard, current ? Theme::Tone::On : Theme::Tone::None);
            auto* lay = new QHBoxLayout(entry);
            lay->setContentsMargins(12, 6, 12, 6);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            // One line: long names end in an ellipsis within the list's width.
            const int nameWidth = qMax(80, width() - 130 - 24 - 24 - (current ? 30 : 0) - 16);
            QFont nameFont = font();
            // The current card's name is measured in bold.
            nameFont.setBold(current);
            auto* name = new QLabel(QFontMetrics(nameFont).elidedText(m.name, Qt::ElideRight, nameWidth));
            name->setToolTip(m.name);
            Theme::setRole(name, current ? Theme::Role::AccentText : Theme::Role::None);
            // The subtitle is the interval, a dot, then the periods per day; an interval of 90
            // with 480 periods reads 1分30秒 · 480期/天.
            auto* sub = new QLabel(intervalLabel(m.intervalSeconds) + QStringLiteral(" · ") +
                                   QString::number(m.dailyPeriods) + QStringLiteral("期/天"));
            Theme::setRole(sub, Theme::Role::Hint);
            for (QLabel* l : {name, sub})
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(name);
            texts->addWidget(sub);
            lay->addLayout(texts, 1);
            if (current) {
                auto* check = new QLabel;
                check->setObjectName(QStringLiteral("currentMark"));
                check->setPixmap(Icon::pixmap(QStringLiteral("check_circle"), Theme::accent, 22));
                check->setAttribute(Qt::WA_TransparentForMouseEvents);
                lay->addWidget(check);
            }
            const QString chosen = m.name;
            // The name is stored before accept(), so chosenName() is already set when the dialog's
            // exec returns.
            connect(entry, &QPushButton::clicked, this, [this, chosen] {
                _chosen = chosen;
                accept();
            });
            _kindList->addWidget(entry);
        }
    }
}
