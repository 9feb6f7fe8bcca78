#include "theme/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include <utility>

namespace Theme {

namespace {

QString css(const QColor& c) { return c.name(QColor::HexRgb); }

QString& iconFamilyStorage() {
    static QString family;
    return family;
}

} // namespace

QString fontFamily() { return QStringLiteral("Microsoft YaHei"); }

QFont font(int pointSize, int weight) {
    QFont f;
    // YaHei on Windows; Noto Sans CJK SC (fonts-noto-cjk) everywhere else.
    f.setFamilies({fontFamily(), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
    f.setPointSize(pointSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QString iconFontFamily() {
    QString& family = iconFamilyStorage();
    if (family.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList fams = QFontDatabase::applicationFontFamilies(id);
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
QScrollArea { border: none; }

*[role="muted"] { color: {muted}; }
*[role="secondaryText"] { color: {textSecondary}; }
*[role="caption"] { color: {textSecondary}; font-size: 12px; }
*[role="caption"][tone="error"], *[role="errorText"] { color: {error}; }
*[role="caption"][tone="success"] { color: {successText}; }
*[role="strong"] { font-weight: bold; }
*[role="accentText"] { color: {accent}; font-weight: bold; }
*[role="heading"] { color: {text}; font-size: 15px; font-weight: bold; }
*[role="dialogTitle"] { color: {text}; font-size: 16px; font-weight: bold; }

*[role="surface"] { background: white; }
*[role="card"] { background: white; border: 1px solid {border}; border-radius: 8px; }
*[role="band"] { background: {divider}; }
*[role="band"][tone="warning"] { background: {warningBackground}; }
*[role="rule"] { background: {divider}; border: none; }
*[role="titleBar"] { background: {accent}; }
*[role="titleBar"] QLabel { color: white; background: transparent; }
*[role="titleBar"] QLabel[role="dialogTitle"] { color: white; font-size: 16px; font-weight: bold; }
*[role="titleBar"] QToolButton[role="outline"] { color: white; border: 1px solid rgba(255,255,255,140);
  border-radius: 6px; padding: 3px 10px; background: transparent; }
*[role="titleBar"] QToolButton[role="outline"]:hover { background: rgba(255,255,255,40); }
*[role="notice"] { border-radius: 6px; padding: 8px; border: 1px solid {border}; background: {page}; color: {text}; }
*[role="notice"][tone="success"] { background: {successBackground}; color: {successText}; border-color: {successText}; }
*[role="notice"][tone="warning"] { background: {warningBackground}; color: {text}; border-color: {warningBorder}; }
*[role="notice"][tone="error"] { background: {red50}; color: {error}; border-color: {error}; }
QPlainTextEdit[role="input"], QTextEdit[role="input"] { border: 1px solid {border}; border-radius: 6px;
  padding: 4px; background: white; }
QPlainTextEdit[role="input"]:focus, QTextEdit[role="input"]:focus { border: 1px solid {primary}; }
QTableView[role="table"] { background: white; border: 1px solid {border}; gridline-color: {border};
  alternate-background-color: {zebra}; }
QTableView[role="table"] QHeaderView::section { background: {page}; color: {text}; font-weight: bold;
  border: none; border-right: 1px solid {border}; border-bottom: 1px solid {border}; padding: 6px; }
QTableView[role="table"][tone="on"] QHeaderView::section { background: {selected}; }
QTabBar[role="tabs"]::tab { padding: 6px 12px; color: {textSecondary}; border-bottom: 2px solid {border}; }
QTabBar[role="tabs"]::tab:selected { color: {accent}; font-weight: bold; border-bottom: 2px solid {accent}; }

QPushButton[role="primary"] { background: {accent}; color: white; border: none; border-radius: 6px; padding: 6px 16px; }
QPushButton[role="primary"]:disabled { background: {red100}; }
QPushButton[role="secondary"] { background: {divider}; color: {text}; border: none; border-radius: 6px; padding: 6px 16px; }
QPushButton[role="secondary"]:disabled { color: {muted}; }
QPushButton[role="danger"] { background: {error}; color: white; border: none; border-radius: 6px; padding: 6px 16px; }
QPushButton[role="danger"]:disabled { background: {red100}; }
QPushButton[role="outline"] { color: {accent}; background: transparent; border: 1px solid {accent};
  border-radius: 6px; padding: 4px 10px; }
QPushButton[role="outline"]:hover { background: {selected}; }
QPushButton[role="outline"]:disabled { color: {muted}; border-color: {border}; }
QPushButton[role="link"], QToolButton[role="link"] { color: {accent}; background: transparent; border: none; padding: 2px 6px; }
QPushButton[role="link"][tone="error"] { color: {error}; }
QPushButton[role="mini"] { background: white; color: {accent}; border: 1px solid {red100}; border-radius: 4px;
  padding: 1px 6px; min-width: 16px; }
QPushButton[role="mini"]:hover { background: {selected}; }
QPushButton[role="pill"] { background: {divider}; color: {text}; border: none; border-radius: 12px; padding: 4px 12px; }
QPushButton[role="pill"][tone="on"] { background: {accent}; color: white; }
)");
    static const QString built = [] {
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
        };
        QString qss = table;
        for (const auto& [name, colour] : colours)
            qss.replace(QString(u'{' + QLatin1String(name) + u'}'), css(colour));
        return qss;
    }();
    return built;
}

void apply(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setFont(font());
    iconFontFamily();

    QPalette p = app.palette();
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, pageBackground);
    p.setColor(QPalette::WindowText, textPrimary);
    p.setColor(QPalette::Text, textPrimary);
    p.setColor(QPalette::ButtonText, textPrimary);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, textPrimary);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Link, blue);
    app.setPalette(p);
    app.setStyleSheet(styleSheet());
}

} // namespace Theme
