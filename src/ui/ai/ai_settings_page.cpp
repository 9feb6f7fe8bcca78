/*
 * Settings page for AI number generation, built as a column of cards: model type with a free-model
 * chooser, custom models with test, edit and delete, trigger mode with interval and two count
 * fields, the play type, a test-generate button and a result card. Controls write straight to the
 * shared AiProvider, which holds the settings. Each changed signal runs refresh, which repaints
 * every card from the provider, while pollElapsedChanged only updates the test button.
 * Custom-model rows are rebuilt only when a text fingerprint of the list changes. Dialogs and
 * confirmations report back to the provider when they finish.
 */
#include "ai/ai_settings_page.h"

#include "ai/ai_model_dialog.h"
#include "ai/ai_provider.h"
#include "ai/ai_service.h"
#include "app/app_context.h"
#include "components/busy_button.h"
#include "components/icon_button.h"
#include "components/section_frame.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "components/tool_dialog.h"
#include "home/home_page.h"
#include "platform/clipboard.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Model type values stored in the provider; refresh compares only against kFree, so any other
// stored value shows as custom.
const QString kFree = QStringLiteral("free");
const QString kCustom = QStringLiteral("custom");

// Section frame whose accent icon is inserted before the title in the title strip's horizontal
// layout; without a parent the icon is drawn at ratio 1.
SectionFrame* card(const QString& icon, const QString& title, QWidget* parent) {
    auto* f = new SectionFrame(title, parent);
    auto* mark = new QLabel(f->titleStrip());
    mark->setPixmap(Icon::pixmap(icon, Theme::accent, 20, parent ? parent->devicePixelRatioF() : 1.0));
    static_cast<QHBoxLayout*>(f->titleStrip()->layout())->insertWidget(0, mark);
    f->contentLayout()->setSpacing(8);
    return f;
}

QLabel* note(const QString& text, Theme::Role role, QWidget* parent, Theme::Tone tone = Theme::Tone::None) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    Theme::setRole(l, role, tone);
    return l;
}

// Provider names are compared in lower case; two known names get their own icons and any other
// provider the generic one.
QString providerIcon(const QString& provider) {
    const QString p = provider.toLower();
    if (p == QLatin1String("deepseek"))
        return QStringLiteral("travel_explore");
    if (p == QLatin1String("openai"))
        return QStringLiteral("psychology");
    return QStringLiteral("smart_toy");
}

// Narrow centred field for small counts; digits-only is an input-method hint, not a validator, so
// the apply functions still receive whatever text was typed.
QLineEdit* numberField(QWidget* parent, const QString& name, const QString& label) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(label);
    e->setFixedWidth(72);
    e->setAlignment(Qt::AlignCenter);
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    return e;
}

// "label [field] unit", left-aligned.
QHBoxLayout* numberRow(const QString& label, QLineEdit* field, const QString& unit, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addWidget(field);
    row->addWidget(new QLabel(unit, parent));
    row->addStretch();
    return row;
}

} // namespace

// The back button returns to the AI panel by calling the home menu handler with the menu group and
// the panel's title.
AiSettingsPage::AiSettingsPage(HomePage* home, QWidget* parent)
    : QWidget(parent), _home(home), _ai(home->context()->ai()) {
    setObjectName(QStringLiteral("aiSettingsPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(12);

    auto* back = new QPushButton(Icon::make(QStringLiteral("arrow_back"), Theme::accent, 18),
                                 QStringLiteral("返回 AI 智能出号"), this);
    back->setObjectName(QStringLiteral("aiBack"));
    back->setCursor(Qt::PointingHandCursor);
    Theme::setRole(back, Theme::Role::LinkButton);
    connect(back, &QPushButton::clicked, this, [this] {
        _home->onMenuSelected(QStringLiteral("人工计划平台"), QStringLiteral("AI 智能出号"));
    });
    root->addWidget(back, 0, Qt::AlignLeft);

    // All cards are built before refresh runs at the end, since refresh touches widgets from every
    // card.
    root->addWidget(buildModelCard());
    root->addWidget(buildCustomCard());
    root->addWidget(buildTriggerCard());
    root->addWidget(buildPlayCard());
    root->addWidget(buildActionCard());
    root->addWidget(buildResultCard());
    root->addStretch();

    connect(_ai, &AiProvider::changed, this, &AiSettingsPage::refresh);
    connect(_ai, &AiProvider::pollElapsedChanged, this, &AiSettingsPage::refreshProgress);
    refresh();
}

// Runs once, on the first show, and defers to the next event-loop turn so the page appears before
// the model list is requested. The two count fields then take the provider's values, replacing the
// defaults set while building.
void AiSettingsPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (_appeared)
        return;
    _appeared = true;
    QTimer::singleShot(0, this, [this] {
        _ai->refreshModels();
        _betCount->setText(QString::number(_ai->betCount()));
        _chasePeriods->setText(QString::number(_ai->numbersPerEmit()));
    });
}

// ---- cards -----------------------------------------------------------------------------------

QWidget* AiSettingsPage::buildModelCard() {
    // Buttons join the group free first, then custom; refresh checks index 0 or 1 by that order.
    SectionFrame* f = card(QStringLiteral("smart_toy"), QStringLiteral("AI 模型"), this);
    QVBoxLayout* lay = f->contentLayout();
    _modelType = new QButtonGroup(f);
    auto* free = new QRadioButton(QStringLiteral("使用免费模型"), f);
    free->setObjectName(QStringLiteral("aiModelType:free"));
    auto* custom = new QRadioButton(QStringLiteral("使用自定义模型"), f);
    custom->setObjectName(QStringLiteral("aiModelType:custom"));
    _modelType->addButton(free);
    _modelType->addButton(custom);
    // clicked rather than toggled: setChecked in refresh does not emit clicked, so repainting
    // never writes back to the provider.
    connect(free, &QRadioButton::clicked, this, [this] { _ai->setModelType(kFree); });
    connect(custom, &QRadioButton::clicked, this, [this] { _ai->setModelType(kCustom); });

    _freeBox = new QWidget(f);
    _freeBox->setObjectName(QStringLiteral("aiFreeBox"));
    auto* boxLay = new QVBoxLayout(_freeBox);
    boxLay->setContentsMargins(24, 0, 0, 0);
    // Stack pages in order: loading (0), no models (1), then the combo box; refresh selects the
    // first two by index.
    _freeStack = new QStackedWidget(_freeBox);
    auto* loading = new QWidget(_freeStack);
    auto* loadingLay = new QHBoxLayout(loading);
    loadingLay->setContentsMargins(0, 0, 0, 0);
    loadingLay->addWidget(new Spinner(16, Theme::accent, loading));
    loadingLay->addWidget(new QLabel(QStringLiteral("加载中..."), loading));
    loadingLay->addStretch();
    auto* none = note(QStringLiteral("暂无可用模型"), Theme::Role::Hint, _freeStack);
    none->setObjectName(QStringLiteral("aiNoFreeModels"));
    _freeModels = new QComboBox(_freeStack);
    _freeModels->setObjectName(QStringLiteral("aiFreeModel"));
    _freeModels->setAccessibleName(QStringLiteral("免费模型"));
    _freeModels->setPlaceholderText(QStringLiteral("请选择免费模型"));
    _freeModels->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _freeModels->setMinimumContentsLength(16);
    _freeModels->setMaximumWidth(420);
    // activated fires only on a user choice, not on setCurrentIndex in refresh. The index is
    // checked against the provider's list, which the combo mirrors item for item through
    // _freeShown.
    connect(_freeModels, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < _ai->freeModels().size())
            _ai->setFreeModel(_ai->freeModels()[index].id);
    });
    _freeStack->addWidget(loading);
    _freeStack->addWidget(none);
    _freeStack->addWidget(_freeModels);
    _freeStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    boxLay->addWidget(_freeStack);

    _modelHint = note(QString(), Theme::Role::Caption, f, Theme::Tone::Warning);
    _modelHint->setObjectName(QStringLiteral("aiModelHint"));
    lay->addWidget(free);
    lay->addWidget(_freeBox);
    lay->addWidget(custom);
    lay->addWidget(_modelHint);
    return f;
}

// The empty notice and the list are both added; rebuildCustomList shows exactly one of them,
// depending on whether any custom model exists.
QWidget* AiSettingsPage::buildCustomCard() {
    SectionFrame* f = card(QStringLiteral("vpn_key"), QStringLiteral("自定义模型 Key"), this);
    QVBoxLayout* lay = f->contentLayout();
    _customEmpty = new QWidget(f);
    auto* emptyLay = new QVBoxLayout(_customEmpty);
    emptyLay->setContentsMargins(0, 0, 0, 0);
    auto* emptyTitle = new QLabel(QStringLiteral("还没有自定义模型"), _customEmpty);
    emptyTitle->setObjectName(QStringLiteral("aiNoCustomModels"));
    emptyLay->addWidget(emptyTitle);
    emptyLay->addWidget(note(QStringLiteral("点击下方按钮添加 OpenAI / DeepSeek / 其它兼容 API"), Theme::Role::Hint, _customEmpty));
    _customList = new QWidget(f);
    _customList->setObjectName(QStringLiteral("aiCustomModels"));
    _customLayout = new QVBoxLayout(_customList);
    _customLayout->setContentsMargins(0, 0, 0, 0);
    _customLayout->setSpacing(6);
    auto* add = new QPushButton(Icon::make(QStringLiteral("add"), Theme::accent, 18), QStringLiteral("添加新模型"), f);
    add->setObjectName(QStringLiteral("aiAddModel"));
    Theme::setRole(add, Theme::Role::SecondaryButton);
    // nullopt opens the dialog in add mode.
    connect(add, &QPushButton::clicked, this, [this] { openModelDialog(std::nullopt); });
    lay->addWidget(_customEmpty);
    lay->addWidget(_customList);
    lay->addWidget(add, 0, Qt::AlignLeft);
    return f;
}

QWidget* AiSettingsPage::buildTriggerCard() {
    SectionFrame* f = card(QStringLiteral("bolt"), QStringLiteral("触发设置"), this);
    QVBoxLayout* lay = f->contentLayout();
    _trigger = new QButtonGroup(f);
    // Radios join the group in creation order manual, auto, hybrid, which matches the modes list
    // refresh uses to pick the checked one.
    auto option = [&](const QString& mode, const QString& text) {
        auto* r = new QRadioButton(text, f);
        r->setObjectName(QStringLiteral("aiTrigger:") + mode);
        _trigger->addButton(r);
        connect(r, &QRadioButton::clicked, this, [this, mode] { _ai->setTriggerMode(mode); });
        lay->addWidget(r);
        return r;
    };
    auto indented = [&](QWidget* w) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(24, 0, 0, 0);
        row->addWidget(w, 1);
        lay->addLayout(row);
    };
    option(QStringLiteral("manual"), QStringLiteral("手动触发"));
    indented(note(QStringLiteral("每次点击按钮出号"), Theme::Role::Caption, f));
    option(QStringLiteral("auto"), QStringLiteral("自动触发"));
    _autoNote = note(QString(), Theme::Role::Caption, f);
    _autoNote->setObjectName(QStringLiteral("aiAutoNote"));
    indented(_autoNote);

    _intervalRow = new QWidget(f);
    _intervalRow->setObjectName(QStringLiteral("aiIntervalRow"));
    auto* il = new QHBoxLayout(_intervalRow);
    il->setContentsMargins(24, 0, 0, 0);
    il->setSpacing(0);
    il->addWidget(new QLabel(QStringLiteral("间隔：每"), _intervalRow));
    il->addSpacing(6);
    // One checkable button per allowed interval, not in an exclusive group; refresh sets each
    // one's checked state from the stored interval after every change.
    for (int n : AiScreens::kIntervals) {
        auto* b = new QPushButton(QString::number(n), _intervalRow);
        b->setObjectName(QStringLiteral("aiInterval:%1").arg(n));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(36, 28);
        connect(b, &QPushButton::clicked, this, [this, n] { _ai->setAutoInterval(n); });
        _intervals << b;
        il->addWidget(b);
    }
    il->addSpacing(6);
    il->addWidget(new QLabel(QStringLiteral("期"), _intervalRow));
    il->addStretch();
    lay->addWidget(_intervalRow);
    option(QStringLiteral("hybrid"), QStringLiteral("混合模式（自动 + 可手动追加）"));

    // The defaults 2 and 5 stand only until the first show replaces them with the provider's
    // values.
    _chasePeriods = numberField(f, QStringLiteral("aiChasePeriods"), QStringLiteral("追号期数："));
    _chasePeriods->setText(QStringLiteral("2"));
    _betCount = numberField(f, QStringLiteral("aiBetCount"), QStringLiteral("每期注数："));
    _betCount->setText(QStringLiteral("5"));
    // textEdited fires for typing only, so setText from the provider does not feed back; each
    // keystroke is handed to AiScreens to parse and store.
    connect(_chasePeriods, &QLineEdit::textEdited, this, [this](const QString& t) { AiScreens::applyChasePeriods(*_ai, t); });
    connect(_betCount, &QLineEdit::textEdited, this, [this](const QString& t) { AiScreens::applyBetCount(*_ai, t); });
    // Leaving a field shows what was stored (a clamped or ignored entry).
    connect(_chasePeriods, &QLineEdit::editingFinished, this,
            [this] { _chasePeriods->setText(QString::number(_ai->numbersPerEmit())); });
    connect(_betCount, &QLineEdit::editingFinished, this,
            [this] { _betCount->setText(QString::number(_ai->betCount())); });
    lay->addSpacing(4);
    lay->addLayout(numberRow(QStringLiteral("追号期数："), _chasePeriods, QStringLiteral("期"), f));
    lay->addLayout(numberRow(QStringLiteral("每期注数："), _betCount, QStringLiteral("注"), f));
    return f;
}

// Two fixed play types, each in a row widget kept in _playRows at the same index as its radio in
// _plays; refresh relies on that pairing.
QWidget* AiSettingsPage::buildPlayCard() {
    SectionFrame* f = card(QStringLiteral("casino"), QStringLiteral("启用玩法"), this);
    _plays = new QButtonGroup(f);
    for (const QString& play : {QStringLiteral("定位胆"), QStringLiteral("二星直选")}) {
        auto* row = new QWidget(f);
        row->setObjectName(QStringLiteral("aiPlayRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(8, 6, 8, 6);
        auto* r = new QRadioButton(play, row);
        r->setObjectName(QStringLiteral("aiPlay:") + play);
        _plays->addButton(r);
        connect(r, &QRadioButton::clicked, this, [this, play] { _ai->setSelectedPlayType(play); });
        rl->addWidget(r);
        rl->addStretch();
        _playRows << row;
        f->contentLayout()->addWidget(row);
    }
    return f;
}

// A press goes through _testRun with the current time; a non-empty return is a note on why nothing
// started, shown as an orange snackbar.
QWidget* AiSettingsPage::buildActionCard() {
    SectionFrame* f = card(QStringLiteral("play_circle"), QStringLiteral("操作"), this);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    _testButton = new BusyButton(Qt::white, 14, f);
    _testButton->setObjectName(QStringLiteral("aiTestGenerate"));
    Theme::setRole(_testButton, Theme::Role::PrimaryButton);
    connect(_testButton, &QPushButton::clicked, this, [this] {
        const QString n = _testRun.press(*_ai, QDateTime::currentMSecsSinceEpoch());
        if (!n.isEmpty())
            Snackbar::show(this, n, 2000, Theme::orange);
    });
    auto* refresh = new QPushButton(Icon::make(QStringLiteral("refresh"), Theme::textPrimary, 18),
                                    QStringLiteral("刷新模型列表"), f);
    refresh->setObjectName(QStringLiteral("aiRefreshModels"));
    Theme::setRole(refresh, Theme::Role::SecondaryButton);
    // Asks the provider to reload its model lists; the free-model stack shows the spinner while
    // loadingModels holds.
    connect(refresh, &QPushButton::clicked, this, [this] { _ai->refreshModels(); });
    row->addWidget(_testButton);
    row->addWidget(refresh);
    row->addStretch();
    f->contentLayout()->addLayout(row);
    return f;
}

// Holds a title, a copy button and the numbers in the system fixed-width font; refresh decides
// visibility and tone.
QWidget* AiSettingsPage::buildResultCard() {
    _resultCard = new QFrame(this);
    _resultCard->setObjectName(QStringLiteral("aiResultCard"));
    auto* lay = new QVBoxLayout(_resultCard);
    lay->setContentsMargins(14, 10, 14, 12);
    auto* head = new QHBoxLayout;
    _resultTitle = new QLabel(_resultCard);
    _resultTitle->setObjectName(QStringLiteral("aiResultTitle"));
    _resultTitle->setWordWrap(true);
    _resultTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _copy = new QPushButton(Icon::make(QStringLiteral("content_copy"), Theme::successDark, 16), QStringLiteral("复制号码"),
                            _resultCard);
    _copy->setObjectName(QStringLiteral("aiCopyNumbers"));
    _copy->setFlat(true);
    _copy->setCursor(Qt::PointingHandCursor);
    // Copies only when AiScreens returns non-empty text, so an empty result leaves the clipboard
    // untouched.
    connect(_copy, &QPushButton::clicked, this, [this] {
        const QString text = AiScreens::copyText(*_ai);
        if (text.isEmpty())
            return;
        Clipboard::setText(text);
        Snackbar::show(this, QStringLiteral("号码已复制"), 2000);
    });
    head->addWidget(_resultTitle, 1);
    head->addWidget(_copy);
    lay->addLayout(head);
    _resultNumbers = new QLabel(_resultCard);
    _resultNumbers->setObjectName(QStringLiteral("aiResultNumbers"));
    _resultNumbers->setWordWrap(true);
    _resultNumbers->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _resultNumbers->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lay->addWidget(_resultNumbers);
    return _resultCard;
}

// ---- state -----------------------------------------------------------------------------------

void AiSettingsPage::refreshProgress() {
    // Also called on every poll tick, so the text can follow a running generation without a full
    // refresh.
    _testButton->setText(AiScreens::testText(*_ai));
    // Pressing while unconfigured explains what is missing; only a running generation disables it.
    _testButton->setBusy(_ai->isGenerating());
}

// free maps to button 0 and any other type to button 1, following the order the buttons were
// added.
void AiSettingsPage::refresh() {
    const bool free = _ai->modelType() == kFree;
    _modelType->buttons().at(free ? 0 : 1)->setChecked(true);
    _freeBox->setVisible(free);
    // Loading is checked before emptiness, so the spinner shows while a request is out even if the
    // previous list was empty.
    if (_ai->loadingModels())
        _freeStack->setCurrentIndex(0);
    else if (_ai->freeModels().isEmpty())
        _freeStack->setCurrentIndex(1);
    else
        _freeStack->setCurrentWidget(_freeModels);
    // Refill only when the list changed: the notification may come from a choice in this box.
    if (_freeShown != _ai->freeModels()) {
        _freeShown = _ai->freeModels();
        _freeModels->clear();
        for (const AiFreeModel& m : _freeShown)
            _freeModels->addItem(Icon::make(providerIcon(m.provider), Theme::accent, 18), AiScreens::freeModelLabel(m));
    }
    // The index is set on every refresh, even without a refill; setCurrentIndex does not emit
    // activated, so this does not write back.
    _freeModels->setCurrentIndex(AiScreens::chosenFreeModelIndex(*_ai));
    const QString hint = AiScreens::modelTypeHint(*_ai);
    _modelHint->setText(hint);
    _modelHint->setVisible(!hint.isEmpty());

    rebuildCustomList();

    // Order matches the trigger group's buttons; an unknown stored mode leaves the previous check
    // in place.
    const QStringList modes{QStringLiteral("manual"), QStringLiteral("auto"), QStringLiteral("hybrid")};
    if (const qsizetype i = modes.indexOf(_ai->triggerMode()); i >= 0)
        _trigger->buttons().at(i)->setChecked(true);
    _autoNote->setText(AiScreens::autoNote(_ai->autoInterval()));
    _intervalRow->setVisible(AiScreens::showsIntervalChooser(*_ai));
    // Every interval button is compared with the stored interval, so only the button for that
    // value ends up checked.
    for (QPushButton* b : _intervals) {
        const bool on = b->text().toInt() == _ai->autoInterval();
        b->setChecked(on);
        Theme::setRole(b, Theme::Role::SegmentButton);
    }

    // Rows and radios share indexes; the row of the stored play gets the band background in the on
    // tone, the others none.
    for (int i = 0; i < _playRows.size(); ++i) {
        auto* r = static_cast<QRadioButton*>(_plays->buttons().at(i));
        const bool on = r->text() == _ai->selectedPlayType();
        r->setChecked(on);
        Theme::setRole(_playRows[i], on ? Theme::Role::Band : Theme::Role::None, on ? Theme::Tone::On : Theme::Tone::None);
    }
    if (!_plays->checkedButton() || _plays->checkedButton()->text() != _ai->selectedPlayType()) {
        // A stored play type outside the two rows: none is on.
        _plays->setExclusive(false);
        for (auto* b : _plays->buttons())
            b->setChecked(b->text() == _ai->selectedPlayType());
        _plays->setExclusive(true);
    }

    refreshProgress();

    // Kind None hides the card; any kind other than Success uses the error tone and hides the
    // numbers and the copy button.
    const AiScreens::ResultCard rc = AiScreens::resultCard(*_ai);
    _resultCard->setVisible(rc.kind != AiScreens::ResultCard::Kind::None);
    const bool ok = rc.kind == AiScreens::ResultCard::Kind::Success;
    const Theme::Tone tone = ok ? Theme::Tone::Success : Theme::Tone::Error;
    Theme::setRole(_resultCard, Theme::Role::Notice, tone);
    Theme::setRole(_resultTitle, Theme::Role::Strong, tone);
    _resultTitle->setText(rc.title);
    _resultNumbers->setText(rc.numbers);
    _resultNumbers->setVisible(ok);
    _copy->setVisible(ok);
}

// The fingerprint joins the selected id, each model's id, name, model id and URL, and the model
// type. Rows are rebuilt only when it differs from the last one. Example: renaming a model changes
// its name part and rebuilds; a refresh for the bet count leaves the rows as they are. Empty and
// list visibility is updated on every call. The key is not part of it, since row actions look the
// model up at click time.
void AiSettingsPage::rebuildCustomList() {
    const QList<AiCustomModel> models = _ai->customModels();
    const QString selected = _ai->selectedCustomModelId().value_or(QString());
    QString shown = selected;
    for (const AiCustomModel& m : models)
        shown += QLatin1Char('\n') + m.id + QLatin1Char('\t') + m.name + QLatin1Char('\t') + m.modelId +
                 QLatin1Char('\t') + m.apiUrl;
    shown += _ai->modelType();
    _customEmpty->setVisible(models.isEmpty());
    _customList->setVisible(!models.isEmpty());
    if (shown == _customShown)
        return;
    _customShown = shown;
    // Later, not now: the click that changed the list may still be running in one of the rows.
    while (QLayoutItem* item = _customLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once so the old row vanishes on the next paint even though its deletion
            // waits.
            w->hide();
            w->deleteLater();
        }
        // Frees only the layout item; the widget goes through deleteLater.
        delete item;
    }
    for (const AiCustomModel& m : models) {
        // Check, highlight tone, bold name and badge all follow from matching the provider's
        // selected custom id.
        const bool on = m.id == selected;
        auto* row = new QFrame(_customList);
        row->setObjectName(QStringLiteral("aiCustomRow"));
        Theme::setRole(row, Theme::Role::ChoiceCard, on ? Theme::Tone::On : Theme::Tone::None);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(8, 6, 4, 6);
        auto* pick = new QRadioButton(row);
        pick->setObjectName(QStringLiteral("aiCustomPick:") + m.id);
        pick->setAccessibleName(m.name);
        pick->setChecked(on);
        // The id is captured by value, so the handlers do not depend on the loop variable or on
        // the local list copy.
        const QString id = m.id;
        // The radios share no button group; the choice is stored through AiScreens and the next
        // rebuild redraws every check.
        connect(pick, &QRadioButton::clicked, this, [this, id] { AiScreens::chooseCustomModel(*_ai, id); });
        rl->addWidget(pick, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* head = new QHBoxLayout;
        auto* name = new QLabel(m.name, row);
        name->setObjectName(QStringLiteral("aiCustomName"));
        Theme::setRole(name, on ? Theme::Role::Strong : Theme::Role::None);
        head->addWidget(name);
        if (on) {
            auto* badge = new QLabel(QStringLiteral("已选"), row);
            badge->setObjectName(QStringLiteral("aiCustomSelected"));
            Theme::setRole(badge, Theme::Role::Badge, Theme::Tone::Hit);
            head->addWidget(badge);
        }
        head->addStretch();
        texts->addLayout(head);
        auto* model = note(m.modelId, Theme::Role::Caption, row);
        model->setObjectName(QStringLiteral("aiCustomModelId"));
        auto* url = note(AiScreens::shortUrl(m.apiUrl), Theme::Role::Hint, row);
        url->setObjectName(QStringLiteral("aiCustomUrl"));
        texts->addWidget(model);
        texts->addWidget(url);
        rl->addLayout(texts, 1);

        auto* test = new IconButton(QStringLiteral("wifi_tethering"), QStringLiteral("测试连接"), Theme::blue, 20, row);
        test->setObjectName(QStringLiteral("aiCustomTest:") + id);
        auto* edit = new IconButton(QStringLiteral("edit"), QStringLiteral("编辑"), Theme::textSecondary, 20, row);
        edit->setObjectName(QStringLiteral("aiCustomEdit:") + id);
        auto* remove = new IconButton(QStringLiteral("delete"), QStringLiteral("删除"), Theme::error, 20, row);
        remove->setObjectName(QStringLiteral("aiCustomDelete:") + id);
        // Looked up at the click: the row may be older than the model it stands for.
        auto current = [this, id]() -> std::optional<AiCustomModel> {
            for (const AiCustomModel& c : _ai->customModels())
                if (c.id == id)
                    return c;
            // A model removed since the row was built yields nothing, and the click does nothing.
            return std::nullopt;
        };
        connect(test, &QToolButton::clicked, this, [this, current] {
            if (const auto c = current())
                testModel(*c);
        });
        connect(edit, &QToolButton::clicked, this, [this, current] {
            if (const auto c = current())
                openModelDialog(c);
        });
        connect(remove, &QToolButton::clicked, this, [this, current] {
            if (const auto c = current())
                confirmDelete(*c);
        });
        for (QWidget* b : {static_cast<QWidget*>(test), static_cast<QWidget*>(edit), static_cast<QWidget*>(remove)})
            rl->addWidget(b, 0, Qt::AlignVCenter);
        _customLayout->addWidget(row);
    }
}

// ---- custom model actions ------------------------------------------------------------------

void AiSettingsPage::openModelDialog(const std::optional<AiCustomModel>& editing) {
    // Parented to the top window and deleted on close; open() shows it window-modal and returns at
    // once, so the result arrives through accepted.
    auto* d = new AiModelDialog(_ai->service(), editing, _home->window());
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QDialog::accepted, this, [this, d] {
        // The snackbar text comes from AiScreens::storeModel, which is told whether the model is
        // new.
        if (d->model())
            Snackbar::show(this, AiScreens::storeModel(*_ai, *d->model(), d->isNew()), 2000, Theme::success);
    });
    d->open();
}

void AiSettingsPage::testModel(const AiCustomModel& model) {
    // A snackbar that stays up to 60 seconds shows the running test; a spinner is put first in its
    // layout when that layout is a horizontal box.
    Snackbar* s = Snackbar::show(this, AiScreens::rowTestRunning(model.name), 60000);
    if (auto* lay = qobject_cast<QHBoxLayout*>(s ? s->layout() : nullptr))
        lay->insertWidget(0, new Spinner(16, Qt::white, s));
    // Only the name is kept for the reply, so the messages do not need the model to still exist.
    const QString name = model.name;
    _ai->service()->testCustomModel(model.apiKey, model.apiUrl, model.modelId, this,
                                    [this, name](const Result<QJsonObject>& r) {
                                        if (!r) {
                                            Snackbar::show(this, AiScreens::rowTestFailure(name, r.failure().message),
                                                           5000, Theme::error);
                                            return;
                                        }
                                        // rowTestAnswer judges the reply and returns text with a
                                        // success flag; success stays 3 seconds, failure 5 seconds
                                        // in the error colour.
                                        const auto [text, ok] = AiScreens::rowTestAnswer(name, r.value());
                                        Snackbar::show(this, text, ok ? 3000 : 5000, ok ? Theme::success : Theme::error);
                                    });
}

void AiSettingsPage::confirmDelete(const AiCustomModel& model) {
    // Id and name are copied out before the dialog; the QPointer check skips removal and the note
    // if the page was destroyed before the user confirmed.
    const QString id = model.id, name = model.name;
    confirmDestructive(_home->window(), QStringLiteral("删除模型"), AiScreens::deleteQuestion(model.name),
                       QStringLiteral("删除"), [self = QPointer<AiSettingsPage>(this), id, name] {
                           if (!self)
                               return;
                           self->_ai->removeCustomModel(id);
                           Snackbar::show(self, AiScreens::deletedNote(name), 2000);
                       });
}
