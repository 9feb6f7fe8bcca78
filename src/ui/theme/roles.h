#pragma once

class QWidget;

// What a widget is, not how it looks: the application style sheet (Theme::styleSheet) gives each
// role and tone its colours and metrics, so a widget never carries colours or style sheet text.
namespace Theme {

enum class Role {
    None,
    // Text
    Muted,         // grey hints, empty states
    SecondaryText, // labels beside fields
    Caption,       // small secondary text
    ErrorText,
    Strong,        // bold body text
    AccentText,    // bold red, the current choice
    Heading,       // section and result headings
    DialogTitle,   // a dialog's title outside a title bar
    // Containers (painted background)
    Surface,    // white
    Card,       // white, rounded, bordered
    Band,       // light grey strip
    Rule,       // one-pixel divider
    TitleBar,   // red bar of a tool dialog; its labels are white
    Notice,     // a message box; tone gives success, warning or error
    Input,      // a bordered multi-line text box
    Table,      // a bordered table with a bold grey header
    Tabs,       // a tab bar underlined in red at the chosen tab
    // Buttons
    PrimaryButton,
    SecondaryButton,
    DangerButton,  // filled red, for destructive actions
    OutlineButton, // red border and text
    LinkButton,    // red text, no frame
    MiniButton,    // the small 全 / 清 buttons
    PillButton,    // round chips; tone On marks the chosen one
};

enum class Tone { None, Success, Warning, Error, On };

// Sets the role (and tone) and lets the style sheet apply; safe to call again on a shown widget.
void setRole(QWidget* w, Role role, Tone tone = Tone::None);
void setTone(QWidget* w, Tone tone);
Role role(const QWidget* w);
Tone tone(const QWidget* w);

const char* roleName(Role role);
const char* toneName(Tone tone);

} // namespace Theme
