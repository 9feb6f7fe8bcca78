/*
 * Paints the planner cards and wraps them in a grid page that follows a PlannerProvider. On each
 * provider change, PlannerGrid switches a stacked layout between spinner, error and list pages. It
 * filters the provider's list by subscription and name and hands the result to PlannerCardsView.
 * The cards view draws every card in one paintEvent from cached background pixmaps and laid-out
 * texts, and sizes itself to its rows. It turns clicks, long presses, keys and the context menu
 * into tapped or toggleSubscribeRequested signals, which the grid routes to its tap callback or to
 * subscribe and unsubscribe on the provider.
 */
#include "planners/planner_grid.h"

#include "components/flow_layout.h"
#include "components/icon_button.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "planners/planner_provider.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStaticText>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

// Maps a state to the card fill; gray, and any value outside the four named cases, falls through
// to the muted colour.
QColor plannerStateColor(PlannerColorState s) {
    switch (s) {
    case PlannerColorState::red:
        return Theme::accent;
    case PlannerColorState::yellow:
        return Theme::amber;
    case PlannerColorState::green:
        return Theme::success;
    case PlannerColorState::gray:
        break;
    }
    return Theme::muted;
}

// Mirrors plannerStateColor as a style tone for the legend swatches; red maps to None, and gray or
// any unlisted value maps to Off.
Theme::Tone plannerStateTone(PlannerColorState s) {
    switch (s) {
    case PlannerColorState::red:
        return Theme::Tone::None;
    case PlannerColorState::yellow:
        return Theme::Tone::Warning;
    case PlannerColorState::green:
        return Theme::Tone::Success;
    case PlannerColorState::gray:
        break;
    }
    return Theme::Tone::Off;
}

// ---- cards -------------------------------------------------------------------------------

PlannerCardsView::PlannerCardsView(QWidget* parent) : QWidget(parent), _pressTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("plannerCards"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("计划师"));
    // The long press is a single-shot 500 ms timer started on press. When it fires, it sets
    // _longFired so the release does not also emit tapped, then asks to toggle the subscription.
    _pressTimer->setSingleShot(true);
    _pressTimer->setInterval(500);
    connect(_pressTimer, &QTimer::timeout, this, [this] {
        // The bounds check covers setPlanners shrinking the list while the button is still held.
        if (_pressIndex >= 0 && _pressIndex < _planners.size()) {
            _longFired = true;
            // Copied before emitting, so a slot that replaces _planners does not leave the signal
            // argument pointing into the old list.
            const Planner p = _planners[_pressIndex];
            Q_EMIT toggleSubscribeRequested(p);
        }
    });
}

// Two to ten columns of about 130 px after 8 px side margins. For example, width 600 gives
// (600-16)/130 = 4, and width 200 gives 1, which is clamped up to 2.
int PlannerCardsView::columnsFor(int width) { return qBound(2, (width - 16) / 130, 10); }

void PlannerCardsView::setPlanners(QList<Planner> planners, bool favoritesMode) {
    _planners = std::move(planners);
    _favorites = favoritesMode;
    // Keeps the keyboard cursor on an existing card after the list shrinks; an empty list sets it
    // to -1. Before the first layout, width() is 0, so the height is measured for 600 px, the same
    // width sizeHint uses.
    if (_current >= _planners.size())
        _current = int(_planners.size()) - 1;
    // The height follows the rows; set it directly instead of height-for-width, which makes
    // enclosing scroll areas re-measure in a loop.
    setFixedHeight(heightForWidth(width() > 0 ? width() : 600));
    update();
}

// Re-derives the fixed height when a new width changes the column count; the comparison skips
// setting an unchanged height.
void PlannerCardsView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int h = heightForWidth(width());
    if (h != height())
        setFixedHeight(h);
}

// Height is 8 px margins above and below, plus card rows separated by kGap. For example, 9
// planners in 4 columns make 3 rows: 8 + 3*58 + 2*6 + 8 = 202. No planners gives 0.
int PlannerCardsView::heightForWidth(int w) const {
    const int cols = columnsFor(w);
    const int rows = (int(_planners.size()) + cols - 1) / cols;
    return rows == 0 ? 0 : 8 + rows * kCardHeight + (rows - 1) * kGap + 8;
}

// Independent of the current width: a hint that follows the width makes layouts chase it.
QSize PlannerCardsView::sizeHint() const { return {600, heightForWidth(600)}; }

// Cards share the inner width equally after the gaps, and integer division drops the remainder.
// For example, at width 600 with 4 columns each card is (584-18)/4 = 141 px wide, and card 5 lands
// at row 1, column 1, so x = 8 + 147 = 155 and y = 8 + 64 = 72.
QRect PlannerCardsView::cardRect(int index) const {
    const int cols = columns();
    const int inner = width() - 16;
    const int cardW = (inner - (cols - 1) * kGap) / cols;
    const int row = index / cols, col = index % cols;
    return {8 + col * (cardW + kGap), 8 + row * (kCardHeight + kGap), cardW, kCardHeight};
}

// Scans every card in turn; points in the gaps or margins return -1.
int PlannerCardsView::indexAt(const QPoint& p) const {
    for (int i = 0; i < _planners.size(); ++i)
        if (cardRect(i).contains(p))
            return i;
    return -1;
}

// Holds references to the member pixmaps, so a kit must not outlive the paint call that built it.
struct PlannerCardsView::PaintKit {
    QFont name, small;
    QFontMetrics nameMetrics, smallMetrics;
    const QPixmap& star;
    const QPixmap& wand;
};

void PlannerCardsView::paintEvent(QPaintEvent* e) {
    // Icons are rendered on the first paint at the device pixel ratio current then, and are not
    // re-rendered afterwards.
    if (_star.isNull()) {
        _star = Icon::pixmap(QStringLiteral("star"), Theme::amber.lighter(130), 13, devicePixelRatioF());
        _wand = Icon::pixmap(QStringLiteral("auto_fix_high"), Qt::white, 12, devicePixelRatioF());
    }
    QFont nameFont = font();
    nameFont.setBold(true);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const PaintKit kit{nameFont, small, QFontMetrics(nameFont), QFontMetrics(small), _star, _wand};
    QPainter p(this); // shapes come pre-rendered; only the small chips are drawn antialiased
    for (int i = 0; i < _planners.size(); ++i) {
        const QRect r = cardRect(i);
        // Only cards that touch the dirty rectangle are drawn.
        if (r.intersects(e->rect()))
            paintCard(p, _planners[i], r, kit);
    }
    // The dotted focus ring sits 2 px outside the current card and is drawn only while the view
    // has focus; the focus handlers call update so it appears and disappears.
    if (hasFocus() && _current >= 0 && _current < _planners.size()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::textPrimary, 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(cardRect(_current)).adjusted(-2, -2, 2, 2), 9, 9);
    }
}

bool PlannerCardsView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // Names are cut to the card; the tooltip gives the whole one.
        auto* help = static_cast<QHelpEvent*>(e);
        const int index = indexAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), _planners[index].name, this, cardRect(index));
        else
            QToolTip::hideText();
        // Every tooltip event is consumed, including over gaps, where any tip already showing is
        // hidden.
        return true;
    }
    return QWidget::event(e);
}

// A keyboard-triggered menu targets the cursor card and opens at its centre. A mouse menu targets
// the card under the pointer and opens at the click point.
void PlannerCardsView::contextMenuEvent(QContextMenuEvent* e) {
    int index = e->reason() == QContextMenuEvent::Keyboard ? _current : indexAt(e->pos());
    if (index < 0 || index >= _planners.size())
        return;
    // Copied so the action lambdas keep their own planner even if the list is replaced while the
    // menu is open.
    const Planner planner = _planners[index];
    // Popped up, not exec'd: the grid keeps running and tests can find the menu.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("plannerMenu"));
    // Deleting on close keeps popups from piling up as children of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* open = menu->addAction(QStringLiteral("查看详情"));
    open->setObjectName(QStringLiteral("plannerMenuOpen"));
    connect(open, &QAction::triggered, this, [this, planner] { Q_EMIT tapped(planner); });
    QAction* toggle = menu->addAction(planner.isSubscribed ? QStringLiteral("取消订阅") : QStringLiteral("订阅"));
    toggle->setObjectName(QStringLiteral("plannerMenuSubscribe"));
    connect(toggle, &QAction::triggered, this, [this, planner] { Q_EMIT toggleSubscribeRequested(planner); });
    const QPoint at = e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(cardRect(index).center()) : e->globalPos();
    menu->popup(at);
}

// Arrow keys move the cursor without wrapping. Left and Right stop at the ends; Up and Down move a
// whole row and stay put when no card is there. For example, with 7 cards in 4 columns, Down from
// 2 goes to 6, but Down from 3 stays at 3.
void PlannerCardsView::keyPressEvent(QKeyEvent* e) {
    if (_planners.isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int cols = columns();
    const int last = int(_planners.size()) - 1;
    // With no cursor yet, movement starts from card 0.
    int next = _current < 0 ? 0 : _current;
    switch (e->key()) {
    case Qt::Key_Left:
        next = qMax(0, next - 1);
        break;
    case Qt::Key_Right:
        next = qMin(last, next + 1);
        break;
    case Qt::Key_Up:
        next = next - cols >= 0 ? next - cols : next;
        break;
    case Qt::Key_Down:
        next = next + cols <= last ? next + cols : next;
        break;
    // Enter and Space act only when a cursor exists, and they return early, so they skip the
    // cursor update and repaint below.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (_current >= 0)
            Q_EMIT tapped(_planners[_current]);
        return;
    case Qt::Key_Space:
        if (_current >= 0)
            Q_EMIT toggleSubscribeRequested(_planners[_current]);
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    _current = next;
    update();
}

// Gaining focus with no cursor puts it on the first card, so the keys have a target.
void PlannerCardsView::focusInEvent(QFocusEvent* e) {
    if (_current < 0 && !_planners.isEmpty())
        _current = 0;
    QWidget::focusInEvent(e);
    update();
}

void PlannerCardsView::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

// The key joins role, width and text, so one name elided to two widths is cached twice. Past 4000
// entries, the whole cache is dropped at once. Callers must use the returned reference before
// calling again, since an insert may rehash the table.
const QStaticText& PlannerCardsView::staticText(const QString& text, const QFont& font, int role, int maxWidth) const {
    const QString key = QString::number(role) + QLatin1Char('|') + QString::number(maxWidth) + QLatin1Char('|') + text;
    auto it = _texts.find(key);
    if (it == _texts.end()) {
        if (_texts.size() > 4000)
            _texts.clear(); // names and states change slowly; keep the cache bounded
        // The text is elided before it is laid out, so the cached copy already carries the
        // ellipsis.
        QStaticText st(QFontMetrics(font).elidedText(text, Qt::ElideRight, maxWidth));
        st.setTextFormat(Qt::PlainText);
        // Preparing with an identity transform and the font does the layout once here, instead of
        // on each draw.
        st.prepare(QTransform(), font);
        it = _texts.insert(key, st);
    }
    return *it;
}

void PlannerCardsView::paintCard(QPainter& p, const Planner& planner, const QRect& r, const PaintKit& kit) const {
    // Marker is 2 for AI planners, which takes precedence over subscription, 1 for subscribed
    // planners, and 0 otherwise.
    const int marker = planner.isAi() ? 2 : (planner.isSubscribed ? 1 : 0);
    // The key packs state from bit 56 up, the marker in bits 48-55, width in bits 24-47 and height
    // in the low 24 bits. For example, a subscribed 141x58 card in state s gets s<<56 | 1<<48 |
    // 141<<24 | 58, so each look and size is rendered once.
    const quint64 key = (quint64(planner.colorState) << 56) | (quint64(marker) << 48) | (quint64(r.width()) << 24) |
                        quint64(r.height());
    auto bg = _backgrounds.find(key);
    if (bg == _backgrounds.end()) {
        const qreal dpr = devicePixelRatioF();
        // The pixmap is sized in device pixels and tagged with the ratio, so it blits one-to-one
        // at the card's logical size.
        QPixmap pm(r.size() * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter bp(&pm);
        bp.setRenderHint(QPainter::Antialiasing);
        QPen border(Qt::NoPen);
        if (marker == 2)
            border = QPen(QColor(0xCE, 0x93, 0xD8), 1.5); // light purple wins over the amber border
        else if (marker == 1)
            border = QPen(Theme::amber.lighter(115), 2);
        bp.setPen(border);
        bp.setBrush(plannerStateColor(planner.colorState));
        // Inset by 1 px so the border stroke stays inside the pixmap.
        bp.drawRoundedRect(QRectF(0, 0, r.width(), r.height()).adjusted(1, 1, -1, -1), 8, 8);
        bp.end();
        bg = _backgrounds.insert(key, pm);
    }
    p.drawPixmap(r.topLeft(), *bg);

    // White on the grey card reads poorly; dark text keeps the offline card legible.
    const QColor textColor = planner.colorState == PlannerColorState::gray ? QColor(0x21, 0x21, 0x21) : QColor(Qt::white);
    p.setFont(kit.name);
    p.setPen(textColor);
    // The name takes the upper half of the card, with 16 px of right padding that leaves room for
    // the star drawn at r.right() - 16.
    const QRect nameRect = r.adjusted(8, 6, -16, -r.height() / 2);
    const QStaticText& name = staticText(planner.name, kit.name, 0, nameRect.width());
    p.drawStaticText(QPointF(nameRect.left(), nameRect.center().y() - name.size().height() / 2), name);

    QString sub;
    // A running emission shows its current period index. Otherwise the hit rate shows once at
    // least one emission exists. With neither, the line stays empty.
    if (planner.latestEmission && planner.latestEmission->status == QLatin1String("inProgress"))
        sub = QStringLiteral("进行中(") + QString::number(planner.latestEmission->currentPeriodIndex) + QLatin1Char(')');
    else if (planner.stats.totalEmit >= 1)
        sub = planner.stats.hitRatePercent();
    p.setFont(kit.small);
    const QRect subRect = r.adjusted(8, r.height() / 2, -8, -6);
    int x = subRect.left();
    if (!sub.isEmpty()) {
        const QStaticText& st = staticText(sub, kit.small, 1, subRect.width());
        p.drawStaticText(QPointF(subRect.left(), subRect.center().y() - st.size().height() / 2), st);
        // x moves past the sub text plus 6 px, so the play-type chip follows it on the same line.
        x += int(st.size().width()) + 6;
    }
    // The play-type chip appears only in favourites mode. Its text gets whatever width remains on
    // the line, minus 8 px.
    if (_favorites && !planner.playType.isEmpty()) {
        const int h = kit.smallMetrics.height();
        const QStaticText& type = staticText(planner.playType, kit.small, 2, qMax(0, subRect.right() - x - 8));
        const QRect chip(x, subRect.center().y() - h / 2, int(type.size().width()) + 8, h);
        // The chip is 8 px wider than its text, so this skips any chip whose text is 4 px wide or
        // less, instead of drawing a sliver.
        if (chip.width() > 12) {
            // Antialiasing is turned on only for the chip and turned off again, so the painter
            // goes back to unsmoothed drawing.
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 60));
            p.drawRoundedRect(chip, 4, 4);
            p.setPen(textColor);
            p.drawStaticText(QPointF(chip.left() + 4, chip.top() + (h - type.size().height()) / 2), type);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    if (planner.isSubscribed)
        p.drawPixmap(r.right() - 16, r.top() + 3, kit.star);
    if (planner.isAi())
        p.drawPixmap(r.left() + 3, r.bottom() - 15, kit.wand);
}

// Only the left button starts a press. A press on a card moves the keyboard cursor there and
// starts the long-press timer; a miss leaves _pressIndex at -1.
void PlannerCardsView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    _pressIndex = indexAt(e->position().toPoint());
    _longFired = false;
    if (_pressIndex >= 0)
        _current = _pressIndex;
    if (_pressIndex >= 0)
        _pressTimer->start();
}

void PlannerCardsView::mouseMoveEvent(QMouseEvent* e) {
    // Mouse tracking is off, so this runs only while a button is held. Dragging off the pressed
    // card cancels both the long press and the pending tap.
    if (_pressIndex >= 0 && indexAt(e->position().toPoint()) != _pressIndex) {
        _pressTimer->stop();
        _pressIndex = -1;
    }
}

// A tap needs a left-button release on the same card that was pressed, with no long press fired in
// between; any other release just resets the press.
void PlannerCardsView::mouseReleaseEvent(QMouseEvent* e) {
    _pressTimer->stop();
    const int index = indexAt(e->position().toPoint());
    if (!_longFired && index >= 0 && index == _pressIndex && e->button() == Qt::LeftButton)
        Q_EMIT tapped(_planners[index]);
    _pressIndex = -1;
}

// ---- grid --------------------------------------------------------------------------------

PlannerGrid::PlannerGrid(PlannerProvider* provider, std::function<void(const Planner&)> onTap, QWidget* parent)
    : QWidget(parent), _provider(provider), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("plannerGrid"));
    // Stack pages by index: 0 is the loading spinner, 1 the error view with retry, and 2 the list.
    // rebuild selects a page by these indices.
    _stack = new QStackedLayout(this);

    auto* loading = new QWidget(this);
    auto* loadingLay = new QVBoxLayout(loading);
    _loadingSpinner = new Spinner(32, Theme::accent, loading);
    loadingLay->addStretch(1);
    loadingLay->addWidget(_loadingSpinner, 0, Qt::AlignHCenter);
    loadingLay->addStretch(1);
    _stack->addWidget(loading);

    _errorView = new QWidget(this);
    auto* errLay = new QVBoxLayout(_errorView);
    auto* errIcon = new QLabel(_errorView);
    errIcon->setPixmap(Icon::pixmap(QStringLiteral("error_outline"), Theme::error, 40));
    _errorText = new QLabel(_errorView);
    _errorText->setObjectName(QStringLiteral("plannerError"));
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    Theme::setRole(_errorText, Theme::Role::ErrorText);
    auto* retry = new QPushButton(QStringLiteral("重试"), _errorView);
    retry->setObjectName(QStringLiteral("plannerRetry"));
    retry->setFlat(true);
    // Retry calls the provider's refresh directly, the same slot the list's refresh button uses.
    connect(retry, &QPushButton::clicked, _provider, &PlannerProvider::refresh);
    errLay->addStretch(1);
    errLay->addWidget(errIcon, 0, Qt::AlignHCenter);
    errLay->addWidget(_errorText);
    errLay->addWidget(retry, 0, Qt::AlignHCenter);
    errLay->addStretch(1);
    _stack->addWidget(_errorView);

    _listView = new QWidget(this);
    auto* listLay = new QVBoxLayout(_listView);
    listLay->setContentsMargins(0, 0, 0, 0);
    listLay->setSpacing(4);
    // The legend wraps on narrow windows; the controls stay at the right.
    auto* legendRow = new QHBoxLayout;
    legendRow->setContentsMargins(8, 4, 8, 0);
    auto* legendBox = new QWidget(_listView);
    auto* legend = new FlowLayout(legendBox, 6, 2);
    legend->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(QStringLiteral("注："), _listView);
    legend->addWidget(note);
    // Each colour state gets one legend entry, whose swatch uses the tone from plannerStateTone.
    const std::pair<PlannerColorState, QString> entries[] = {
        {PlannerColorState::red, QStringLiteral("红=当期等待")},
        {PlannerColorState::yellow, QStringLiteral("黄=多期进行")},
        {PlannerColorState::green, QStringLiteral("绿=刚结束")},
        {PlannerColorState::gray, QStringLiteral("灰=离线")},
    };
    for (const auto& [state, text] : entries) {
        auto* entry = new QWidget(legendBox);
        auto* el = new QHBoxLayout(entry);
        el->setContentsMargins(0, 0, 0, 0);
        el->setSpacing(4);
        auto* square = new QLabel(entry);
        square->setFixedSize(12, 12);
        Theme::setRole(square, Theme::Role::Swatch, plannerStateTone(state));
        auto* label = new QLabel(text, entry);
        Theme::setRole(label, Theme::Role::Caption);
        el->addWidget(square);
        el->addWidget(label);
        legend->addWidget(entry);
    }
    legendRow->addWidget(legendBox, 1);
    _onlySubscribed = new QCheckBox(QStringLiteral("只看订阅"), _listView);
    _onlySubscribed->setObjectName(QStringLiteral("onlySubscribed"));
    // This connects to clicked, not toggled, because the provider owns the flag. rebuild writes it
    // back with setChecked, which does not emit clicked, so the provider is not toggled twice.
    connect(_onlySubscribed, &QCheckBox::clicked, _provider, [this] { _provider->toggleShowOnlySubscribed(); });
    legendRow->addWidget(_onlySubscribed, 0, Qt::AlignTop);
    _refresh = new IconButton(QStringLiteral("refresh"), QStringLiteral("刷新"), Theme::textPrimary, 20, _listView);
    _refresh->setObjectName(QStringLiteral("plannerRefresh"));
    connect(_refresh, &QToolButton::clicked, _provider, &PlannerProvider::refresh);
    // The refresh button and this spinner share one spot; rebuild shows exactly one of them,
    // depending on isLoading.
    _refreshSpinner = new Spinner(18, Theme::accent, _listView);
    legendRow->addWidget(_refresh, 0, Qt::AlignTop);
    legendRow->addWidget(_refreshSpinner, 0, Qt::AlignTop);
    listLay->addLayout(legendRow);

    _cards = new PlannerCardsView(_listView);
    // Taps reach the callback only when one was given.
    connect(_cards, &PlannerCardsView::tapped, this, [this](const Planner& p) {
        if (_onTap)
            _onTap(p);
    });
    connect(_cards, &PlannerCardsView::toggleSubscribeRequested, this, &PlannerGrid::toggleSubscribe);
    listLay->addWidget(_cards);

    // The empty view sits in the list page in place of the cards; rebuild fills its texts for the
    // current mode.
    _empty = new QWidget(_listView);
    auto* emptyLay = new QVBoxLayout(_empty);
    _emptyIcon = new QLabel(_empty);
    _emptyText = new QLabel(_empty);
    _emptyText->setObjectName(QStringLiteral("plannerEmpty"));
    _emptyHint = new QLabel(_empty);
    Theme::setRole(_emptyHint, Theme::Role::Hint);
    for (QLabel* l : {_emptyIcon, _emptyText, _emptyHint})
        emptyLay->addWidget(l, 0, Qt::AlignHCenter);
    emptyLay->addStretch(1);
    listLay->addWidget(_empty);
    listLay->addStretch(1);
    _stack->addWidget(_listView);

    // Every provider change rebuilds the page, and the direct call fills it before the first
    // change arrives.
    connect(_provider, &PlannerProvider::changed, this, &PlannerGrid::rebuild);
    rebuild();
}

// The spinner and error pages replace the list only when there are no planners. With planners
// present, a load keeps the list and only swaps the refresh button for its spinner. Loading takes
// precedence over an error.
void PlannerGrid::rebuild() {
    const bool empty = _provider->planners().isEmpty();
    if (_provider->isLoading() && empty) {
        _stack->setCurrentIndex(0);
        return;
    }
    if (_provider->error() && empty) {
        _errorText->setText(*_provider->error());
        _stack->setCurrentIndex(1);
        return;
    }
    _stack->setCurrentIndex(2);
    _onlySubscribed->setChecked(_provider->showOnlySubscribed());
    _refresh->setVisible(!_provider->isLoading());
    _refreshSpinner->setVisible(_provider->isLoading());
    // Filtering works on a copy, in order: the provider's filtered list, then the subscription
    // check in favourites mode, then the name filter.
    QList<Planner> shown = _provider->filteredPlanners();
    // In 我的收藏 a planner just unsubscribed leaves at once, not at the next refresh.
    if (_provider->isMyFavorites())
        shown.removeIf([](const Planner& p) { return !p.isSubscribed; });
    if (!_nameFilter.isEmpty())
        shown.removeIf([this](const Planner& p) { return !p.name.contains(_nameFilter, Qt::CaseInsensitive); });
    _cards->setPlanners(shown, _provider->isMyFavorites());
    _cards->setVisible(!shown.isEmpty());
    _empty->setVisible(shown.isEmpty());
    // Favourites mode gets its own icon and text, plus a hint. Outside favourites the hint is
    // cleared and hidden.
    if (shown.isEmpty()) {
        const bool fav = _provider->isMyFavorites();
        _emptyIcon->setPixmap(Icon::pixmap(fav ? QStringLiteral("star_border") : QStringLiteral("inbox"), Theme::muted, 40));
        _emptyText->setText(fav ? QStringLiteral("还没订阅任何计划师") : QStringLiteral("暂无计划师"));
        _emptyHint->setText(fav ? QStringLiteral("在「精准计划推荐」长按卡片即可订阅") : QString());
        _emptyHint->setVisible(fav);
    }
}

// Equal text returns early, so no rebuild happens when nothing changed.
void PlannerGrid::setNameFilter(const QString& text) {
    if (text == _nameFilter)
        return;
    _nameFilter = text;
    rebuild();
}

// The grid may be destroyed or hidden before the provider answers. The callback therefore holds a
// QPointer, and shows the snackbar only if the call succeeded and the grid still exists and is
// visible.
void PlannerGrid::toggleSubscribe(const Planner& planner) {
    QPointer<PlannerGrid> self(this);
    // The old state and the name are copied now, because the callback may run after the planner
    // passed in is gone; the old state picks both the call and the wording.
    const bool was = planner.isSubscribed;
    const QString name = planner.name;
    auto done = [self, was, name](bool ok, const QString&) {
        if (!ok || !self || !self->isVisible())
            return;
        Snackbar::show(self, (was ? QStringLiteral("已取消订阅 ") : QStringLiteral("已订阅 ")) + name, 1000);
    };
    if (was)
        _provider->unsubscribe(planner.id, done);
    else
        _provider->subscribe(planner.id, done);
}
