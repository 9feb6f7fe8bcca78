#include "theme/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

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
    return QStringLiteral(R"(
QWidget#page { background: %1; }
QToolTip { color: %2; background: %3; border: 1px solid %4; }
QPushButton[role="primary"] { background: %5; color: white; border: none; border-radius: 6px; padding: 6px 16px; }
QPushButton[role="primary"]:disabled { background: %6; }
QPushButton[role="secondary"] { background: %4; color: %2; border: none; border-radius: 6px; padding: 6px 16px; }
QLineEdit { border: 1px solid %7; border-radius: 6px; padding: 6px; background: white; }
QLineEdit:focus { border: 1px solid %5; }
QScrollArea { border: none; }
QLabel[role="note"] { color: %8; font-size: 12px; }
QLabel[role="note"][tone="error"] { color: %9; }
)")
        .arg(css(pageBackground), css(textPrimary), css(surface), css(divider), css(accent), css(red100),
             css(border), css(textSecondary), css(error));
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
