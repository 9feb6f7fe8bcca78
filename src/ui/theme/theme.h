#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

// One semantic colour table; the palette, the style sheet and every painted widget read it.
namespace Theme {

// Material red swatch; the primary colour is its 500.
inline const QColor red50{0xFF, 0xEB, 0xEE};   // #FFEBEE light red highlight
inline const QColor red100{0xFF, 0xCD, 0xD2};
inline const QColor red500{0xF4, 0x43, 0x36};  // primary
inline const QColor red700{0xD3, 0x2F, 0x2F};  // #D32F2F headers, selected marks
inline const QColor red900{0xB7, 0x1C, 0x1C};  // #B71C1C dark end of gradients

inline const QColor primary = red500;
inline const QColor accent = red700;
inline const QColor accentDark = red900;
inline const QColor selectedBackground = red50;
inline const QColor pageBackground{0xF5, 0xF5, 0xF5}; // #F5F5F5
inline const QColor surface{0xFF, 0xFF, 0xFF};
inline const QColor textPrimary{0x42, 0x42, 0x42};   // #424242
inline const QColor textSecondary{0x75, 0x75, 0x75};
inline const QColor muted{0x9E, 0x9E, 0x9E};         // #9E9E9E grey text, inactive
inline const QColor divider{0xEE, 0xEE, 0xEE};       // #EEEEEE rules, light grey fills
inline const QColor border{0xE0, 0xE0, 0xE0};
inline const QColor success{0x4C, 0xAF, 0x50};       // #4CAF50 green notices
inline const QColor successDark{0x38, 0x8E, 0x3C};   // #388E3C 连挂, 挂
inline const QColor amber{0xFF, 0xA0, 0x00};         // #FFA000 in-progress, favourites
inline const QColor orange{0xFF, 0x98, 0x00};        // #FF9800
inline const QColor blue{0x19, 0x76, 0xD2};          // #1976D2
inline const QColor purple{0x9C, 0x27, 0xB0};        // #9C27B0
inline const QColor error = red700;
inline const QColor noticeDefault{0x32, 0x32, 0x32}; // transient notice without a colour
inline const QColor successBackground{0xE8, 0xF5, 0xE9}; // #E8F5E9 success notices
inline const QColor successText{0x2E, 0x7D, 0x32};       // #2E7D32 their text and border
inline const QColor warningBackground{0xFF, 0xF8, 0xE1}; // #FFF8E1 notes, cream bands
inline const QColor warningBorder{0xFF, 0xE0, 0x82};     // #FFE082
inline const QColor zebra{0xFA, 0xFA, 0xFA};             // #FAFAFA every other row
inline const QColor aiCardTop{0x7B, 0x1F, 0xA2};         // purple 700, the AI card's gradient
inline const QColor aiCardBottom{0x51, 0x2D, 0xA8};      // deep purple 700

constexpr int transitionMs = 200;

QString fontFamily();                 // "Microsoft YaHei" when present, else Noto Sans CJK SC
QFont font(int pointSize = 10, int weight = QFont::Normal);
QString styleSheet();                 // QSS generated from the table above and the roles (roles.h)
void apply(QApplication& app);        // fonts, palette, style sheet, icon font

// Material Icons drawn by ligature name ("settings", "lock", ...).
QString iconFontFamily();

} // namespace Theme
