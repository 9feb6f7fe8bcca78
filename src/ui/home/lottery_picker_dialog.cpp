#include "home/lottery_picker_dialog.h"

#include "components/icon_button.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

void clearLayout(QLayout* l) {
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

QString LotteryPickerDialog::_intervalLabel(int s) {
    if (s < 60)
        return QString::number(s) + QStringLiteral("秒");
    if (s >= 3600)
        return QString::number(s / 3600) + QStringLiteral("小时");
    if (s % 60 == 0)
        return QString::number(s / 60) + QStringLiteral("分钟");
    return QString::number(s / 60) + QStringLiteral("分") + QString::number(s % 60) + QStringLiteral("秒");
}

QSize LotteryPickerDialog::clampedSize(const QSize& window) {
    return {qBound(400, window.width(), 720), qBound(400, window.height(), 560)};
}

LotteryPickerDialog::LotteryPickerDialog(Groups groups, QString currentName, QWidget* parent)
    : QDialog(parent), _groups(std::move(groups)), _current(std::move(currentName)),
      _categoryList(new QVBoxLayout), _kindList(new QVBoxLayout) {
    setObjectName(QStringLiteral("lotteryPicker"));
    setWindowTitle(QStringLiteral("选择彩种"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(clampedSize(parent ? parent->window()->size() : QSize(720, 560)));

    selectInitialCategory();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("pickerTitle"));
    title->setAttribute(Qt::WA_StyledBackground);
    title->setStyleSheet(QStringLiteral("QWidget#pickerTitle { background: %1; } QLabel { color: white; }")
                             .arg(Theme::accent.name()));
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(14, 8, 6, 8);
    auto* dice = new QLabel(title);
    dice->setPixmap(Icon::pixmap(QStringLiteral("casino"), Qt::white, 22));
    auto* titleText = new QLabel(QStringLiteral("选择彩种"), title);
    QFont tf = titleText->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    titleText->setFont(tf);
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("关闭"), Qt::white, 22, title);
    close->setObjectName(QStringLiteral("pickerClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(dice);
    titleRow->addWidget(titleText);
    titleRow->addStretch(1);
    titleRow->addWidget(close);
    root->addWidget(title);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pickerCategories"));
    left->setAttribute(Qt::WA_StyledBackground);
    left->setStyleSheet(QStringLiteral("QWidget#pickerCategories { background: %1; }").arg(Theme::divider.name()));
    left->setFixedWidth(130);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    leftLay->setSpacing(0);
    leftLay->addLayout(_categoryList);
    leftLay->addStretch(1);
    auto* leftScroll = new QScrollArea(this);
    leftScroll->setWidget(left);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFixedWidth(130);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(leftScroll);

    auto* right = new QWidget(this);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(12, 12, 12, 12);
    _status = new QWidget(right);
    auto* statusLay = new QVBoxLayout(_status);
    statusLay->setContentsMargins(0, 40, 0, 0);
    _statusText = new QLabel(_status);
    _statusText->setObjectName(QStringLiteral("pickerStatus"));
    _statusText->setAlignment(Qt::AlignCenter);
    _retry = new QPushButton(QStringLiteral("重试"), _status);
    _retry->setObjectName(QStringLiteral("pickerRetry"));
    _retry->setProperty("role", QStringLiteral("primary"));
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
    root->addLayout(body, 1);

    rebuildCategories();
    rebuildKinds();
}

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
    _status->setVisible(_groups.isEmpty());
    selectInitialCategory();
    rebuildCategories();
    rebuildKinds();
}

void LotteryPickerDialog::setLoadFailed(bool failed) {
    if (!_groups.isEmpty())
        return;
    _statusText->setText(failed ? QStringLiteral("加载失败") : QStringLiteral("彩种列表加载中，请稍后..."));
    _statusText->setStyleSheet(failed ? QStringLiteral("color: %1; font-weight: bold;").arg(Theme::accent.name())
                                      : QStringLiteral("color: %1;").arg(Theme::muted.name()));
    _retry->setEnabled(failed);
    _status->show();
}

void LotteryPickerDialog::selectCategory(const QString& category) {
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
        auto* count = new QLabel(QString::number(kinds.size()));
        count->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(Theme::muted.name()));
        name->setStyleSheet(selected ? QStringLiteral("color: %1; font-weight: bold; background: transparent;").arg(Theme::accent.name())
                                     : QStringLiteral("color: black; background: transparent;"));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        lay->addWidget(name, 1);
        lay->addWidget(count);
        row->setAccessibleName(category);
        row->setStyleSheet(selected ? QStringLiteral("QPushButton { background: white; border: none; border-left: 3px solid %1; }")
                                          .arg(Theme::accent.name())
                                    : QStringLiteral("QPushButton { background: transparent; border: none; border-left: 3px solid transparent; }"));
        const QString cat = category;
        connect(row, &QPushButton::clicked, this, [this, cat] { selectCategory(cat); });
        _categoryList->addWidget(row);
    }
}

void LotteryPickerDialog::rebuildKinds() {
    clearLayout(_kindList);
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
            entry->setStyleSheet(current ? QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                               .arg(Theme::selectedBackground.name(), Theme::accent.name())
                                         : QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 8px; }"
                                                          "QPushButton:hover { border-color: %2; }")
                                               .arg(Theme::border.name(), Theme::muted.name()));
            auto* lay = new QHBoxLayout(entry);
            lay->setContentsMargins(12, 6, 12, 6);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            // One line: long names end in an ellipsis within the list's width.
            const int nameWidth = qMax(80, width() - 130 - 24 - 24 - (current ? 30 : 0) - 16);
            QFont nameFont = font();
            nameFont.setBold(current);
            auto* name = new QLabel(QFontMetrics(nameFont).elidedText(m.name, Qt::ElideRight, nameWidth));
            name->setToolTip(m.name);
            name->setStyleSheet(current ? QStringLiteral("color: %1; font-weight: bold; background: transparent;").arg(Theme::accent.name())
                                        : QStringLiteral("color: %1; background: transparent;").arg(Theme::textPrimary.name()));
            auto* sub = new QLabel(_intervalLabel(m.intervalSeconds) + QStringLiteral(" · ") +
                                   QString::number(m.dailyPeriods) + QStringLiteral("期/天"));
            sub->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(Theme::muted.name()));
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
            connect(entry, &QPushButton::clicked, this, [this, chosen] {
                _chosen = chosen;
                accept();
            });
            _kindList->addWidget(entry);
        }
    }
}
