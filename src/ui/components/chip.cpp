/*
 * Paints a checkable rounded pill whose fill, text colour and weight follow its checked and
 * enabled states. ChipGroup wraps an exclusive QButtonGroup, so chips added with ids act as radio
 * choices and clicks come out as idSelected.
 */
#include "components/chip.h"

#include "theme/theme.h"

#include <QButtonGroup>
#include <QPainter>

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize Chip::sizeHint() const {
    QFont f = font();
    f.setBold(true); // size for the bold form so checking never changes the layout
    const QFontMetrics fm(f);
    // Text 40 px wide and 16 px high gives a 64×28 chip.
    return {fm.horizontalAdvance(text()) + 24, fm.height() + 12};
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    QColor fill = on ? Theme::accent : Theme::divider;
    QColor fg = on ? QColor(Qt::white) : QColor(Qt::black);
    // Disabled overrides both the checked and unchecked colours.
    if (!isEnabled()) {
        fill = Theme::divider;
        fg = Theme::muted;
    }
    p.setPen(hasFocus() ? QPen(Theme::accentDark, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // The half-pixel inset keeps the 1 px focus pen inside the widget; a radius of half the height
    // gives round ends.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    QFont f = font();
    f.setBold(on);
    p.setFont(f);
    p.setPen(fg);
    p.drawText(rect(), Qt::AlignCenter, text());
}

ChipGroup::ChipGroup(QObject* parent) : QObject(parent), _group(new QButtonGroup(this)) {
    _group->setExclusive(true);
    connect(_group, &QButtonGroup::idClicked, this, &ChipGroup::idSelected);
}

void ChipGroup::addChip(Chip* chip, int id) { _group->addButton(chip, id); }
int ChipGroup::checkedId() const { return _group->checkedId(); }

void ChipGroup::setCheckedId(int id) {
    // An unknown id changes nothing.
    if (QAbstractButton* b = _group->button(id))
        b->setChecked(true);
}
