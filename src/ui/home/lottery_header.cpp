/*
 * Shows the current lottery in a header band: a picker button with the lottery name, the short
 * issue number, five coloured number balls for the latest draw, and a countdown pill.
 * LotteryProvider::changed drives refresh(), while countdownChanged goes straight to the badge so
 * a tick repaints only the pill. resizeEvent switches between one row and a two-row mobile
 * arrangement; relayout() rebuilds the rows and then calls refresh(), because the width the name
 * is elided to depends on that mode. The picker deals with a catalogue that is still loading, has
 * failed, or is ready.
 */
#include "home/lottery_header.h"

#include "app/responsive.h"
#include "components/number_ball.h"
#include "components/snackbar.h"
#include "home/lottery_picker_dialog.h"
#include "lottery/issue_calculator.h"
#include "lottery/lottery_meta.h"
#include "lottery/lottery_provider.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace {
const QString kBadgePrefix = QStringLiteral("距下期：");
}

CountdownBadge::CountdownBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("countdownBadge"));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Opaque: a tick repaints this widget alone, never the header behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

// Negative values become zero, and minutes do not wrap at 60: 125 gives "02:05" and 6000 gives
// "100:00".
QString CountdownBadge::formatCountdown(int s) {
    if (s < 0)
        s = 0;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString CountdownBadge::text() const { return kBadgePrefix + formatCountdown(_seconds); }

QSize CountdownBadge::sizeHint() const {
    // Sized for the widest value so a tick never changes the layout.
    const QFontMetrics fm(font());
    // The extra 20 px across and 10 px down leave room for the padding that paintEvent puts around
    // the text.
    return {fm.horizontalAdvance(kBadgePrefix + QStringLiteral("888:88")) + 20, fm.height() + 10};
}

// Repeated ticks with the same value cause no repaint; the accessible name stays in step with the
// shown text.
void CountdownBadge::setSeconds(int s) {
    if (s == _seconds)
        return;
    _seconds = s;
    setAccessibleName(text());
    update();
}

// The widget is opaque, so the whole rect is filled first. The pill is right-aligned, as wide as
// the text plus 20 px but never wider than the widget, and a radius of half the height rounds its
// ends fully.
void CountdownBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::divider); // the header's background
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::success);
    const QFontMetrics fm(font());
    const int w = qMin(width(), fm.horizontalAdvance(text()) + 20);
    const QRectF r(width() - w, 0, w, height());
    p.drawRoundedRect(r, height() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text());
}

QColor LotteryHeader::ballColor(int position) {
    static const QColor cycle[5] = {Theme::success, Theme::accent, Theme::blue, Theme::orange, Theme::purple};
    // The double modulo keeps negative positions in range: -1 gives ((-1 % 5) + 5) % 5 = 4
    // (purple), and 7 gives 2 (blue).
    return cycle[((position % 5) + 5) % 5];
}

LotteryHeader::LotteryHeader(LotteryProvider* lottery, std::function<void(const QString&)> onLotteryChanged,
                             QWidget* parent)
    : QWidget(parent), _lottery(lottery), _onLotteryChanged(std::move(onLotteryChanged)),
      _lotteryButton(new QPushButton(this)), _periodLabel(new QLabel(this)), _balls(new QWidget(this)),
      _ballsLayout(new QHBoxLayout(_balls)), _badge(new CountdownBadge(this)), _root(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("lotteryHeader"));
    Theme::setRole(this, Theme::Role::Band);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    _lotteryButton->setObjectName(QStringLiteral("lotteryButton"));
    _lotteryButton->setCursor(Qt::PointingHandCursor);
    _lotteryButton->setIcon(Icon::make(QStringLiteral("arrow_drop_down"), Theme::textPrimary));
    _lotteryButton->setLayoutDirection(Qt::RightToLeft); // arrow after the name
    Theme::setRole(_lotteryButton, Theme::Role::PickerButton);
    connect(_lotteryButton, &QPushButton::clicked, this, &LotteryHeader::showLotteryPicker);

    _periodLabel->setObjectName(QStringLiteral("periodLabel"));
    _ballsLayout->setContentsMargins(0, 0, 0, 0);
    _ballsLayout->setSpacing(2);
    _root->setContentsMargins(12, 8, 12, 8);
    _root->setSpacing(6);

    connect(_lottery, &LotteryProvider::changed, this, &LotteryHeader::refresh);
    connect(_lottery, &LotteryProvider::countdownChanged, _badge, &CountdownBadge::setSeconds);
    // The first arrangement is one row; the first resizeEvent picks the real mode.
    refresh();
    relayout(false);
}

void LotteryHeader::refresh() {
    const QString name = _lottery->currentLotteryType();
    const QFontMetrics fm(_lotteryButton->font());
    // One row allows a fixed 220 px. Two rows allow what the badge and margins leave, at least 60:
    // a header 360 px wide with a 120 px badge gives 160.
    const int maxText = _twoLine ? qMax(60, width() - _badge->sizeHint().width() - 80) : 220;
    _lotteryButton->setText(fm.elidedText(name, Qt::ElideRight, maxText));
    _lotteryButton->setToolTip(name);
    _lotteryButton->setAccessibleName(name);

    const QString issue = _lottery->currentIssue();
    const auto meta = _lottery->currentMeta();
    const QString shortIssue = IssueCalculator::shortDisplay(issue, meta ? &*meta : nullptr);
    _periodLabel->setText(QStringLiteral("第 ") + shortIssue + QStringLiteral(" 期"));
    _periodLabel->setToolTip(QStringLiteral("完整期号：") + issue);

    // Anything but five digits 0 to 9 (no draw yet, an empty or odd code) shows grey
    // placeholders, never made-up zeros or a "-1" ball.
    const auto drawn = issue != QLatin1String("----") ? fiveDigitDraw(_lottery->latestCode()) : std::nullopt;
    const bool known = drawn.has_value();
    // The zeros only fix the count at five; unknown balls show "-" in the muted colour.
    const QList<int> numbers = drawn.value_or(QList<int>(5, 0));
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QString digit = known ? QString::number(numbers[i]) : QStringLiteral("-");
        const QColor color = known ? ballColor(int(i)) : Theme::muted;
        // Existing balls are updated in place. Because the list always has five entries, balls are
        // created only on the first refresh.
        if (i < _ballWidgets.size()) {
            _ballWidgets[i]->setText(digit);
            _ballWidgets[i]->setColor(color);
        } else {
            auto* ball = new NumberBall(digit, color, 32, _balls);
            _ballsLayout->addWidget(ball);
            _ballWidgets << ball;
        }
    }
    // Read here as well, so the badge is right after a lottery change even before the next
    // countdown tick.
    _badge->setSeconds(_lottery->countdown());
}

void LotteryHeader::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The mode follows the window's width, not the header's own width.
    const bool twoLine = Responsive::isMobile(window()->width());
    if (!_laidOut || twoLine != _twoLine)
        relayout(twoLine);
}

void LotteryHeader::relayout(bool twoLine) {
    _twoLine = twoLine;
    _laidOut = true;
    // Take the widgets out of the old rows, drop the rows, and build the new arrangement.
    while (QLayoutItem* item = _root->takeAt(0)) {
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0))
                delete inner;
        }
        delete item;
    }
    if (!twoLine) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(_lotteryButton);
        row->addWidget(_periodLabel);
        row->addWidget(_balls);
        row->addStretch(1);
        row->addWidget(_badge);
        _root->addLayout(row);
        _lotteryButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        auto* first = new QHBoxLayout;
        first->setSpacing(8);
        first->addWidget(_lotteryButton, 1);
        first->addWidget(_badge);
        auto* second = new QHBoxLayout;
        second->setSpacing(8);
        second->addWidget(_periodLabel);
        second->addWidget(_balls);
        second->addStretch(1);
        _root->addLayout(first);
        _root->addLayout(second);
        // Ignored lets the button shrink to what the first row leaves; refresh() then elides the
        // name to match.
        _lotteryButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    refresh();
}

void LotteryHeader::showLotteryPicker() {
    const auto groups = _lottery->api()->byCategory();
    const bool failed = _lottery->catalogueState() == LotteryProvider::CatalogueState::Failed;
    // An empty list while the catalogue is not marked failed means it is still loading, so no
    // dialog opens.
    if (groups.isEmpty() && !failed) {
        Snackbar::show(this, QStringLiteral("彩种列表加载中，请稍后..."), 4000);
        return;
    }
    LotteryPickerDialog dialog(groups, _lottery->currentLotteryType(), window());
    if (groups.isEmpty()) {
        // The catalogue failed: the picker offers 重试 and fills in once a retry succeeds.
        dialog.setLoadFailed(true);
        connect(&dialog, &LotteryPickerDialog::retryRequested, _lottery, &LotteryProvider::retryCatalogue);
        // The dialog is the connection's context, so the connection ends when the dialog is
        // destroyed at the end of this method. A state that is neither loaded nor failed clears
        // the failed mark while a retry runs.
        connect(_lottery, &LotteryProvider::catalogueStateChanged, &dialog,
                [this, &dialog](LotteryProvider::CatalogueState state) {
                    if (state == LotteryProvider::CatalogueState::Loaded)
                        dialog.setGroups(_lottery->api()->byCategory());
                    else
                        dialog.setLoadFailed(state == LotteryProvider::CatalogueState::Failed);
                });
    }
    if (dialog.exec() == QDialog::Accepted) {
        const QString chosen = dialog.chosenName();
        // An empty choice, or the lottery already shown, does not call the callback.
        if (!chosen.isEmpty() && chosen != _lottery->currentLotteryType() && _onLotteryChanged)
            _onLotteryChanged(chosen);
    }
}
