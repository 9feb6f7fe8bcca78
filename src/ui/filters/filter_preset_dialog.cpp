#include "filters/filter_preset_dialog.h"

#include "filters/filter_presets.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& text, const QString& name, const char* role, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("role", QString::fromLatin1(role));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

} // namespace

FilterPresetDialog::FilterPresetDialog(FilterPresets& presets, const FilterCriteria& current, QWidget* parent)
    : QDialog(parent), _presets(presets), _current(current) {
    setObjectName(QStringLiteral("filterPresetDialog"));
    setWindowTitle(QStringLiteral("方案"));
    setModal(true);
    resize(380, 420);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 16, 16, 16);
    lay->setSpacing(10);

    auto* hint = new QLabel(QStringLiteral("把当前的缩水条件保存为方案，以后一键载入。"), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::textSecondary.name()));
    lay->addWidget(hint);

    auto* saveRow = new QHBoxLayout;
    _name = new QLineEdit(this);
    _name->setObjectName(QStringLiteral("presetName"));
    _name->setPlaceholderText(QStringLiteral("方案名称"));
    _name->setAccessibleName(QStringLiteral("方案名称"));
    _name->setMaxLength(FilterPresets::kMaxNameLength);
    _save = button(QStringLiteral("保存当前条件"), QStringLiteral("presetSave"), "primary", this);
    saveRow->addWidget(_name, 1);
    saveRow->addWidget(_save);
    lay->addLayout(saveRow);

    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("presetError"));
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::error.name()));
    _error->setWordWrap(true);
    _error->hide();
    lay->addWidget(_error);

    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("presetList"));
    _list->setAccessibleName(QStringLiteral("已保存的方案"));
    _list->setStyleSheet(
        QStringLiteral("QListWidget { background: white; border: 1px solid %1; border-radius: 6px; }"
                       " QListWidget::item { padding: 6px 8px; }")
            .arg(Theme::border.name()));
    _empty = new QLabel(QStringLiteral("还没有保存的方案"), this);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::muted.name()));
    lay->addWidget(_list, 1);
    lay->addWidget(_empty, 1);

    auto* actions = new QHBoxLayout;
    _load = button(QStringLiteral("载入"), QStringLiteral("presetLoad"), "primary", this);
    _rename = button(QStringLiteral("重命名"), QStringLiteral("presetRename"), "secondary", this);
    _delete = button(QStringLiteral("删除"), QStringLiteral("presetDelete"), "secondary", this);
    auto* close = button(QStringLiteral("关闭"), QStringLiteral("presetClose"), "secondary", this);
    actions->addWidget(_load);
    actions->addWidget(_rename);
    actions->addWidget(_delete);
    actions->addStretch();
    actions->addWidget(close);
    lay->addLayout(actions);

    connect(_save, &QPushButton::clicked, this, &FilterPresetDialog::save);
    connect(_name, &QLineEdit::returnPressed, this, &FilterPresetDialog::save);
    connect(_name, &QLineEdit::textEdited, this, [this] {
        disarm();
        _error->hide();
    });
    connect(_rename, &QPushButton::clicked, this, &FilterPresetDialog::rename);
    connect(_delete, &QPushButton::clicked, this, &FilterPresetDialog::removeSelected);
    connect(_load, &QPushButton::clicked, this, [this] {
        if (!selectedName().isEmpty())
            Q_EMIT loadRequested(selectedName());
    });
    connect(_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT loadRequested(item->text()); });
    connect(_list, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        disarm();
        if (!text.isEmpty())
            _name->setText(text);
        refreshButtons();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    refreshList();
}

QString FilterPresetDialog::selectedName() const {
    const QListWidgetItem* item = _list->currentItem();
    return item ? item->text() : QString();
}

void FilterPresetDialog::save() {
    const QString name = _name->text().trimmed();
    if (_presets.contains(name) && !_confirmOverwrite) {
        disarm();
        _confirmOverwrite = true;
        _save->setText(QStringLiteral("确认覆盖"));
        showError(QStringLiteral("已有同名方案，再按一次覆盖"));
        return;
    }
    disarm();
    if (const QString error = _presets.save(name, _current); !error.isEmpty()) {
        showError(error);
        return;
    }
    _error->hide();
    refreshList(name);
}

void FilterPresetDialog::rename() {
    const QString from = selectedName();
    disarm();
    if (from.isEmpty())
        return;
    if (const QString error = _presets.rename(from, _name->text()); !error.isEmpty()) {
        showError(error);
        return;
    }
    _error->hide();
    refreshList(_name->text().trimmed());
}

void FilterPresetDialog::removeSelected() {
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    if (!_confirmDelete) {
        disarm();
        _confirmDelete = true;
        _delete->setText(QStringLiteral("确认删除"));
        return;
    }
    disarm();
    _presets.remove(name);
    _name->clear();
    refreshList();
}

void FilterPresetDialog::disarm() {
    _confirmOverwrite = false;
    _confirmDelete = false;
    _save->setText(QStringLiteral("保存当前条件"));
    _delete->setText(QStringLiteral("删除"));
}

void FilterPresetDialog::showError(const QString& text) {
    _error->setText(text);
    _error->show();
}

void FilterPresetDialog::refreshList(const QString& select) {
    const QSignalBlocker block(_list);
    _list->clear();
    _list->addItems(_presets.names());
    const QList<QListWidgetItem*> match =
        select.isEmpty() ? QList<QListWidgetItem*>() : _list->findItems(select, Qt::MatchExactly);
    if (!match.isEmpty())
        _list->setCurrentItem(match.first());
    _list->setVisible(_list->count() > 0);
    _empty->setVisible(_list->count() == 0);
    refreshButtons();
}

void FilterPresetDialog::refreshButtons() {
    const bool selected = !selectedName().isEmpty();
    _load->setEnabled(selected);
    _rename->setEnabled(selected);
    _delete->setEnabled(selected);
}
