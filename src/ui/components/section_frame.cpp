#include "components/section_frame.h"

#include "theme/theme.h"

#include <QLabel>
#include <QVBoxLayout>

SectionFrame::SectionFrame(const QString& title, QWidget* parent)
    : QFrame(parent), _strip(new QWidget(this)), _title(new QLabel(title, _strip)), _content(new QVBoxLayout) {
    setObjectName(QStringLiteral("sectionFrame"));
    setStyleSheet(QStringLiteral("QFrame#sectionFrame { background: white; border: 1px solid %1; border-radius: 8px; }"
                                 "QWidget#sectionTitleStrip { background: %2; border-top-left-radius: 8px;"
                                 " border-top-right-radius: 8px; }")
                      .arg(Theme::border.name(), Theme::selectedBackground.name()));
    _strip->setObjectName(QStringLiteral("sectionTitleStrip"));
    _strip->setAttribute(Qt::WA_StyledBackground);
    auto* stripLay = new QHBoxLayout(_strip);
    stripLay->setContentsMargins(12, 8, 12, 8);
    QFont f = _title->font();
    f.setBold(true);
    _title->setFont(f);
    _title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::accent.name()));
    stripLay->addWidget(_title);
    stripLay->addStretch();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    lay->addWidget(_strip);
    _content->setContentsMargins(12, 10, 12, 12);
    lay->addLayout(_content);
}

QString SectionFrame::title() const { return _title->text(); }
void SectionFrame::setTitle(const QString& title) { _title->setText(title); }
