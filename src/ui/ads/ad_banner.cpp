/*
 * Draws and drives the ad carousel strip. AdBanner sizes itself from its top-level window and
 * rebuilds its AdSlot children. A window at least 900 px wide gets two slots, one for the left
 * list and one for the right. A narrower window gets a single slot holding both lists. Each AdSlot
 * keeps its items, loaded pixmaps, failed indexes and a cache of pages pre-rendered at the current
 * size. A timer calls next(), and a 0-to-1 animation moves _progress, which paintEvent uses to
 * slide from _from to _index. Pressing pauses the timer and dragging shifts the current page;
 * release either snaps to a neighbour or, for a near-still click, calls activate, which reports
 * through AdService before opening the link.
 */
#include "ads/ad_banner.h"

#include "ads/ad_service.h"
#include "platform/image_loader.h"
#include "platform/open_link.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

namespace {
// Fill for a slot with no items, drawn behind its centred bold white text.
const QColor kBrandRed(0xC8, 0x28, 0x1A); // 0xFFC8281A
}

AdSlot::AdSlot(QList<AdBannerItem> items, ImageLoader* images, AdService* service, QWidget* parent)
    : QWidget(parent), _images(images), _service(service), _advance(new QTimer(this)), _anim(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("adSlot"));
    // The rounded corners are painted in the page colour, so a slide frame never has to
    // repaint the styled page behind the strip.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    _advance->setInterval(kAdvanceMs);
    connect(_advance, &QTimer::timeout, this, &AdSlot::next);
    _anim->setDuration(kTransitionMs);
    _anim->setEasingCurve(QEasingCurve::InOutCubic);
    _anim->setStartValue(0.0);
    _anim->setEndValue(1.0);
    // Maps the animation's 0..1 value onto _progress and repaints. Once the end value 1.0 arrives,
    // paintEvent falls back to the settled branch.
    connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _progress = v.toReal();
        update();
    });
    setItems(std::move(items));
}

// Every per-index cache refers to the old list, so all of them are cleared. The index goes back to
// the first item.
void AdSlot::setItems(QList<AdBannerItem> items) {
    _items = std::move(items);
    _pixmaps.clear();
    _failed.clear();
    _pages.clear();
    _index = 0;
    // 1.0 means settled, so the next paint never slides from a _from that belonged to the old
    // list.
    _progress = 1.0;
    _anim->stop();
    // Automatic advance only runs with two or more items; a single ad stays put.
    if (_items.size() > 1)
        _advance->start();
    else
        _advance->stop();
    loadImages();
    update();
}

bool AdSlot::autoAdvancing() const { return _advance->isActive(); }

// Starts one load per item that has a URL. Items without a URL keep the placeholder card showing
// their title.
void AdSlot::loadImages() {
    if (!_images)
        return;
    for (int i = 0; i < _items.size(); ++i) {
        const QString url = _items[i].imageUrl;
        if (url.isEmpty())
            continue;
        _images->load(QUrl(url), this, [this, i, url](const QPixmap& pm) {
            // The list may have been replaced before the answer came. A result for an index that
            // is now out of range, or that now holds another URL, is dropped.
            if (i >= _items.size() || _items[i].imageUrl != url)
                return;
            if (pm.isNull())
                _failed.insert(i);
            else
                _pixmaps.insert(i, pm);
            // Drops the cached placeholder page, so the next paint renders the image or the failed
            // card.
            _pages.remove(i);
            update();
        });
    }
}

// Has no effect with fewer than two items. A call made mid-slide restarts the animation from the
// currently shown index.
void AdSlot::goTo(int index, int direction) {
    if (_items.size() < 2)
        return;
    _from = _index;
    // Wraps in both directions. With 3 items, -1 becomes ((-1 % 3) + 3) % 3 = 2, and 3 becomes 0.
    _index = ((index % int(_items.size())) + int(_items.size())) % int(_items.size());
    _direction = direction;
    _anim->stop();
    _progress = 0.0;
    _anim->start();
}

void AdSlot::next() {
    // Nobody sees a slide in a hidden strip or a minimized window: turn the page without one.
    const QWindow* w = window()->windowHandle();
    if (!isVisible() || (w && !w->isExposed())) {
        if (_items.size() > 1) {
            _index = (_index + 1) % int(_items.size());
            update();
        }
        return;
    }
    goTo(_index + 1, 1);
}
// Going back from index 0 wraps to the last item through goTo.
void AdSlot::previous() { goTo(_index - 1, -1); }

// Renders one page into r. A loaded image is scaled to cover r and centre-cropped; otherwise a
// gradient card with icon, title and a second line is drawn.
void AdSlot::paintPage(QPainter& p, int index, const QRect& r) {
    const AdBannerItem& item = _items[index];
    const auto pm = _pixmaps.constFind(index);
    if (pm != _pixmaps.constEnd()) {
        const QPixmap scaled = pm->scaled(r.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Crop example: r 400x100 and an image 200x100 scale to 400x200. The source rect then
        // starts at y = (200 - 100) / 2 = 50.
        p.drawPixmap(r, scaled, QRect((scaled.width() - r.width()) / 2, (scaled.height() - r.height()) / 2, r.width(), r.height()));
        return;
    }
    // Placeholder card: while loading, on a load error, or without an image.
    const bool loading = !item.imageUrl.isEmpty() && !_failed.contains(index);
    const QString title = loading ? QStringLiteral("加载中...") : item.title;
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Theme::selectedBackground);
    g.setColorAt(1, QColor(0xFF, 0xF3, 0xE0));
    p.fillRect(r, g);
    // The icon is at most 36 px and shrinks with a low strip: a height of 40 gives 24.
    const int icon = qMin(36, r.height() - 16);
    p.drawPixmap(r.left() + 12, r.center().y() - icon / 2, Icon::pixmap(QStringLiteral("campaign"), Theme::accent, icon));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Theme::accent);
    // Text starts 8 px after the icon (12 + icon + 8), and both lines share the title's width.
    const int x = r.left() + 20 + icon;
    const QRect titleRect(x, r.top(), r.right() - x - 8, r.height() / 2 + 4);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignBottom, QFontMetrics(f).elidedText(title, Qt::ElideRight, titleRect.width()));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    p.setPen(Theme::muted);
    p.drawText(QRect(x, r.center().y() + 6, titleRect.width(), r.height() / 2 - 6), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("广告位招租 · 联系商务投放"));
}

// Renders at the device pixel ratio, so the cached picture stays sharp on high-density screens.
// The cache is cleared on resize and per index when an image arrives.
const QPixmap& AdSlot::page(int index) {
    auto it = _pages.find(index);
    if (it == _pages.end()) {
        const qreal dpr = devicePixelRatioF();
        QPixmap pm(size() * dpr);
        pm.setDevicePixelRatio(dpr);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        paintPage(p, index, QRect(QPoint(0, 0), size()));
        p.end();
        it = _pages.insert(index, pm);
    }
    return *it;
}

// The page colour outside a circle of the corner radius; its quarters cap the four corners.
const QPixmap& AdSlot::corners() {
    // The radius is not stored elsewhere; paintEvent recovers it from this pixmap's width.
    constexpr int r = 8;
    const qreal dpr = devicePixelRatioF();
    // Rebuilt when the device pixel ratio changes, such as on a move to another screen.
    if (_corners.isNull() || !qFuzzyCompare(_corners.devicePixelRatio(), dpr)) {
        _corners = QPixmap(QSize(2 * r, 2 * r) * dpr);
        _corners.setDevicePixelRatio(dpr);
        _corners.fill(Qt::transparent);
        QPainter p(&_corners);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(0, 0, 2 * r, 2 * r);
        QPainterPath circle;
        circle.addEllipse(0, 0, 2 * r, 2 * r);
        // Only the square minus the circle is painted, so each quarter covers just the area
        // outside the rounded corner.
        p.fillPath(outside.subtracted(circle), Theme::pageBackground);
    }
    return _corners;
}

// Cached pages were drawn at the old size and would be stretched or cut, so they are dropped.
void AdSlot::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _pages.clear();
}

// Has three cases: an empty slot, a slide in progress, or a settled page that may be offset by a
// drag. Corners and dots are drawn last, over the pages.
void AdSlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width();
    if (_items.isEmpty()) {
        p.fillRect(rect(), kBrandRed);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("广告位招租"));
    } else if (_progress < 1.0) {
        // Example: width 400, progress 0.25 and direction 1 give shift 100, so the old page sits
        // at -100 and the new one at 300. Direction -1 puts them at 100 and -300.
        const int shift = int(_progress * w) * _direction;
        p.drawPixmap(-shift, 0, page(_from));
        p.drawPixmap(_direction * w - shift, 0, page(_index));
    } else {
        p.drawPixmap(_drag, 0, page(_index));
        if (_drag != 0 && _items.size() > 1) {
            // Dragging left (negative) reveals the next page on the right, and dragging right
            // reveals the previous one. n wraps as in goTo.
            const int neighbour = _drag < 0 ? _index + 1 : _index - 1;
            const int n = ((neighbour % int(_items.size())) + int(_items.size())) % int(_items.size());
            p.drawPixmap(_drag + (_drag < 0 ? w : -w), 0, page(n));
        }
    }
    const QPixmap& cap = corners();
    const qreal dpr = cap.devicePixelRatio();
    // With the 16-logical-pixel cap this gives r = 8. Source rects below are in device pixels,
    // hence the dpr factor.
    const int r = qRound(cap.width() / dpr / 2);
    const auto quarter = [&](int x, int y, int sx, int sy) {
        p.drawPixmap(QRectF(x, y, r, r), cap, QRectF(sx * dpr, sy * dpr, r * dpr, r * dpr));
    };
    quarter(0, 0, 0, 0);
    quarter(w - r, 0, r, 0);
    quarter(0, height() - r, 0, r);
    quarter(w - r, height() - r, r, r);
    // Dot row example with 3 items: total = 3 * 6 + 2 * 6 = 30, centred at x = (w - 30) / 2, 6 px
    // above the bottom.
    if (_items.size() > 1) {
        p.setRenderHint(QPainter::Antialiasing);
        const int d = 6, gap = 6;
        const int total = int(_items.size()) * d + (int(_items.size()) - 1) * gap;
        int x = (w - total) / 2;
        const int y = height() - 6 - d;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < _items.size(); ++i) {
            QColor c(Qt::white);
            // The current item's dot is opaque and the others are at 40 % alpha.
            if (i != _index)
                c.setAlphaF(0.4);
            p.setBrush(c);
            p.drawEllipse(QRect(x, y, d, d));
            x += d + gap;
        }
    }
}

void AdSlot::mousePressEvent(QMouseEvent* e) {
    // Only the left button starts a press. Other buttons neither pause the timer nor drag.
    if (e->button() != Qt::LeftButton)
        return;
    _pressed = true;
    _pressPos = e->position().toPoint();
    _advance->stop(); // touching pauses the automatic advance
}

void AdSlot::mouseMoveEvent(QMouseEvent* e) {
    // A slot with fewer than two items never moves under the pointer.
    if (!_pressed || _items.size() < 2)
        return;
    _drag = e->position().toPoint().x() - _pressPos.x();
    update();
}

void AdSlot::mouseReleaseEvent(QMouseEvent* e) {
    if (!_pressed)
        return;
    _pressed = false;
    const int drag = _drag;
    _drag = 0;
    // The pause ends on release, whatever the gesture turned out to be.
    if (_items.size() > 1)
        _advance->start();
    // The threshold is a fifth of the width: at 400 px a swipe must travel more than 80 px.
    if (qAbs(drag) > width() / 5) { // a swipe snaps to the neighbouring page
        if (drag < 0)
            next();
        else
            previous();
        return;
    }
    update();
    // Counts as a click only if the pointer moved under 6 px and was released inside the slot.
    if (qAbs(drag) < 6 && rect().contains(e->position().toPoint()) && !_items.isEmpty())
        activate(_index);
}

void AdSlot::activate(int index, std::function<void(const QString&)> opened) {
    // An index outside the list is ignored.
    if (index < 0 || index >= _items.size())
        return;
    // Copied by value so the callback keeps its own item even if this slot is destroyed before the
    // service answers.
    const AdBannerItem item = _items[index];
    auto open = [item, opened](const QString& link) {
        if (!link.isEmpty())
            openLink(link);
        else
            qDebug().noquote() << QStringLiteral("广告点击（无跳转链接）：") + item.title;
        if (opened)
            opened(link);
    };
    // Without an id or a service there is nothing to report, so the link opens at once.
    if (!item.id || !_service) {
        open(item.linkUrl);
        return;
    }
    // Never wait longer than the cap for the report; the service keeps the click pending even
    // when this slot is rebuilt away meanwhile.
    _service->resolveClick(*item.id, item.linkUrl, kClickReportCapMs, open);
}

AdBanner::AdBanner(ImageLoader* images, AdService* service, QWidget* parent)
    : QWidget(parent), _images(images), _service(service) {
    setObjectName(QStringLiteral("adBanner"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(8, 8, 8, 0);
    lay->setSpacing(8);
}

// Wide windows split the width between two slots. Example: w 1200 gives 600 / 4 = 150, a window
// height of 800 cuts it to 64, and w 200 gives 50, raised to the minimum 60.
int AdBanner::heightFor(int w, int windowHeight) {
    int h = w >= 900 ? (w / 2) / 4 : w / 4;
    if (windowHeight < 900)
        h = qMin(h, 64);
    return qMax(60, h);
}

// Direct children only, so widgets nested inside a slot are never taken for slots.
QList<AdSlot*> AdBanner::slots_() const { return findChildren<AdSlot*>(QString(), Qt::FindDirectChildrenOnly); }

void AdBanner::setItems(const QList<AdBannerItem>& left, const QList<AdBannerItem>& right) {
    _left = left;
    _right = right;
    // Before the first build the lists are only stored; fitWindow builds with them later.
    if (_built)
        rebuild();
}

void AdBanner::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fitWindow();
}

void AdBanner::fitWindow() {
    const int w = window()->width();
    // The extra 8 is the layout's top margin; the strip height comes from the window, not from
    // this widget.
    setFixedHeight(heightFor(w, window()->height()) + 8);
    const bool wide = w >= 900;
    // Rebuilds only on the first fit or when the width crosses 900, not on every resize.
    if (!_built || wide != _wide) {
        _wide = wide;
        rebuild();
    }
}

void AdBanner::rebuild() {
    _built = true;
    for (AdSlot* s : slots_()) {
        // A slot may be inside its own click or drag: it goes once that has returned.
        s->hide();
        // Detaching at once removes the old slot from slots_() and from the layout, so only the
        // new slots count from here on.
        s->setParent(nullptr);
        s->deleteLater();
    }
    if (_wide) {
        layout()->addWidget(new AdSlot(_left, _images, _service, this));
        layout()->addWidget(new AdSlot(_right, _images, _service, this));
    } else {
        // The narrow slot rotates through the left items followed by the right items.
        layout()->addWidget(new AdSlot(_left + _right, _images, _service, this));
    }
}
