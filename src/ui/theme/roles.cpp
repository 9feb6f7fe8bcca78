/*
 * Maps the Role and Tone enums to the names the style sheet selects on, and maps those names back
 * again. setRole, setTone and setStyleProperty write the names as the dynamic properties "role"
 * and "tone" on a widget, then repolish it so that a widget already shown picks up the matching
 * rules. role() and tone() read the properties back by linear search. Both directions use the two
 * tables kRoles and kTones.
 */
#include "theme/roles.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Theme {

namespace {

struct RoleEntry {
    Role role;
    const char* name;
    bool paintsBackground; // plain QWidgets paint a style sheet background only when asked
};

// Each name must equal a [role="..."] selector in the style table of theme.cpp, or the role gets
// no styling. Rows marked true set WA_StyledBackground, which a plain QWidget container needs
// before its sheet background is drawn. A role with no row reads as None through entry().
constexpr RoleEntry kRoles[] = {
    {Role::None, "", false},
    {Role::Text, "text", false},
    {Role::Muted, "muted", false},
    {Role::SecondaryText, "secondaryText", false},
    {Role::Caption, "caption", false},
    {Role::ErrorText, "errorText", false},
    {Role::Strong, "strong", false},
    {Role::AccentText, "accentText", false},
    {Role::Count, "count", false},
    {Role::Hint, "hint", false},
    {Role::Figure, "figure", false},
    {Role::Stat, "stat", false},
    {Role::Brand, "brand", false},
    {Role::OnDark, "onDark", false},
    {Role::Heading, "heading", false},
    {Role::DialogTitle, "dialogTitle", false},
    {Role::Page, "page", true},
    {Role::Transparent, "transparent", false},
    {Role::RaisedCard, "raised", true},
    {Role::DarkBar, "darkBar", true},
    {Role::Scrim, "scrim", true},
    {Role::SectionTitle, "sectionTitle", true},
    {Role::Swatch, "swatch", true},
    {Role::Surface, "surface", true},
    {Role::Card, "card", true},
    {Role::Band, "band", true},
    {Role::Rule, "rule", true},
    {Role::TitleBar, "titleBar", true},
    {Role::Header, "header", true},
    {Role::Footer, "footer", true},
    {Role::ListRow, "listRow", true},
    {Role::Notice, "notice", true},
    {Role::Badge, "badge", false},
    {Role::Avatar, "avatar", false},
    {Role::AiCard, "aiCard", false},
    {Role::Placeholder, "placeholder", false},
    {Role::Preview, "preview", false},
    {Role::EmptyBox, "emptyBox", false},
    {Role::Input, "input", false},
    {Role::Table, "table", false},
    {Role::PlainTable, "plainTable", false},
    {Role::Tabs, "tabs", false},
    {Role::TabLabel, "tab", false},
    {Role::PrimaryButton, "primary", false},
    {Role::SecondaryButton, "secondary", false},
    {Role::DangerButton, "danger", false},
    {Role::OutlineButton, "outline", false},
    {Role::LinkButton, "link", false},
    {Role::MiniButton, "mini", false},
    {Role::DigitButton, "digit", false},
    {Role::ActionButton, "action", false},
    {Role::BarButton, "barButton", false},
    {Role::MenuHeader, "menuHeader", false},
    {Role::PickerButton, "picker", false},
    {Role::PillButton, "pill", false},
    {Role::SegmentButton, "segment", false},
    {Role::NavButton, "nav", false},
    {Role::ChoiceCard, "choiceCard", false},
};

// Indexed by the Tone enum's numeric value, so the order must follow the enum exactly: Tone::Hit
// is 5 and maps to "hit", and inserting a tone in one place only would shift every later name.
constexpr const char* kTones[] = {"", "success", "warning", "error", "on", "hit", "miss", "info", "off"};

// Linear search over a few dozen rows; a role with no row gets the None row instead of an
// out-of-range read.
const RoleEntry& entry(Role role) {
    for (const RoleEntry& e : kRoles)
        if (e.role == role)
            return e;
    return kRoles[0];
}

// Unpolish then polish makes the style re-evaluate the property selectors. A widget not yet
// polished is skipped, because Qt polishes it when it is first shown and applies the current
// properties then.
void repolish(QWidget* w) {
    // A property change alone does not make the style sheet match again.
    if (w->testAttribute(Qt::WA_WState_Polished)) {
        w->style()->unpolish(w);
        w->style()->polish(w);
        w->update();
    }
}

} // namespace

const char* roleName(Role role) {
    return entry(role).name;
}

// Casts the enum straight to an index, which stays in range only while kTones has one entry per
// Tone.
const char* toneName(Tone tone) {
    return kTones[static_cast<int>(tone)];
}

// The styled-background attribute is only ever set here, never cleared, so a widget moved from a
// container role to a text role keeps it.
void setRole(QWidget* w, Role role, Tone tone) {
    const RoleEntry& e = entry(role);
    if (e.paintsBackground)
        w->setAttribute(Qt::WA_StyledBackground);
    // Both properties are written and the widget repolished every time, even when nothing changed,
    // unlike setStyleProperty.
    w->setProperty("role", QString::fromLatin1(e.name));
    w->setProperty("tone", QString::fromLatin1(toneName(tone)));
    repolish(w);
}

void setTone(QWidget* w, Tone tone) {
    setStyleProperty(w, "tone", QString::fromLatin1(toneName(tone)));
}

// Comparing first skips the unpolish/polish pass when the value is already set, e.g. setTone(w,
// Tone::On) on a widget already tone "on".
void setStyleProperty(QWidget* w, const char* name, const QVariant& value) {
    if (w->property(name) == value)
        return;
    w->setProperty(name, value);
    repolish(w);
}

// Any name found in no row gives Role::None.
Role role(const QWidget* w) {
    const QString name = w->property("role").toString();
    for (const RoleEntry& e : kRoles)
        if (name == QLatin1String(e.name))
            return e.role;
    return Role::None;
}

// The loop index is the tone's enum value, which relies on kTones following the Tone order; an
// unknown name gives Tone::None.
Tone tone(const QWidget* w) {
    const QString name = w->property("tone").toString();
    for (int i = 0; i < int(std::size(kTones)); ++i)
        if (name == QLatin1String(kTones[i]))
            return static_cast<Tone>(i);
    return Tone::None;
}

} // namespace Theme
