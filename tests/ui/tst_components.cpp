/*
 * Checks the shared widget library and the theme in a live QApplication. initTestCase applies the
 * theme once, and every later slot depends on that palette, style sheet and font. Each slot builds
 * a widget, shows it and checks either its behaviour (signals, timers, child dialogs found by
 * object name) or its pixels. For pixels it grabs the widget and uses share() to measure how much
 * of the image lies near a theme colour. saveShot writes grabs to disk only when the shots
 * environment variable names a directory.
 */
#include "components/chip.h"
#include "components/icon_button.h"
#include "components/link_label.h"
#include "components/number_ball.h"
#include "components/section_frame.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "components/toggle_switch.h"
#include "components/tool_dialog.h"
#include "looks.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Fraction of pixels close to `c` (the painters antialias edges).
double share(const QImage& img, const QColor& c, int tolerance = 12) {
    // Counts pixels whose red, green and blue each lie within `tolerance` of the target.
    int hits = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // The alpha > 200 test leaves out translucent pixels, such as soft shadows and faint
            // antialiased fringes, even when their colour matches.
            if (qAbs(p.red() - c.red()) <= tolerance && qAbs(p.green() - c.green()) <= tolerance &&
                qAbs(p.blue() - c.blue()) <= tolerance && p.alpha() > 200)
                ++hits;
        }
    // Divides by every pixel of the image, transparent ones included, so a small shape in a large
    // pixmap gives a small share; for example, 500 hits in a 48×48 image (2304 pixels) gives about
    // 0.22.
    return double(hits) / (img.width() * img.height());
}

void saveShot(QWidget* w, const char* name) {
    // Writes nothing unless the variable is set and non-empty, so ordinary runs leave the disk
    // alone; otherwise the file is <dir>/<name>.png.
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + QStringLiteral("/") + QLatin1String(name) + QLatin1String(".png"));
}

} // namespace

class TestComponents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every slot below relies on this palette, style sheet and font being in place before it runs.
    void initTestCase() { Theme::apply(*qApp); }

    void paletteAndStyleFollowTheTable() {
        // The application palette's window colour must be the table's page background, so the
        // theme reached QApplication and not only the constants.
        QCOMPARE(qApp->palette().color(QPalette::Window), Theme::pageBackground);
        QCOMPARE(Theme::pageBackground.name(), QStringLiteral("#f5f5f5"));
        QCOMPARE(Theme::accent.name(), QStringLiteral("#d32f2f"));
        QVERIFY(Theme::styleSheet().contains(QStringLiteral("#d32f2f")));
        // Both families must appear in the application font's family list.
        QVERIFY(qApp->font().families().contains(QStringLiteral("Microsoft YaHei")));
        QVERIFY(qApp->font().families().contains(QStringLiteral("Noto Sans CJK SC")));
    }

    // A role alone gives a widget its look, and a new tone repaints a widget already shown.
    void rolesPaintFromTheStyleTable_data() {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QColor>("fill");
        // Each row gives a role, a tone (None for roles without tones) and the fill colour the
        // role must paint; role and tone travel as ints and are cast back in the test.
        QTest::newRow("card") << int(Theme::Role::Card) << int(Theme::Tone::None) << QColor(Qt::white);
        QTest::newRow("band") << int(Theme::Role::Band) << int(Theme::Tone::None) << Theme::divider;
        QTest::newRow("title bar") << int(Theme::Role::TitleBar) << int(Theme::Tone::None) << Theme::accent;
        QTest::newRow("notice success") << int(Theme::Role::Notice) << int(Theme::Tone::Success) << Theme::successBackground;
        QTest::newRow("notice warning") << int(Theme::Role::Notice) << int(Theme::Tone::Warning) << Theme::warningBackground;
        QTest::newRow("notice error") << int(Theme::Role::Notice) << int(Theme::Tone::Error) << Theme::red50;
    }

    void rolesPaintFromTheStyleTable() {
        QFETCH(int, role);
        QFETCH(int, tone);
        QFETCH(QColor, fill);
        QWidget host;
        host.resize(200, 80);
        auto* box = new QLabel(&host); // no text over the sampled pixel
        box->setGeometry(10, 10, 180, 60);
        // Only the role is set, with no direct style sheet on the label, so the fill can come only
        // from the theme's style table.
        Theme::setRole(box, Theme::Role(role), Theme::Tone(tone));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Sampled right after exposure, so the role took effect on first show.
        QCOMPARE(fillOf(box), fill);
        QCOMPARE(Theme::role(box), Theme::Role(role));
        // Only Notice rows switch tone after showing, which checks that a widget already on screen
        // repaints to the Error fill.
        if (Theme::Role(role) == Theme::Role::Notice) {
            Theme::setTone(box, Theme::Tone::Error);
            QCOMPARE(fillOf(box), Theme::red50);
        }
    }

    // The shared frame: help only when there is help, a notice strip, and a destructive action
    // that runs only after a yes, with 取消 as the default.
    void toolDialogFrame() {
        QWidget window;
        window.resize(900, 700);
        window.show();
        // Requests a width of 600 and a height of 0; the checks below show that the width is kept
        // and the height follows the content.
        auto* d = new ToolDialog(QStringLiteral("工具"), QStringLiteral("build"), &window, QSize(600, 0));
        // Closing through dialogClose must then destroy the dialog, which the final check relies
        // on.
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->content()->addWidget(new QLabel(QStringLiteral("内容"), d));
        d->open();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        auto* help = d->findChild<QToolButton*>(QStringLiteral("dialogHelp"));
        // No help text has been set yet, so the help button must be hidden.
        QVERIFY(help && !help->isVisible());
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("工具"));
        QCOMPARE(d->width(), 600);
        // Must be shorter than the 700-pixel window less the margin above and below, so the dialog
        // was not stretched to fill the window.
        QVERIFY(d->height() < 700 - 2 * ToolDialog::kMargin); // as tall as its content

        d->setHelp(QStringLiteral("说明"), QStringLiteral("第一行\n第二行"));
        QVERIFY(help->isVisible());
        help->click();
        QDialog* box = nullptr;
        // QTRY because the help box may appear after the click returns; the assignment inside the
        // condition keeps the pointer for the checks below.
        QTRY_VERIFY((box = d->findChild<QDialog*>(QStringLiteral("dialogHelpBox"))) && box->isVisible());
        QCOMPARE(box->findChild<QPlainTextEdit*>(QStringLiteral("dialogHelpText"))->toPlainText(),
                 QStringLiteral("第一行\n第二行"));
        box->findChild<QPushButton*>(QStringLiteral("dialogHelpOk"))->click();
        // The help box must no longer be a child once OK is pressed, so it is deleted and not only
        // hidden.
        QTRY_VERIFY(!d->findChild<QDialog*>(QStringLiteral("dialogHelpBox")));

        d->showNotice(QStringLiteral("已保存"), Theme::Tone::Success);
        auto* notice = d->findChild<QLabel*>(QStringLiteral("dialogNotice"));
        QVERIFY(notice->isVisible());
        QCOMPARE(d->notice(), QStringLiteral("已保存"));
        QCOMPARE(Theme::tone(notice), Theme::Tone::Success);
        d->clearNotice();
        QVERIFY(d->notice().isEmpty());

        int destroyed = 0;
        // Answers No first and then Yes; only the Yes run may call the callback, so `destroyed`
        // must end at 1.
        for (const char* answer : {"dialogConfirmNo", "dialogConfirmYes"}) {
            d->confirmDestructive(QStringLiteral("删除"), QStringLiteral("确定删除？"), QStringLiteral("删除"),
                                  [&destroyed] { ++destroyed; });
            QMessageBox* confirm = nullptr;
            QTRY_VERIFY((confirm = d->findChild<QMessageBox*>(QStringLiteral("dialogConfirm"))) && confirm->isVisible());
            // No is the default button, so pressing Enter on the prompt never runs the destructive
            // action.
            QCOMPARE(confirm->defaultButton()->objectName(), QStringLiteral("dialogConfirmNo"));
            confirm->findChild<QPushButton*>(QLatin1String(answer))->click();
            // Waits for each prompt to be gone so the next iteration's findChild finds the new
            // prompt and not the old one.
            QTRY_VERIFY(!d->findChild<QMessageBox*>(QStringLiteral("dialogConfirm")));
        }
        QCOMPARE(destroyed, 1);
        d->findChild<QToolButton*>(QStringLiteral("dialogClose"))->click();
        // The dialog must have been destroyed, not just hidden, because WA_DeleteOnClose was set.
        QTRY_VERIFY(!window.findChild<ToolDialog*>());
    }

    void iconFontDrawsGlyphsNotText() {
        // A ligature draws one compact glyph; if the font failed to load the word "settings" would be drawn.
        QCOMPARE(Theme::iconFontFamily(), QStringLiteral("Material Icons"));
        // Renders the icon named settings in black at 48 pixels.
        const QImage img = Icon::pixmap(QStringLiteral("settings"), Qt::black, 48).toImage();
        // The wide tolerance of 60 also counts the dark grey antialiased pixels at the glyph's
        // edges.
        const double ink = share(img, Qt::black, 60);
        // Between 15% and 80% ink: much less would mean too little was drawn, and much more a
        // nearly solid block.
        QVERIFY2(ink > 0.15 && ink < 0.8, qPrintable(QString::number(ink)));
        const QImage other = Icon::pixmap(QStringLiteral("lock"), Qt::black, 48).toImage();
        // Two icon names must give different images, so the name is not ignored.
        QVERIFY(img != other);
    }

    void snackbarShowsReplacesAndExpires() {
        QWidget window;
        window.resize(800, 600);
        auto* inner = new QLabel(&window);
        window.show();
        // Shown on an inner label but parented to the top-level window, so the snackbar attaches
        // to the window of the widget it is given.
        Snackbar* first = Snackbar::show(inner, QStringLiteral("登录成功"), 300, Theme::success);
        QCOMPARE(first->parentWidget(), &window);
        QCOMPARE(first->text(), QStringLiteral("登录成功"));
        QVERIFY(first->geometry().bottom() < window.height());
        // Its top lies below half the window height and its bottom inside the window, so it sits
        // at the window's bottom.
        QVERIFY(first->geometry().top() > window.height() / 2); // at the bottom
        QVERIFY(share(first->grab().toImage(), Theme::success) > 0.3);
        saveShot(&window, "snackbar");

        // The QPointer becomes null when the first snackbar is deleted, which is how the
        // replacement is detected.
        QPointer<Snackbar> old(first);
        Snackbar* second = Snackbar::show(&window, QStringLiteral("提交失败: 网络错误"), 300, Theme::error);
        // A second snackbar on the same window becomes the current one, and the first is deleted
        // in turn.
        QCOMPARE(Snackbar::current(&window), second);
        QTRY_VERIFY(old.isNull());
        QPointer<Snackbar> s(second);
        // The 300 ms duration is well inside the 2000 ms wait, which leaves room for showing and
        // hiding.
        QTRY_VERIFY_WITH_TIMEOUT(s.isNull(), 2000);
        // Once the snackbar expires, the window has no current snackbar.
        QCOMPARE(Snackbar::current(&window), nullptr);
    }

    void toggleSwitchTogglesOnClick() {
        ToggleSwitch sw;
        sw.resize(sw.sizeHint());
        sw.show();
        QSignalSpy toggled(&sw, &QAbstractButton::toggled);
        // One click checks the switch and emits toggled exactly once.
        QTest::mouseClick(&sw, Qt::LeftButton);
        QVERIFY(sw.isChecked());
        QCOMPARE(toggled.count(), 1);
        // QTRY because the knob animates towards 1.0 and does not jump there.
        QTRY_COMPARE(sw.knobPosition(), 1.0);
        QVERIFY(share(sw.grab().toImage(), Theme::accent) > 0.1); // red knob when on
        sw.setChecked(false);
        QTRY_COMPARE(sw.knobPosition(), 0.0);
        // When off, under 1% of the switch may be accent-coloured.
        QVERIFY(share(sw.grab().toImage(), Theme::accent) < 0.01);
    }

    void chipsSelectAndRadio() {
        QWidget box;
        auto* lay = new QHBoxLayout(&box);
        ChipGroup group;
        Chip* a = new Chip(QStringLiteral("二星直选"));
        Chip* b = new Chip(QStringLiteral("三星直选"));
        lay->addWidget(a);
        lay->addWidget(b);
        // Ids 0 and 1 are what checkedId() reports.
        group.addChip(a, 0);
        group.addChip(b, 1);
        box.show();
        QSignalSpy sel(&group, &ChipGroup::idSelected);
        QTest::mouseClick(a, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
        // Clicking the chip that is already selected leaves it selected, as a radio button does.
        QTest::mouseClick(b, Qt::LeftButton); // radio: stays selected
        QCOMPARE(group.checkedId(), 1);
        QVERIFY(!a->isChecked());
        // Three clicks give three signals, so idSelected fires even when the selected chip is
        // clicked again.
        QCOMPARE(sel.count(), 3);
        // The selected chip is mostly accent and the unselected one mostly divider colour.
        QVERIFY(share(b->grab().toImage(), Theme::accent) > 0.4);
        QVERIFY(share(a->grab().toImage(), Theme::divider) > 0.4);
        // Both chips have the same size hint even though one is checked.
        QCOMPARE(a->sizeHint(), b->sizeHint()); // checking never changes the size
        saveShot(&box, "chips");
    }

    void spinnerRunsOnlyWhileVisible() {
        // The spinner is created hidden with size 32; its running state must follow show and hide.
        Spinner s(32);
        QVERIFY(!s.isSpinning());
        s.show();
        QVERIFY(s.isSpinning());
        s.hide();
        QVERIFY(!s.isSpinning());
        // The size hint is the given size in both directions.
        QCOMPARE(s.sizeHint(), QSize(32, 32));
    }

    void numberBallHasColourAndSoftShadow() {
        NumberBall ball(QStringLiteral("7"), Theme::blue, 32);
        // A 32-pixel disc gives a 40×40 widget, which leaves 8 pixels across for the shadow.
        QCOMPARE(ball.size(), QSize(40, 40));
        const QImage img = ball.grab().toImage();
        // A point on the left of the disc at mid-height must be exactly the given colour.
        QCOMPARE(img.pixelColor(8, 20), Theme::blue); // the disc
        const QColor edge = img.pixelColor(20, 38);  // shadow below the disc: tinted, translucent
        // The shadow pixel under the disc carries the blue tint: its blue is greater than its red.
        QVERIFY(edge.blue() > edge.red());
        ball.setText(QStringLiteral("3"));
        QCOMPARE(ball.text(), QStringLiteral("3"));
    }

    void sectionFrameTitleAndContent() {
        SectionFrame f(QStringLiteral("倍投方案"));
        f.contentLayout()->addWidget(new QLabel(QStringLiteral("内容")));
        f.resize(300, 140);
        f.show();
        QCOMPARE(f.title(), QStringLiteral("倍投方案"));
        QVERIFY(f.titleStrip()->geometry().top() <= 2);
        const QImage strip = f.titleStrip()->grab().toImage();
        QVERIFY(share(strip, Theme::selectedBackground) > 0.5);
        saveShot(&f, "section");
    }

    void iconButtonIsNamedForScreenReaders() {
        // The second argument becomes both the tooltip and the accessible name.
        IconButton b(QStringLiteral("logout"), QStringLiteral("退出登录"), Theme::accent);
        QCOMPARE(b.toolTip(), QStringLiteral("退出登录"));
        QCOMPARE(b.accessibleName(), QStringLiteral("退出登录"));
        QVERIFY(!b.icon().isNull());
    }

    void linkLabelClicksWithHandCursor() {
        LinkLabel l(QStringLiteral("官网: example.com"));
        l.show();
        QSignalSpy clicked(&l, &LinkLabel::clicked);
        QCOMPARE(l.cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(l.font().underline());
        // A mouse click and the Return key each emit clicked once, so the count is 2.
        QTest::mouseClick(&l, Qt::LeftButton);
        QTest::keyClick(&l, Qt::Key_Return);
        QCOMPARE(clicked.count(), 2);
    }
};

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
