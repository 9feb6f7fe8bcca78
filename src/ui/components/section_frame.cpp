/*
 * Builds a bordered card with a top strip holding a left-aligned title label, then an empty
 * vertical layout that callers fill through contentLayout(). title() and setTitle() read and write
 * that label directly.
 */
#include "components/section_frame.h"

#include "theme/roles.h"
#include "theme/theme.h"

#include <QLabel>
#include <QVBoxLayout>

SectionFrame::SectionFrame(const QString& title, QWidget* parent)
    : QFrame(parent), _strip(new QWidget(this)), _title(new QLabel(title, _strip)), _content(new QVBoxLayout) {
    setObjectName(QStringLiteral("sectionFrame"));
    Theme::setRole(this, Theme::Role::Card);
    _strip->setObjectName(QStringLiteral("sectionTitleStrip"));
    Theme::setRole(_strip, Theme::Role::SectionTitle);
    Theme::setRole(_title, Theme::Role::AccentText);
    auto* stripLay = new QHBoxLayout(_strip);
    stripLay->setContentsMargins(12, 8, 12, 8);

    stripLay->addWidget(_title);
    stripLay->addStretch();

    auto* lay = new QVBoxLayout(this);
    // The 1-pixel margin keeps the strip and the content inside the card's border line, and zero
    // spacing joins the strip to the content.
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    lay->addWidget(_strip);
    _content->setContentsMargins(12, 10, 12, 12);
    lay->addLayout(_content);
}

QString SectionFrame::title() const { return _title->text(); }
void SectionFrame::setTitle(const QString& title) { _title->setText(title); }
