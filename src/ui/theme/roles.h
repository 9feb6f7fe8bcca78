#pragma once

class QVariant;
class QWidget;

// What a widget is, not how it looks: the application style sheet (Theme::styleSheet) gives each
// role and tone its colours and metrics, so a widget never carries colours or style sheet text.
namespace Theme {

enum class Role {
    None,
    // Text
    Text,          // body text; tone Warning or Error colours it, tone On makes it white on a dark ground
    Muted,         // grey hints, empty states
    SecondaryText, // labels beside fields
    Caption,       // small secondary text
    ErrorText,
    Strong,        // bold body text
    AccentText,    // bold red, the current choice
    Count,         // a small bold red figure such as "100000 注"
    Hint,          // small grey notes under a control
    Figure,        // a large bold figure; tone Hit, Miss or Warning colours it
    Stat,          // a bold figure of a row of statistics; tone Hit or Miss colours it
    Brand,         // the program's name on the login card
    OnDark,        // small light text on a dark or painted background
    Heading,       // section and result headings
    DialogTitle,   // a dialog's title outside a title bar
    // Containers (painted background)
    Page,       // the light grey page background
    Transparent, // a scroll area (and its viewport) showing what is painted behind it
    RaisedCard, // a white card with large round corners, floating over a painted background
    DarkBar,    // the dark status strip; its labels are light
    Scrim,      // the dimming layer behind a drawer
    SectionTitle, // the light red title strip of a section frame
    Swatch,     // a small square of a planner state's colour; tone Warning, Success or Off, else red
    Surface,    // white
    Card,       // white, rounded, bordered
    Band,       // light grey strip
    Rule,       // one-pixel divider
    TitleBar,   // red bar of a tool dialog; its labels are white
    Header,     // a strip with a rule below; tone Off makes it grey
    Footer,     // a white strip with a rule on top, holding buttons; tone Off makes it grey
    ListRow,    // a row of a list of cards; the property odd="true" shades every other one, tone On marks the chosen
    Notice,     // a message box; tone gives success, warning or error
    Badge,      // a small coloured label; tone Success, Warning, Info or None (grey)
    Avatar,     // a round white disc with a bold initial; tone colours the initial
    AiCard,     // the purple gradient card of AI 智能出号; its labels and button are drawn for it
    Placeholder, // a grey box standing for a picture not (yet) there; tone Error when it failed
    Preview,    // a grey framed box showing what a text will look like
    EmptyBox,   // a dashed white box holding a grey "nothing here yet" text
    Input,      // a bordered multi-line text box
    Table,      // a bordered table with a bold grey header
    PlainTable, // a frameless table with a bold grey header
    Tabs,       // a tab bar underlined in red at the chosen tab
    TabLabel,   // a label standing as the one chosen tab of a strip
    // Buttons
    PrimaryButton,
    SecondaryButton,
    DangerButton,  // filled red, for destructive actions
    OutlineButton, // red border and text
    LinkButton,    // red text, no frame
    MiniButton,    // the small 全 / 反 / 清 buttons
    DigitButton,   // a round checkable digit of a position grid
    ActionButton,  // a framed tool button with an icon beside its text
    BarButton,     // a small framed tool button of the user bar
    MenuHeader,    // a section header of the side menu
    PickerButton,  // a framed button that opens a chooser (the lottery name)
    PillButton,    // round chips; tone On marks the chosen one
    SegmentButton, // checkable buttons side by side; property edge="first"/"last" rounds the ends
    NavButton,     // an entry of a side list; tone On marks the chosen one
    ChoiceCard,    // a large framed choice; tone On marks the current one
};

// Hit and Miss are the lottery's red 中 and green 挂.
// Off is the grey of something resting or offline.
enum class Tone { None, Success, Warning, Error, On, Hit, Miss, Info, Off };

// Sets the role (and tone) and lets the style sheet apply; safe to call again on a shown widget.
void setRole(QWidget* w, Role role, Tone tone = Tone::None);
void setTone(QWidget* w, Tone tone);
// Sets a property the style table reads (odd, edge, compact, busy, tone) and polishes again.
void setStyleProperty(QWidget* w, const char* name, const QVariant& value);
Role role(const QWidget* w);
Tone tone(const QWidget* w);

const char* roleName(Role role);
const char* toneName(Tone tone);

} // namespace Theme
