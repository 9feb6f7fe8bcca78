#pragma once
#include "ads/ad_models.h"

#include <QPixmap>
#include <QWidget>

class ImageLoader;
class AdService;
class QTimer;
class QVariantAnimation;

// One carousel of ads: wraps around, advances every 5 s (only with more than one item),
// pauses while pressed; a click reports and opens the ad's link.
class AdSlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAdvanceMs = 5000;
    static constexpr int kTransitionMs = 800;
    static constexpr int kClickReportCapMs = 1500;

    AdSlot(QList<AdBannerItem> items, ImageLoader* images, AdService* service, QWidget* parent = nullptr);
    void setItems(QList<AdBannerItem> items);
    const QList<AdBannerItem>& items() const { return _items; }
    int currentIndex() const { return _index; }
    bool autoAdvancing() const;
    bool showsDots() const { return _items.size() > 1; }
    void next();
    void previous();
    // The click flow; `opened` receives the link that was handed to openLink ("" when none).
    void activate(int index, std::function<void(const QString&)> opened = {});

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void goTo(int index, int direction);
    void paintPage(class QPainter& p, int index, const QRect& r);
    const QPixmap& page(int index);
    const QPixmap& corners();
    void loadImages();

    QList<AdBannerItem> _items;
    ImageLoader* _images;
    AdService* _service;
    QHash<int, QPixmap> _pixmaps;
    QSet<int> _failed;
    // Pages drawn once at the current size: a slide then only moves two pictures.
    QHash<int, QPixmap> _pages;
    QPixmap _corners;
    int _index = 0;
    int _from = 0;
    int _direction = 1;
    qreal _progress = 1.0; // 1: settled
    QTimer* _advance;
    QVariantAnimation* _anim;
    QPoint _pressPos;
    bool _pressed = false;
    int _drag = 0;
};

// The strip under the update banner: two slots on wide windows, one on narrow ones.
class AdBanner : public QWidget {
    Q_OBJECT
public:
    AdBanner(ImageLoader* images, AdService* service, QWidget* parent = nullptr);
    void setItems(const QList<AdBannerItem>& left, const QList<AdBannerItem>& right);
    // The strip's height in a window of that size; short windows get a low strip so the work
    // area keeps its room.
    static int heightFor(int windowWidth, int windowHeight);
    void fitWindow();
    bool isWide() const { return _wide; }
    QList<AdSlot*> slots_() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    ImageLoader* _images;
    AdService* _service;
    QList<AdBannerItem> _left, _right;
    bool _wide = false;
    bool _built = false;
};
