/*
 * Centre panel of the AI numbers feature: a card with the chosen model, the last error or result
 * and a generate button, above a stack that switches between a loading spinner, a grid of the
 * user's AI planners and an empty notice. Everything shown is read from the shared AiProvider
 * through AiScreens, and the panel redraws on the provider's changed signal. The lighter
 * pollElapsedChanged signal only refreshes the button. Clicks are forwarded to AiScreens, the home
 * page or the planner provider; the panel keeps no state of its own beyond its widgets.
 */
#include "ai/ai_panel.h"

#include "ai/ai_provider.h"
#include "ai/ai_screens.h"
#include "app/app_context.h"
#include "components/busy_button.h"
#include "components/icon_button.h"
#include "components/spinner.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "planners/planner_grid.h"
#include "planners/planner_provider.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Wrapped, selectable label in a theme role and tone; used for the card's three status lines,
// whose text is set on each refresh.
QLabel* line(QWidget* parent, const QString& name, Theme::Role role, Theme::Tone tone = Theme::Tone::None) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Theme::setRole(l, role, tone);
    return l;
}

} // namespace

AiPanel::AiPanel(HomePage* home, QWidget* parent)
    : QWidget(parent), _home(home), _ai(home->context()->ai()) {
    setObjectName(QStringLiteral("aiPanel"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(12);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("aiEmitCard"));
    Theme::setRole(card, Theme::Role::AiCard);
    auto* cardLay = new QHBoxLayout(card);
    cardLay->setContentsMargins(16, 14, 16, 14);
    cardLay->setSpacing(12);
    auto* wand = new QLabel(card);
    // Drawn at the widget's device pixel ratio so the 36 px icon stays sharp on scaled screens.
    wand->setPixmap(Icon::pixmap(QStringLiteral("auto_fix_high"), Qt::white, 36, devicePixelRatioF()));
    wand->setAlignment(Qt::AlignTop);
    cardLay->addWidget(wand, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("AI 智能出号"), card);
    title->setObjectName(QStringLiteral("aiEmitTitle"));
    Theme::setRole(title, Theme::Role::DialogTitle);
    _modelLine = line(card, QStringLiteral("aiModelLine"), Theme::Role::Caption);
    _errorLine = line(card, QStringLiteral("aiErrorLine"), Theme::Role::Text, Theme::Tone::Warning);
    _resultLine = line(card, QStringLiteral("aiResultLine"), Theme::Role::Text, Theme::Tone::Success);
    texts->addWidget(title);
    texts->addWidget(_modelLine);
    texts->addWidget(_errorLine);
    texts->addWidget(_resultLine);
    cardLay->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Text, icon and busy state are left to refreshButton, which the constructor reaches through
    // refresh.
    _generate = new BusyButton(Theme::aiCardTop, 16, card);
    _generate->setObjectName(QStringLiteral("aiGenerate"));
    _generate->setCursor(Qt::PointingHandCursor);
    auto* settings = new IconButton(QStringLiteral("settings"), QStringLiteral("AI 设置"), Qt::white, 24, card);
    settings->setObjectName(QStringLiteral("aiSettingsButton"));
    buttons->addWidget(_generate);
    buttons->addWidget(settings);
    cardLay->addLayout(buttons);
    cardLay->setAlignment(buttons, Qt::AlignVCenter);
    root->addWidget(card);

    // The current lottery's name is converted to its code at click time, so a lottery switched
    // after the panel was built is used.
    connect(_generate, &QPushButton::clicked, this, [this] {
        AppContext* ctx = _home->context();
        AiScreens::generateFromPanel(*_ai, ctx->api()->nameToCode(ctx->lottery()->currentLotteryType()));
    });
    // Navigates by calling the home menu handler with the settings page's title as both arguments.
    connect(settings, &QToolButton::clicked, this, [this] {
        _home->onMenuSelected(QStringLiteral("AI 设置"), QStringLiteral("AI 设置"));
    });

    auto* rule = new QFrame(this);
    rule->setFixedHeight(1);
    Theme::setRole(rule, Theme::Role::Rule);
    root->addWidget(rule);

    _planners = new QStackedWidget(this);
    _planners->setObjectName(QStringLiteral("aiPlanners"));
    // The loading view is page 0 of the stack; refresh selects it by index, so the order of the
    // addWidget calls below matters.
    auto* loading = new QWidget(_planners);
    auto* loadingLay = new QVBoxLayout(loading);
    _plannersSpinner = new Spinner(28, Theme::purple, loading);
    loadingLay->addWidget(_plannersSpinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    // Clicking a planner in the grid opens its detail on the home page.
    _grid = new PlannerGrid(_home->context()->planners(), [this](const Planner& p) { _home->openPlannerDetail(p); },
                            _planners);
    _empty = new QWidget(_planners);
    _empty->setObjectName(QStringLiteral("aiPlannersEmpty"));
    auto* emptyLay = new QVBoxLayout(_empty);
    emptyLay->setContentsMargins(16, 32, 16, 32);
    emptyLay->setSpacing(8);
    auto* emptyIcon = new QLabel(_empty);
    emptyIcon->setPixmap(Icon::pixmap(QStringLiteral("smart_toy"), Theme::muted, 48, devicePixelRatioF()));
    auto* emptyTitle = new QLabel(QStringLiteral("暂无 AI 计划师"), _empty);
    Theme::setRole(emptyTitle, Theme::Role::Heading, Theme::Tone::Off);
    auto* emptyHint = new QLabel(QStringLiteral("点击上方「AI 出号」按钮，AI 将自动创建计划师并给出号码"), _empty);
    emptyHint->setWordWrap(true);
    Theme::setRole(emptyHint, Theme::Role::Muted);
    for (QLabel* l : {emptyIcon, emptyTitle, emptyHint}) {
        l->setAlignment(Qt::AlignCenter);
        emptyLay->addWidget(l);
    }
    emptyLay->addStretch();
    _planners->addWidget(loading);
    _planners->addWidget(_grid);
    _planners->addWidget(_empty);
    root->addWidget(_planners, 1);

    // The planner page lists AI planners from its own fetch: a generation that made or
    // updated one shows up at once instead of with the next periodic refresh.
    PlannerProvider* planners = _home->context()->planners();
    // The refresh is limited to AI mode, the only mode in which the planner page lists AI
    // planners.
    connect(_ai, &AiProvider::plannersLoaded, this, [planners] {
        if (planners->isAiMode())
            planners->refresh();
    });
    connect(_ai, &AiProvider::changed, this, &AiPanel::refresh);
    connect(_ai, &AiProvider::pollElapsedChanged, this, &AiPanel::refreshButton);
    // Initial paint, so the panel is correct before the provider's next signal.
    refresh();
}

void AiPanel::refreshButton() {
    // While generating, the icon is dropped and the button shows its busy look; the text comes
    // from AiScreens and is redrawn on every poll tick.
    const bool busy = _ai->isGenerating();
    _generate->setText(AiScreens::generateText(*_ai));
    _generate->setIcon(busy ? QIcon() : Icon::make(QStringLiteral("auto_fix_high"), Theme::aiCardTop, 18));
    _generate->setBusy(busy);
}

// Each status line is hidden when its text is empty, so an empty error or result takes no space in
// the card.
void AiPanel::refresh() {
    _modelLine->setText(AiScreens::modelLine(*_ai));
    const QString error = AiScreens::errorLine(*_ai);
    _errorLine->setText(error);
    _errorLine->setVisible(!error.isEmpty());
    const QString result = AiScreens::resultLine(*_ai);
    _resultLine->setText(result);
    _resultLine->setVisible(!result.isEmpty());
    refreshButton();
    // The spinner shows only while planners load and none are known yet; with a list present the
    // grid stays up during a reload. Example: loading with three planners keeps the grid, not
    // loading with none shows the empty notice.
    if (_ai->loadingPlanners() && _ai->aiPlanners().isEmpty())
        _planners->setCurrentIndex(0);
    else
        _planners->setCurrentWidget(_ai->aiPlanners().isEmpty() ? _empty : static_cast<QWidget*>(_grid));
}
