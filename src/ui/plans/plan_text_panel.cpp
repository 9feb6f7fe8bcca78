/*
 * Builds the plan text panel from four parts: a header with the active template's name and the
 * time of the last rebuild, a stacked body that switches between an empty hint and the plan text,
 * a profit bar, and a wrapping action row. All content comes from rebuild, which runs once at
 * construction and again on each changed signal of the plan store. The reset and refresh buttons
 * act on the plan store directly, and copy uses the cached text. The cached _text lets rebuild
 * skip resetting the view when nothing changed, and it gives copyText its content.
 */
#include "plans/plan_text_panel.h"

#include "components/flow_layout.h"
#include "components/snackbar.h"
#include "components/text_line_view.h"
#include "platform/clipboard.h"
#include "plans/plan_provider.h"
#include "plans/plan_template.h"
#include "plans/plan_text_panel_model.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A loss shows in the miss tone, and anything else shows in the hit tone.
Theme::Tone profitTone(bool loss) { return loss ? Theme::Tone::Miss : Theme::Tone::Hit; }

} // namespace

PlanTextPanel::PlanTextPanel(PlanProvider* plans, TemplateProvider* templates, std::function<void()> onEditTemplate,
                             QWidget* parent)
    : QWidget(parent), _plans(plans), _templates(templates), _onEditTemplate(std::move(onEditTemplate)) {
    setObjectName(QStringLiteral("planPanel"));
    Theme::setRole(this, Theme::Role::Surface);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Tab row: the one tab, then the template in use and the time of this text.
    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("planTextTabs"));
    Theme::setRole(tabs, Theme::Role::Header);
    auto* tl = new QHBoxLayout(tabs);
    tl->setContentsMargins(12, 0, 12, 0);
    tl->setSpacing(12);
    auto* tab = new QLabel(QStringLiteral("文本计划"), tabs);
    tab->setObjectName(QStringLiteral("planTextTab"));
    Theme::setRole(tab, Theme::Role::TabLabel);
    _templateLabel = new QLabel(tabs);
    _templateLabel->setObjectName(QStringLiteral("planTextTemplate"));
    _updatedLabel = new QLabel(tabs);
    _updatedLabel->setObjectName(QStringLiteral("planTextUpdated"));
    for (QLabel* l : {_templateLabel, _updatedLabel})
        Theme::setRole(l, Theme::Role::Caption);
    tl->addWidget(tab, 0, Qt::AlignBottom);
    // The stretch pushes the template and time labels to the right end of the tab row.
    tl->addStretch(1);
    tl->addWidget(_templateLabel);
    tl->addWidget(_updatedLabel);
    root->addWidget(tabs);

    // Text area: the hint while the view has no plans, else the text, selectable and scrollable.
    _body = new QStackedWidget(this);
    // The stack holds the hint and the text view; rebuild chooses between them by widget, not by
    // index.
    _hint = new QLabel(PlanTextPanelModel::emptyHint(), _body);
    _hint->setObjectName(QStringLiteral("planTextHint"));
    _hint->setAlignment(Qt::AlignCenter);
    _hint->setWordWrap(true);
    Theme::setRole(_hint, Theme::Role::Muted);
    // Lays out only the lines on screen: a new draw rewrites every plan line of the view.
    _textView = new TextLineView(_body);
    _textView->setObjectName(QStringLiteral("planText"));
    _textView->setAccessibleName(QStringLiteral("文本计划"));
    _textView->setFrameShape(QFrame::NoFrame);
    _textView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    _textView->setMargin(12);
    // Plan lines are spaced at 150 percent, which gives the fixed-width text room between rows.
    _textView->setLineHeightPercent(150);
    _body->addWidget(_hint);
    _body->addWidget(_textView);
    root->addWidget(_body, 1);

    // Profit bar, right-aligned, over the finished plans of the view.
    _profitBar = new QWidget(this);
    _profitBar->setObjectName(QStringLiteral("planProfitBar"));
    Theme::setRole(_profitBar, Theme::Role::Footer, Theme::Tone::Off);
    auto* pl = new QHBoxLayout(_profitBar);
    pl->setContentsMargins(12, 6, 12, 6);
    pl->setSpacing(2);
    _profitTotal = new QLabel(_profitBar);
    _profitTotal->setObjectName(QStringLiteral("planProfitTotal"));
    _profitRate = new QLabel(_profitBar);
    _profitRate->setObjectName(QStringLiteral("planProfitRate"));
    // Static captions, parented to the bar so they live and hide with it.
    auto caption = [this](const QString& text) { return new QLabel(text, _profitBar); };
    pl->addStretch(1);
    pl->addWidget(caption(QStringLiteral("实际盈利: ")));
    pl->addWidget(_profitTotal);
    pl->addSpacing(16);
    pl->addWidget(caption(QStringLiteral("实际收益率: ")));
    pl->addWidget(_profitRate);
    root->addWidget(_profitBar);

    // Actions; they wrap on narrow windows instead of being cut off.
    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("planTextActions"));
    Theme::setRole(actions, Theme::Role::Footer);
    auto* al = new FlowLayout(actions, 8, 6);
    al->setContentsMargins(12, 8, 12, 8);
    QToolButton* edit = action(QStringLiteral("planEditTemplate"), QStringLiteral("edit_note"), QStringLiteral("修改模板"), true);
    QToolButton* reset = action(QStringLiteral("planReset"), QStringLiteral("restart_alt"), QStringLiteral("重置计划"), true);
    QToolButton* copy = action(QStringLiteral("planCopy"), QStringLiteral("content_copy"), QStringLiteral("复制计划"), true);
    QToolButton* refresh = action(QStringLiteral("planRefresh"), QStringLiteral("refresh"), QStringLiteral("刷新计划"), true);
    QToolButton* broadcast = action(QStringLiteral("planBroadcast"), QStringLiteral("campaign"), QStringLiteral("计划群发"), false);
    // action() parents each button to the panel; here they are moved under the action row before
    // the flow layout takes them.
    for (QToolButton* b : {edit, reset, copy, refresh, broadcast}) {
        b->setParent(actions);
        al->addWidget(b);
    }
    root->addWidget(actions);

    connect(edit, &QToolButton::clicked, this, [this] {
        if (_onEditTemplate)
            _onEditTemplate();
    });
    // Reset and refresh act on the plan store directly; the panel only redraws when the store
    // emits its changed signal.
    connect(reset, &QToolButton::clicked, _plans, &PlanProvider::clearAll);
    connect(copy, &QToolButton::clicked, this, &PlanTextPanel::copyText);
    connect(refresh, &QToolButton::clicked, _plans, &PlanProvider::notifyListeners);

    // The plan store passes on template changes too, so one connection rebuilds once.
    connect(_plans, &PlanProvider::changed, this, &PlanTextPanel::rebuild);
    // Fills the labels, the body and the profit bar before the panel is first shown.
    rebuild();
}

// A disabled button gets a muted icon and an arrow cursor, so it does not look clickable.
QToolButton* PlanTextPanel::action(const QString& objectName, const QString& icon, const QString& label, bool enabled) {
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(label);
    b->setAccessibleName(label);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QColor ink = enabled ? Theme::textPrimary : Theme::muted;
    b->setIcon(Icon::make(icon, ink, 18));
    b->setIconSize(QSize(18, 18));
    b->setEnabled(enabled);
    b->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    Theme::setRole(b, Theme::Role::ActionButton);
    return b;
}

void PlanTextPanel::rebuild() {
    // Reads everything fresh on each call: the template name, the wall-clock time, the combined
    // plan text and the realised profit.
    _templateLabel->setText(PlanTextPanelModel::templateText(_templates->currentTemplate()->name));
    // The time shown is when this rebuild ran, not when the plans last changed.
    _updatedLabel->setText(PlanTextPanelModel::updatedText(QTime::currentTime()));

    const QString text = _plans->getAllPlansText();
    // An empty text shows the hint; the text view keeps its old content but is hidden.
    if (text.isEmpty()) {
        _body->setCurrentWidget(_hint);
    } else {
        _body->setCurrentWidget(_textView);
        // Resetting identical text would be wasted work, so a repeat notification with the same
        // plans leaves the view untouched.
        if (text != _text)
            _textView->setText(text); // keeps the reader's place
    }
    // Stored even when empty, so copyText then does nothing, and the next non-empty text always
    // differs and is written into the view.
    _text = text;

    // An empty result hides the whole bar. Otherwise the total and the rate are each coloured by
    // their own loss flag.
    const auto profit = PlanTextPanelModel::realisedProfit(*_plans);
    _profitBar->setVisible(profit.has_value());
    if (profit) {
        _profitTotal->setText(profit->totalText());
        Theme::setRole(_profitTotal, Theme::Role::AccentText, profitTone(profit->totalIsLoss()));
        _profitRate->setText(profit->rateText());
        Theme::setRole(_profitRate, Theme::Role::AccentText, profitTone(profit->rateIsLoss()));
    }
}

void PlanTextPanel::copyText() {
    // Without plan text nothing is copied and no snackbar appears.
    if (_text.isEmpty())
        return;
    Clipboard::setText(_text);
    Snackbar::show(this, QStringLiteral("已复制到剪贴板"));
}
