/*
 * Builds the navigation list from the feature registry's menu sections. A section whose one item
 * has the section's own name becomes a single row. Any other section becomes a collapsible header
 * over indented radio-style rows. Rows are kept in _rows by item label and the collapsible bodies
 * in _sections by section title. A click goes through select, which moves the highlight and then
 * calls the owner's callback, while setSelectedItem moves the highlight alone; restyle then fades
 * in the newly selected row and drops the others at once.
 */
#include "home/side_menu.h"

#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// One menu row; paints its own highlight so the fade is one property.
class MenuRow : public QAbstractButton {
public:
    MenuRow(const QString& text, const QString& icon, bool radio, int indent, QWidget* parent)
        : QAbstractButton(parent), _icon(icon), _radio(radio), _indent(indent) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(radio ? 38 : 44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(text);
    }
    // alpha runs from 0 to 1 and scales the accent fill behind the row; the fade animation drives
    // it.
    void setHighlight(qreal alpha) {
        _alpha = alpha;
        update();
    }
    void setSelectedState(bool s) {
        _selected = s;
        update();
    }
    bool selectedState() const { return _selected; }
    qreal highlight() const { return _alpha; }
    QSize sizeHint() const override { return {160, minimumHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At zero nothing is filled, so unselected rows show the surface behind them.
        if (_alpha > 0) {
            QColor bg = Theme::accent;
            bg.setAlphaF(0.10 * _alpha); // #D32F2F at 10 %
            p.fillRect(rect(), bg);
        }
        int x = _indent;
        const int cy = height() / 2;
        // Radio rows draw a 2-pixel ring in a 16-pixel box centred on the row, plus a 7-pixel dot
        // when selected, and push the text 24 to the right. Icon rows draw a 20-pixel icon and
        // push the text 28.
        if (_radio) {
            const QRectF mark(x, cy - 8, 16, 16);
            p.setPen(QPen(_selected ? Theme::accent : Theme::muted, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(mark.adjusted(1, 1, -1, -1));
            if (_selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(Theme::accent);
                p.drawEllipse(mark.adjusted(4.5, 4.5, -4.5, -4.5));
            }
            x += 24;
        } else if (!_icon.isEmpty()) {
            p.drawPixmap(x, cy - 10, Icon::pixmap(_icon, Theme::accent, 20, devicePixelRatioF()));
            x += 28;
        }
        QFont f = font();
        // Plain rows and the selected radio row are drawn demi-bold; the other radio rows use
        // normal weight.
        f.setWeight(_selected || !_radio ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        p.setPen(_selected ? Theme::accent : (_radio ? QColor(Qt::black) : Theme::textPrimary));
        // The text keeps 8 pixels clear of the right edge and is elided to that width.
        p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(f).elidedText(text(), Qt::ElideRight, width() - x - 8));
    }

private:
    QString _icon;
    bool _radio;
    int _indent;
    bool _selected = false;
    qreal _alpha = 0;
};

} // namespace

SideMenu::SideMenu(bool aiEnabled, OnSelected onSelected, QWidget* parent)
    : QScrollArea(parent), _menuSections(FeatureRegistry::menu(aiEnabled)), _onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("sideMenu"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sideMenuContent"));
    Theme::setRole(content, Theme::Role::Surface);
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 4, 0, 4);
    lay->setSpacing(0);

    for (const MenuSection& cat : std::as_const(_menuSections)) {
        // Sections without items produce no widgets and no entry in either hash.
        if (cat.items.isEmpty())
            continue;
        // A lone item named like its section becomes a top-level row with the section's icon, and
        // it reports the title as both category and item.
        if (cat.items.size() == 1 && cat.items.first()->label == cat.title) {
            auto* row = new MenuRow(cat.title, cat.icon, false, 12, content);
            row->setObjectName(QStringLiteral("menu:") + cat.title);
            const QString title = cat.title;
            connect(row, &QAbstractButton::clicked, this, [this, title] { select(title, title); });
            // Rows are keyed by item label, so a later item with the same label replaces the
            // earlier one in _rows.
            _rows.insert(cat.title, row);
            lay->addWidget(row);
            continue;
        }
        auto* header = new QToolButton(content);
        header->setObjectName(QStringLiteral("section:") + cat.title);
        header->setText(cat.title);
        header->setIcon(Icon::make(cat.icon, Theme::accent, 20));
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        header->setMinimumHeight(44);
        header->setCursor(Qt::PointingHandCursor);
        header->setCheckable(true);
        // Sections start expanded. The header's checked state is what shows or hides the item
        // container, through the toggled connection below.
        header->setChecked(true);
        Theme::setRole(header, Theme::Role::MenuHeader);
        lay->addWidget(header);
        auto* section = new QWidget(content);
        auto* sLay = new QVBoxLayout(section);
        sLay->setContentsMargins(0, 0, 0, 0);
        sLay->setSpacing(0);
        for (const Feature* feature : cat.items) {
            const QString item = feature->label;
            auto* row = new MenuRow(item, QString(), true, 22, section);
            row->setObjectName(QStringLiteral("menu:") + item);
            const QString title = cat.title;
            connect(row, &QAbstractButton::clicked, this, [this, title, item] { select(title, item); });
            _rows.insert(item, row);
            sLay->addWidget(row);
        }
        _sections.insert(cat.title, section);
        lay->addWidget(section);
        connect(header, &QToolButton::toggled, section, &QWidget::setVisible);
    }
    lay->addStretch(1);
    setWidget(content);
}

void SideMenu::setExpanded(const QString& category, bool expanded) {
    // This works through the header's checked state, so the toggled connection does the showing;
    // setChecked emits nothing when the state is unchanged. Categories without a header, such as
    // single-row ones, are ignored.
    if (auto* header = widget()->findChild<QToolButton*>(QStringLiteral("section:") + category))
        header->setChecked(expanded);
}

bool SideMenu::isExpanded(const QString& category) const {
    const QWidget* s = _sections.value(category);
    // isHidden rather than isVisible, so the answer holds while the menu itself is off screen;
    // single-row categories have no container and report false.
    return s && !s->isHidden();
}

void SideMenu::select(const QString& category, const QString& item) {
    // The callback fires even when the item was already selected; only the restyle is skipped.
    setSelectedItem(item);
    if (_onSelected)
        _onSelected(category, item);
}

void SideMenu::setSelectedItem(const QString& item) {
    // An item that has no row is still stored, and then no row shows as selected.
    if (item == _selected)
        return;
    _selected = item;
    restyle();
}

void SideMenu::restyle() {
    for (auto it = _rows.begin(); it != _rows.end(); ++it) {
        auto* row = static_cast<MenuRow*>(it.value());
        const bool sel = it.key() == _selected;
        // Rows whose state did not change are left alone, so a fade running on them is not
        // disturbed.
        if (sel == row->selectedState())
            continue;
        row->setSelectedState(sel);
        // The reference default-inserts a null entry on first use. The animation is then created
        // lazily, parented to the row so it is freed with it.
        QVariantAnimation*& fade = _fades[it.key()];
        if (!fade) {
            fade = new QVariantAnimation(row);
            fade->setDuration(Theme::transitionMs);
            connect(fade, &QVariantAnimation::valueChanged, row, [row](const QVariant& v) { row->setHighlight(v.toReal()); });
        }
        fade->stop();
        // Only a visible row becoming selected animates, starting from its current alpha so an
        // interrupted fade carries on. A deselected row or a hidden one jumps straight to the end
        // value.
        if (sel && row->isVisible()) {
            fade->setStartValue(row->highlight());
            fade->setEndValue(1.0);
            fade->start();
        } else {
            row->setHighlight(sel ? 1.0 : 0.0);
        }
    }
}
