/*
 * Sets up the program's look: the text font, the icon font registered on first use, and one style
 * sheet whose selectors key on the role and tone properties that roles.cpp sets. styleSheet()
 * fills the colour placeholders of a raw table with the Theme colours once and keeps the result.
 * apply() configures the whole QApplication: it sets the Fusion style and the default font,
 * registers the icon font, sets a palette in the same colours for what the sheet does not style,
 * and installs the sheet.
 */
#include "theme/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include <utility>

namespace Theme {

namespace {

// HexRgb gives "#rrggbb" and drops alpha, so a translucent colour put through it would come out
// opaque; the table writes its translucent values as rgba() literals.
QString css(const QColor& c) { return c.name(QColor::HexRgb); }

// A function-local static is built on first use, so there is no order-of-initialisation question
// between files. While it is empty, the icon font has not been registered yet.
QString& iconFamilyStorage() {
    static QString family;
    return family;
}

} // namespace

// The first family tried; font() lists fallback families after it.
QString fontFamily() { return QStringLiteral("Microsoft YaHei"); }

// setFamilies gives an ordered fallback list, so Qt uses the first family it can find on the
// system and can still look to the others for glyphs the first one lacks.
QFont font(int pointSize, int weight) {
    QFont f;
    // YaHei on Windows; Noto Sans CJK SC (fonts-noto-cjk) everywhere else.
    f.setFamilies({fontFamily(), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
    // Point size rather than pixel size, so the height on screen follows the display's DPI.
    f.setPointSize(pointSize);
    // The int is cast straight to QFont::Weight, so callers must pass a value on that enum's
    // scale.
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// The first call registers the font and caches its family, and later calls only return the cached
// name. Both Icon::pixmap and apply() call this, so it does not matter which of them runs first.
QString iconFontFamily() {
    QString& family = iconFamilyStorage();
    if (family.isEmpty()) {
        // The ":/" path reads from the Qt resource system, so the font file must be compiled into
        // the program's resources. On failure addApplicationFont returns -1.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList fams = QFontDatabase::applicationFontFamilies(id);
        // After a failed load the family list is empty, and the fallback name is cached instead,
        // so glyphs are drawn with whatever font the system matches to that name.
        family = fams.isEmpty() ? QStringLiteral("Material Icons") : fams.first();
    }
    return family;
}

QString styleSheet() {
    // The one style table: every role and tone of roles.h, with the colours of theme.h.
    // {name} stands for a colour of the table below.
    static const QString table = QStringLiteral(R"(
QWidget#page { background: {page}; }
QDialog[frame="tool"] { background: {page}; border: 1px solid {border}; }
QToolTip { color: {text}; background: {surface}; border: 1px solid {divider}; }
QLineEdit { border: 1px solid {border}; border-radius: 6px; padding: 6px; background: white; }
QLineEdit:focus { border: 1px solid {accent}; }
QLineEdit:disabled { background: {divider}; color: {muted}; }
QCheckBox:disabled { color: {muted}; }
QScrollArea { border: none; }
FilterDialog QCheckBox { spacing: 4px; }

*[role="text"][tone="warning"] { color: {orange}; }
*[role="text"][tone="on"] { color: white; }
*[role="text"][tone="error"] { color: {error}; }
*[role="muted"] { color: {muted}; }
*[role="secondaryText"] { color: {textSecondary}; }
*[role="caption"] { color: {textSecondary}; font-size: 12px; }
*[role="caption"][tone="error"], *[role="errorText"] { color: {error}; }
*[role="caption"][tone="success"] { color: {successText}; }
*[role="strong"] { font-weight: bold; }
*[role="strong"][tone="success"] { color: {successText}; }
*[role="strong"][tone="error"] { color: {error}; }
*[role="accentText"] { color: {accent}; font-weight: bold; }
*[role="count"] { color: {error}; font-size: 12px; font-weight: bold; background: transparent; }
*[role="hint"] { color: {muted}; font-size: 12px; }
*[role="figure"] { color: {text}; font-size: 20px; font-weight: bold; }
*[role="stat"] { color: {text}; font-size: 15px; font-weight: bold; }
*[role="figure"][tone="hit"], *[role="accentText"][tone="hit"], *[role="stat"][tone="hit"] { color: {accent}; }
*[role="figure"][tone="miss"], *[role="accentText"][tone="miss"], *[role="stat"][tone="miss"] { color: {successDark}; }
*[role="figure"][tone="warning"] { color: {orange}; }
*[role="brand"] { color: {accent}; font-weight: bold; font-size: 20px; }
*[role="onDark"] { color: #E0E0E0; font-size: 12px; }
*[role="heading"] { color: {text}; font-size: 15px; font-weight: bold; }
*[role="heading"][tone="off"] { color: {textSecondary}; }
*[role="dialogTitle"] { color: {text}; font-size: 16px; font-weight: bold; }

*[role="page"] { background: {page}; }
*[role="surface"] { background: white; }
QScrollArea[role="transparent"], QScrollArea[role="transparent"] > QWidget > QWidget { background: transparent; }
*[role="raised"] { background: white; border-radius: 16px; }
*[role="darkBar"] { background: {text}; }
*[role="scrim"] { background: rgba(0,0,0,110); }
*[role="sectionTitle"] { background: {selected}; border-top-left-radius: 8px; border-top-right-radius: 8px; }
*[role="swatch"] { background: {accent}; border-radius: 2px; }
*[role="swatch"][tone="warning"] { background: {amber}; }
*[role="swatch"][tone="success"] { background: {success}; }
*[role="swatch"][tone="off"] { background: {muted}; }
*[role="card"] { background: white; border: 1px solid {border}; border-radius: 8px; }
*[role="band"] { background: {divider}; }
*[role="band"][tone="warning"] { background: {warningBackground}; }
*[role="band"][tone="on"] { background: {selected}; border-radius: 6px; }
*[role="listRow"] { background: white; border-bottom: 1px solid {divider}; }
*[role="listRow"][odd="true"] { background: {zebra}; }
*[role="listRow"][tone="on"], *[role="listRow"]:focus { background: {selected}; }
*[role="rule"] { background: {divider}; border: none; }
*[role="titleBar"] { background: {accent}; }
*[role="titleBar"][tone="warning"] { background: {amber}; }
*[role="titleBar"][tone="success"] { background: {success}; }
*[role="titleBar"][tone="off"] { background: {muted}; }
*[role="titleBar"] QLabel { color: white; background: transparent; }
*[role="titleBar"] QLabel[role="caption"] { color: rgba(255,255,255,210); }
*[role="titleBar"] QToolButton { background: transparent; border: none; }
*[role="titleBar"] QToolButton:hover { background: rgba(255,255,255,40); }
*[role="titleBar"] QLabel[role="dialogTitle"] { color: white; font-size: 16px; font-weight: bold; }
*[role="titleBar"] QToolButton[role="outline"], *[role="titleBar"] QPushButton[role="outline"] { color: white; border: 1px solid rgba(255,255,255,140);
  border-radius: 6px; padding: 3px 10px; background: transparent; }
*[role="titleBar"] QToolButton[role="outline"]:hover, *[role="titleBar"] QPushButton[role="outline"]:hover { background: rgba(255,255,255,40); }
*[role="header"] { background: white; border-bottom: 1px solid {border}; }
*[role="header"][tone="off"] { background: {page}; }
*[role="header"][tone="warning"] { background: {warningBackground}; border-bottom: 1px solid {amber}; }
*[role="footer"] { background: white; border-top: 1px solid {border}; }
*[role="footer"][tone="off"] { background: {page}; }
*[role="notice"] { border-radius: 6px; padding: 8px; border: 1px solid {border}; background: {page}; color: {text}; }
*[role="notice"][tone="success"] { background: {successBackground}; color: {successText}; border-color: {successText}; }
*[role="notice"][tone="warning"] { background: {warningBackground}; color: {text}; border-color: {warningBorder}; }
*[role="notice"][tone="error"] { background: {red50}; color: {error}; border-color: {error}; }
*[role="badge"] { background: {muted}; color: white; border-radius: 4px; padding: 1px 8px; font-size: 12px; }
*[role="badge"][tone="success"] { background: {success}; }
*[role="badge"][tone="warning"] { background: {orange}; }
*[role="badge"][tone="info"] { background: {blue}; }
*[role="badge"][tone="error"], *[role="badge"][tone="hit"] { background: {accent}; }
*[role="badge"][tone="miss"] { background: {successDark}; }
*[role="badge"][tone="on"] { background: {amber}; }
*[role="avatar"] { background: white; color: {accent}; border-radius: 20px; font-weight: bold; font-size: 18px; }
*[role="avatar"][tone="warning"] { color: {amber}; }
*[role="avatar"][tone="success"] { color: {success}; }
*[role="avatar"][tone="off"] { color: {muted}; }
*[role="card"][tone="hit"] { border: 2px solid {accent}; }
*[role="card"][tone="miss"] { border: 2px solid {successDark}; }
*[role="card"][tone="on"] { border: 2px solid {amber}; }
*[role="caption"][tone="warning"] { color: {amber}; }
QFrame[role="aiCard"] { border-radius: 10px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 {aiTop}, stop:1 {aiBottom}); }
QFrame[role="aiCard"] QLabel { color: white; background: transparent; }
QFrame[role="aiCard"] QLabel[role="dialogTitle"] { color: white; font-size: 17px; }
QFrame[role="aiCard"] QLabel[role="caption"] { color: rgba(255,255,255,220); }
QFrame[role="aiCard"] QLabel[role="text"][tone="warning"] { color: {warningBorder}; }
QFrame[role="aiCard"] QLabel[role="text"][tone="success"] { color: #B9F6CA; font-weight: bold; }
QFrame[role="aiCard"] QPushButton { background: white; color: {aiTop}; border: none; border-radius: 6px;
  padding: 8px 16px; font-weight: bold; }
QFrame[role="aiCard"] QPushButton:disabled { background: rgba(255,255,255,180); }
*[role="placeholder"] { background: {page}; color: {muted}; border-radius: 3px; font-size: 11px; }
*[role="placeholder"][tone="error"] { background: {divider}; color: {error}; }
*[role="caption"][tone="info"] { color: {blue}; }
*[role="preview"] { background: {page}; border: 1px solid {border}; border-radius: 6px; padding: 10px; color: {text}; }
*[role="emptyBox"] { color: {muted}; background: white; border: 1px dashed {border}; border-radius: 8px; }
QPlainTextEdit[role="input"], QTextEdit[role="input"] { border: 1px solid {border}; border-radius: 6px;
  padding: 4px; background: white; }
QPlainTextEdit[role="input"]:focus, QTextEdit[role="input"]:focus { border: 1px solid {primary}; }
QListView[role="input"] { background: white; border: 1px solid {border}; border-radius: 6px; }
QListView[role="input"]::item { padding: 6px 8px; }
QTableView[role="table"] { background: white; border: 1px solid {border}; gridline-color: {border};
  alternate-background-color: {zebra}; }
QTableView[role="table"] QHeaderView::section { background: {page}; color: {text}; font-weight: bold;
  border: none; border-right: 1px solid {border}; border-bottom: 1px solid {border}; padding: 6px; }
QTableView[role="table"][tone="on"] QHeaderView::section { background: {selected}; color: {accent}; }
QTableView[role="plainTable"] { border: none; alternate-background-color: {zebra}; }
QTableView[role="plainTable"] QHeaderView::section { background: {page}; color: {text}; border: none; padding: 4px;
  font-weight: bold; }
QLabel[role="tab"] { color: {accent}; font-weight: bold; padding: 10px 4px 8px 4px; border-bottom: 2px solid {accent}; }
QTabBar[role="tabs"]::tab { padding: 6px 12px; color: {textSecondary}; border-bottom: 2px solid {border}; }
QTabBar[role="tabs"]::tab:selected { color: {accent}; font-weight: bold; border-bottom: 2px solid {accent}; }

QPushButton[role="primary"] { background: {accent}; color: white; border: none; border-radius: 6px; padding: 6px 16px; }
QPushButton[role="primary"]:disabled { background: {red100}; }
QPushButton[role="secondary"] { background: {divider}; color: {text}; border: none; border-radius: 6px; padding: 6px 16px; }
QPushButton[role="secondary"]:disabled { color: {muted}; }
QPushButton[role="secondary"][compact="true"] { padding: 5px 8px; }
QPushButton[role="danger"] { background: {error}; color: white; border: none; border-radius: 6px; padding: 6px 16px; }
QPushButton[role="danger"]:disabled { background: {red100}; }
QPushButton[role="outline"] { color: {accent}; background: transparent; border: 1px solid {accent};
  border-radius: 6px; padding: 4px 10px; }
QPushButton[role="outline"]:hover { background: {selected}; }
QPushButton[role="outline"]:disabled { color: {muted}; border-color: {border}; }
QPushButton[role="link"], QToolButton[role="link"] { color: {accent}; background: transparent; border: none; padding: 2px 6px; }
QPushButton[role="link"]:hover { background: {divider}; border-radius: 4px; }
QPushButton[role="link"][tone="error"] { color: {error}; }
QPushButton[role="link"][tone="info"] { color: {blue}; }
QPushButton[role="mini"] { background: white; color: {accent}; border: 1px solid {red100}; border-radius: 4px;
  padding: 1px 6px; min-width: 16px; }
QPushButton[role="mini"]:hover { background: {selected}; }
QPushButton[role="segment"] { background: white; color: {text}; border: 1px solid {accent}; padding: 5px 14px; }
QPushButton[role="segment"]:checked { background: {accent}; color: white; }
QPushButton[role="segment"][edge="first"] { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }
QPushButton[role="segment"][edge="last"] { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }
QPushButton[role="nav"] { background: transparent; border: none; border-left: 3px solid transparent; }
QPushButton[role="nav"][tone="on"] { background: white; border-left: 3px solid {accent}; }
*[role="choiceCard"] { background: white; border: 1px solid {border}; border-radius: 8px; }
QPushButton[role="choiceCard"]:hover { border-color: {muted}; }
*[role="choiceCard"][tone="on"] { background: {selected}; border: 1px solid {accent}; }
QPushButton[role="digit"] { background: {divider}; color: {text}; border: none; border-radius: 14px; }
QPushButton[role="digit"]:checked { background: {accent}; color: white; font-weight: bold; }
QToolButton[role="menuHeader"] { border: none; text-align: left; padding-left: 10px; font-weight: 600; color: {text};
  background: transparent; }
QPushButton[role="picker"] { background: white; border: 1px solid {muted}; border-radius: 6px; padding: 5px 8px;
  text-align: left; font-weight: bold; }
QPushButton[role="picker"]:hover { border-color: {accent}; }
QToolButton[role="barButton"] { border: 1px solid {border}; border-radius: 4px; padding: 3px 8px; background: white; }
QToolButton[role="barButton"]:hover { border-color: {accent}; }
QToolButton[role="action"] { color: black; background: white; border: 1px solid {textSecondary}; border-radius: 6px;
  padding: 5px 10px; }
QToolButton[role="action"]:hover { background: {page}; }
QToolButton[role="action"]:disabled { color: {muted}; border-color: {border}; }
QPushButton[role="outline"][tone="on"] { background: white; padding: 5px 16px; }
QPushButton[role="pill"] { background: {divider}; color: {text}; border: none; border-radius: 12px; padding: 4px 12px; }
QPushButton[role="pill"]:hover { background: {border}; }
QPushButton[role="pill"]:disabled { background: {page}; color: {muted}; }
QPushButton[role="pill"][tone="on"] { background: {accent}; color: white; font-weight: bold; }
QPushButton[role="pill"][tone="info"] { background: {blue}; color: white; font-weight: bold; }
QPushButton[busy="true"] { padding-left: 32px; }
)");
    // The static initialiser runs the substitution once, on the first call, and every later call
    // returns the same string. A colour changed after that first call therefore does not reach the
    // sheet.
    static const QString built = [] {
        // Each key is a placeholder name in the table, and several differ from their colour's
        // name: {page} is pageBackground, {selected} is selectedBackground and {aiTop} is
        // aiCardTop. A {name} with no entry here stays in the sheet as literal text, and an entry
        // the table never uses is ignored.
        const std::pair<const char*, QColor> colours[] = {
            {"page", pageBackground},       {"text", textPrimary},
            {"textSecondary", textSecondary}, {"surface", surface},
            {"divider", divider},           {"border", border},
            {"accent", accent},             {"primary", primary},
            {"red50", red50},               {"red100", red100},
            {"muted", muted},               {"error", error},
            {"selected", selectedBackground}, {"successBackground", successBackground},
            {"successText", successText},   {"warningBackground", warningBackground},
            {"warningBorder", warningBorder}, {"zebra", zebra},
            {"successDark", successDark},   {"orange", orange},
            {"success", success},           {"blue", blue},
            {"amber", amber},               {"aiTop", aiCardTop},
            {"aiBottom", aiCardBottom},
        };
        // Works on a copy so that the raw table stays unchanged.
        QString qss = table;
        for (const auto& [name, colour] : colours)
            qss.replace(QString(u'{' + QLatin1String(name) + u'}'), css(colour));
        return qss;
    }();
    return built;
}

void apply(QApplication& app) {
    // Fusion draws the same way on every platform and takes its colours from the palette, so the
    // palette below and the sheet's rules look alike on each system.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // font() with its default arguments becomes the font of every widget that does not set its
    // own.
    app.setFont(font());
    // Called only for its side effect: the icon font is registered and its family cached before
    // any icon is drawn.
    iconFontFamily();

    // The palette covers what the style draws without a sheet rule (window and base backgrounds,
    // text, selection, tool tips, placeholders, links), using the same colours as the table so
    // that unstyled widgets match styled ones.
    QPalette p = app.palette();
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::Base, surface);
    // Alternating rows of views that have no rule of their own use the page grey; tables with role
    // table or plainTable get the zebra colour from the sheet instead.
    p.setColor(QPalette::AlternateBase, pageBackground);
    p.setColor(QPalette::WindowText, textPrimary);
    p.setColor(QPalette::Text, textPrimary);
    p.setColor(QPalette::ButtonText, textPrimary);
    p.setColor(QPalette::Button, surface);
    // The selection colour of item views and text selections, with white text on top.
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, textPrimary);
    // Greys the placeholder text of empty line edits, the same muted colour the sheet uses for
    // hints.
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Link, blue);
    app.setPalette(p);
    // Installed after the palette, so wherever a sheet rule and a palette colour both apply, the
    // sheet's rule wins.
    app.setStyleSheet(styleSheet()); // the one style sheet of the program: widgets only name roles
}

} // namespace Theme
