/*
 * Lets the user keep named copies of the current criteria in FilterPresets and ask for one back
 * through loadRequested; applying a preset is left to whoever listens. Save and delete use a
 * two-press confirm held in two flags, and disarm clears both and restores the button texts. Most
 * user actions call disarm first, so a pending confirm never carries over to another action.
 * refreshList rebuilds the list from the presets after every change, and refreshButtons then
 * enables load, rename and delete only while an item is selected.
 */
#include "filters/filter_preset_dialog.h"

#include "filters/filter_presets.h"
#include "components/tool_dialog.h"
#include "theme/roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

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
    Theme::setRole(hint, Theme::Role::SecondaryText);
    lay->addWidget(hint);

    auto* saveRow = new QHBoxLayout;
    _name = new QLineEdit(this);
    _name->setObjectName(QStringLiteral("presetName"));
    _name->setPlaceholderText(QStringLiteral("方案名称"));
    _name->setAccessibleName(QStringLiteral("方案名称"));
    // Typing is capped at the presets' own name limit, so the field cannot hold a name longer than
    // that limit allows.
    _name->setMaxLength(FilterPresets::kMaxNameLength);
    _save = makeButton(QStringLiteral("保存当前条件"), Theme::Role::PrimaryButton, this, QStringLiteral("presetSave"));
    saveRow->addWidget(_name, 1);
    saveRow->addWidget(_save);
    lay->addLayout(saveRow);

    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("presetError"));
    Theme::setRole(_error, Theme::Role::ErrorText);
    _error->setWordWrap(true);
    _error->hide();
    lay->addWidget(_error);

    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("presetList"));
    _list->setAccessibleName(QStringLiteral("已保存的方案"));
    Theme::setRole(_list, Theme::Role::Input);
    _empty = new QLabel(QStringLiteral("还没有保存的方案"), this);
    _empty->setAlignment(Qt::AlignCenter);
    Theme::setRole(_empty, Theme::Role::Muted);
    lay->addWidget(_list, 1);
    lay->addWidget(_empty, 1);

    auto* actions = new QHBoxLayout;
    _load = makeButton(QStringLiteral("载入"), Theme::Role::PrimaryButton, this, QStringLiteral("presetLoad"));
    _rename = makeButton(QStringLiteral("重命名"), Theme::Role::SecondaryButton, this, QStringLiteral("presetRename"));
    _delete = makeButton(QStringLiteral("删除"), Theme::Role::SecondaryButton, this, QStringLiteral("presetDelete"));
    auto* close = makeButton(QStringLiteral("关闭"), Theme::Role::SecondaryButton, this, QStringLiteral("presetClose"));
    actions->addWidget(_load);
    actions->addWidget(_rename);
    actions->addWidget(_delete);
    actions->addStretch();
    actions->addWidget(close);
    lay->addLayout(actions);

    connect(_save, &QPushButton::clicked, this, &FilterPresetDialog::save);
    connect(_name, &QLineEdit::returnPressed, this, &FilterPresetDialog::save);
    // Editing the name drops a pending overwrite confirm, which was armed for the old name, and
    // hides the error shown for it.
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
    // Picking an item copies its name into the field, so Save then targets that preset and asks to
    // overwrite, and Rename starts from it; an empty text leaves the field as typed.
    connect(_list, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        disarm();
        if (!text.isEmpty())
            _name->setText(text);
        refreshButtons();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The first fill selects nothing, so load, rename and delete start disabled.
    refreshList();
}

QString FilterPresetDialog::selectedName() const {
    const QListWidgetItem* item = _list->currentItem();
    return item ? item->text() : QString();
}

void FilterPresetDialog::save() {
    const QString name = _name->text().trimmed();
    // First press on an existing name only arms the confirm and returns; the second press, with
    // the flag set, falls through to the save. disarm runs before setting the flag so a pending
    // delete confirm is dropped.
    if (_presets.contains(name) && !_confirmOverwrite) {
        disarm();
        _confirmOverwrite = true;
        _save->setText(QStringLiteral("确认覆盖"));
        showError(QStringLiteral("已有同名方案，再按一次覆盖"));
        return;
    }
    // The flag is cleared whether or not the save succeeds, so after a failed overwrite the next
    // attempt asks twice again.
    disarm();
    if (const QString error = _presets.save(name, _current); !error.isEmpty()) {
        showError(error);
        return;
    }
    _error->hide();
    // The rebuilt list selects the name just saved, which also enables the selection buttons.
    refreshList(name);
}

void FilterPresetDialog::rename() {
    const QString from = selectedName();
    disarm();
    if (from.isEmpty())
        return;
    // The new name is passed as typed, while the reselect below uses its trimmed form, so the
    // renamed item is selected again only if the presets list it under the trimmed name.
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
    // The first press only arms; removal needs a second press. A selection change disarms, so a
    // confirm armed for one preset can never delete another.
    if (!_confirmDelete) {
        disarm();
        _confirmDelete = true;
        _delete->setText(QStringLiteral("确认删除"));
        return;
    }
    disarm();
    _presets.remove(name);
    // After removal the field is emptied and the list is rebuilt with no selection, which disables
    // the selection buttons.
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
    // Signals are blocked so clearing and reselecting do not fire currentTextChanged, which would
    // disarm a confirm and overwrite the name field.
    const QSignalBlocker block(_list);
    _list->clear();
    _list->addItems(_presets.names());
    const QList<QListWidgetItem*> match =
        select.isEmpty() ? QList<QListWidgetItem*>() : _list->findItems(select, Qt::MatchExactly);
    if (!match.isEmpty())
        _list->setCurrentItem(match.first());
    // The list and the empty label take the same stretch slot; exactly one of them is visible.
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
