/*
 * Drives the number-filter tool dialogs on a logged-in main screen built like the program's own.
 * Fixture logs in, shows the window and opens a dialog through the tools menu entry, and helpers
 * find children by object name, warning when one is missing. The tests cover the generate, group,
 * inverse, copy and reset cycle with exact counts for each star size, and layout breakpoints by
 * window width. They also run the five-star walk off the UI thread using SlowWalk, drop a running
 * walk on reset, and save, load, rename and delete presets kept in preferences.
 */
#include "app/app_context.h"
#include "app/features.h"
#include "components/section_frame.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "filters/filter_dialog.h"
#include "filters/filter_preset_dialog.h"
#include "filters/filter_result_view.h"
#include "filters/number_filter.h"
#include "home/home_page.h"
#include "main_screen_fixture.h"
#include "platform/clipboard.h"
#include "theme/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// The menu section under which every filter tool item is opened.
const QString kTools = u"工具"_s;

// A logged-in main screen built the way the program builds it, tool routes included.
struct Fixture : MainScreenFixture {
    // Defaults to 1280×860, wide enough for the wide margin used in toolItemOpensWorkingDialog.
    explicit Fixture(int width = 1280, int height = 860) : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\"}"_s) {
        server.routeEmptyBackend();
        start();
        show(width, height);
    }

    FilterDialog* open(const QString& item) {
        home->onMenuSelected(kTools, item);
        FilterDialog* d = nullptr;
        // Waits, with QTest's default timeout, for a visible FilterDialog; on timeout it returns
        // nullptr so the caller's QVERIFY fails cleanly.
        if (!QTest::qWaitFor([&] { return (d = window.findChild<FilterDialog*>()) && d->isVisible(); }))
            return nullptr;
        return d;
    }
};

template <typename T> T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    // Logs the expected name, so a failure shows which child was not found.
    if (!c)
        qWarning() << "missing" << name;
    return c;
}

QString countOf(FilterDialog* d) {
    return child<QLabel>(d, u"resultCount"_s)->text();
}

void press(FilterDialog* d, const QString& button) {
    QPushButton* b = child<QPushButton>(d, button);
    QVERIFY2(b && b->isEnabled(), qPrintable(button));
    b->click();
    // Returns only once any generation has finished, so the checks that follow see the final
    // count.
    QTRY_VERIFY(!d->state().isGenerating());
}

// Clicks the label of an option, not its box: the label toggles it as well.
void clickLabel(FilterDialog* d, const QString& name) {
    QCheckBox* box = child<QCheckBox>(d, name);
    QVERIFY2(box, qPrintable(name));
    // Clicks 3 pixels before the end of the text, away from the indicator, so the label and not
    // the box does the toggling.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->sizeHint().width() - 3, box->height() / 2));
}

// Matches the whole title and returns the first frame with that title.
QWidget* section(FilterDialog* d, const QString& title) {
    for (SectionFrame* f : d->findChildren<SectionFrame*>())
        if (f->title() == title)
            return f;
    return nullptr;
}

void shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("ORVANE_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + u"/"_s + name + u".png"_s);
}

// A walk slow enough to watch; counts the walks running at once and where they run.
struct SlowWalk {
    // Walks in progress right now; incremented on entry and decremented once the result is built.
    std::atomic<int> running{0};
    // The highest value of `running` seen, which shows whether two walks ever overlapped.
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    // Set if any walk ran on the application thread.
    std::atomic<bool> onUiThread{false};
    int ms = 300;

    // The returned walker captures `this`, so the SlowWalk must stay alive while the dialog can
    // still run it.
    FilterDialog::Walker walker() {
        return [this](const FilterCriteria& c) {
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            ++started;
            if (QThread::currentThread() == qApp->thread())
                onUiThread = true;
            // The 300 ms pause keeps the walk running long enough for the test to press buttons
            // and watch the spinner meanwhile.
            QThread::msleep(ulong(ms));
            // The real filter produces the result, so counts match those of an unslowed walk.
            FilterResult r = NumberFilter::generate(c);
            --running;
            ++finished;
            return r;
        };
    }
};

} // namespace

class TestFilterDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    void toolItemOpensWorkingDialog_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        // Each first count is 10^n − 9^n for n digits, the numbers holding at least one 7 (two
        // digits: 100 − 81 = 19). Each second count is the first less 10^(n−1), the numbers with 7
        // in position 0 (271 − 100 = 171).
        QTest::addColumn<QList<int>>("counts"); // 胆码 7, 十/百/千/万 7 killed, 杀两码 77 (-1: none)
        QTest::addColumn<int>("group");
        QTest::newRow("二星") << u"时时彩二星缩水"_s << u"ErxingSuoshuiDialog"_s << u"二星缩水工具"_s
                              << QList<int>{19, 9, -1} << 9;
        QTest::newRow("三星") << u"时时彩三星缩水"_s << u"SanxingSuoshuiDialog"_s << u"三星缩水工具"_s
                              << QList<int>{271, 171, 162} << 45;
        QTest::newRow("四星") << u"时时彩四星缩水"_s << u"SixingSuoshuiDialog"_s << u"四星缩水工具"_s
                              << QList<int>{3439, 2439, 2187} << 165;
        QTest::newRow("五星") << u"时时彩五星缩水"_s << u"WuxingSuoshuiDialog"_s << u"五星缩水工具"_s
                              << QList<int>{40951, 30951, 26244} << 495;
    }
    void toolItemOpensWorkingDialog() {
        QFETCH(QString, item);
        QFETCH(QString, className);
        QFETCH(QString, title);
        QFETCH(QList<int>, counts);
        QFETCH(int, group);
        Fixture f;
        FilterDialog* d = f.open(item);
        QVERIFY(d);
        QCOMPARE(QString::fromLatin1(d->metaObject()->className()), className);
        QCOMPARE(child<QLabel>(d, u"dialogTitle"_s)->text(), title);
        // At 1280 pixels the dialog fills the window less kMargin on each side.
        const int m = ToolDialog::kMargin; // the window is wider than ToolDialog::kNarrowBelow
        QCOMPARE(d->geometry(), f.window.geometry().adjusted(m, m, -m, -m));
        // Only the five-star dialog walks off the UI thread.
        QCOMPARE(d->walksOffThread(), d->size() == 5);

        // Nothing yet: the hint, a count of 0 and nothing to copy.
        QCOMPARE(countOf(d), u"0 注"_s);
        QLabel* hint = child<QLabel>(d, u"resultHint"_s);
        QVERIFY(hint->isVisible());
        QVERIFY(hint->text().startsWith(u"点击「生成号码」按钮生成结果"_s));
        QVERIFY(!child<QPushButton>(d, u"copyButton"_s)->isEnabled());

        // Clears every 胆码 option first; option 0 is checked by default, as the reset check shows.
        child<QPushButton>(d, u"clearAll:danma"_s)->click();
        QVERIFY(!child<QCheckBox>(d, u"option:danma:0"_s)->isChecked());
        clickLabel(d, u"option:danma:7"_s);
        QVERIFY(child<QCheckBox>(d, u"option:danma:7"_s)->isChecked());
        // Criteria changes never regenerate by themselves.
        QCOMPARE(countOf(d), u"0 注"_s);
        press(d, u"generateButton"_s);
        QCOMPARE(countOf(d), QString::number(counts[0]) + u" 注"_s);
        QVERIFY(child<FilterResultView>(d, u"resultView"_s)->isVisible());

        clickLabel(d, u"option:killPosition0:7"_s);
        press(d, u"generateButton"_s);
        QCOMPARE(countOf(d), QString::number(counts[1]) + u" 注"_s);
        // A third count of −1 marks a size with no 杀两码 field, so that step is skipped.
        if (counts[2] >= 0) {
            QLineEdit* kill = child<QLineEdit>(d, u"code:杀两码"_s);
            QCOMPARE(kill->accessibleName(), u"杀两码"_s);
            QVERIFY(!kill->placeholderText().isEmpty());
            QTest::keyClicks(kill, u"77"_s);
            press(d, u"generateButton"_s);
            QCOMPARE(countOf(d), QString::number(counts[2]) + u" 注"_s);
        }

        press(d, u"groupButton"_s);
        QCOMPARE(countOf(d), QString::number(group) + u" 注 (组选)"_s);
        // If the space holds S numbers and group mode shows G, the inverse shows S − G.
        const int space = FilterCatalog::spaceSize(d->size());
        press(d, u"inverseButton"_s);
        QCOMPARE(countOf(d), QString::number(space - group) + u" 注"_s);

        // Clears the clipboard so the text checked below can only have come from this copy.
        Clipboard::setText(QString());
        child<QPushButton>(d, u"copyButton"_s)->click();
        const QString copied = Clipboard::text();
        // The copy is one space-separated list of S − G numbers.
        QCOMPARE(copied.split(u' ').size(), space - group);
        QCOMPARE(copied, d->state().results().joined());
        QVERIFY(Snackbar::current(d));
        QCOMPARE(Snackbar::current(d)->text(),
                 u"已复制 "_s + QString::number(space - group) + u" 注（直选）"_s);
        // Selecting the whole box by hand copies the same list, not its screen lines.
        Clipboard::setText(QString());
        // A manual select-all and copy in the result view gives the same text as the copy button.
        auto* view = child<FilterResultView>(d, u"resultView"_s);
        view->selectAll();
        view->copy();
        QCOMPARE(Clipboard::text(), copied);

        // Reset returns every criterion to its default: 胆码 0 checked again, the kill box off and
        // the code field empty.
        press(d, u"resetButton"_s);
        QCOMPARE(countOf(d), u"0 注"_s);
        QVERIFY(hint->isVisible());
        QVERIFY(child<QCheckBox>(d, u"option:danma:0"_s)->isChecked());
        QVERIFY(!child<QCheckBox>(d, u"option:killPosition0:7"_s)->isChecked());
        if (counts[2] >= 0)
            QVERIFY(child<QLineEdit>(d, u"code:杀两码"_s)->text().isEmpty());
        QVERIFY(!child<QPushButton>(d, u"copyButton"_s)->isEnabled());

        child<QAbstractButton>(d, u"dialogClose"_s)->click();
        // The dialog must be destroyed after closing, not merely hidden.
        QTRY_VERIFY(!f.window.findChild<FilterDialog*>());
    }

    void layoutFollowsWindowWidth_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("twoColumns");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QSize>("box"); // width 0: the body's width
        // The body is the window less 2 × 16 inset and 2 × 1 border: the thresholds sit at 934/935,
        // 734/735 and 1134/1135 window pixels.
        const QString two = u"时时彩二星缩水"_s, three = u"时时彩三星缩水"_s, four = u"时时彩四星缩水"_s,
                      five = u"时时彩五星缩水"_s;
        // When the result box sits below the sections it is as wide as the body; two-star uses 240
        // in height, the other sizes 280.
        const QSize below(0, 280);
        QTest::newRow("二星 599") << two << 599 << false << false << QSize(0, 240);
        QTest::newRow("二星 934") << two << 934 << false << false << QSize(0, 240);
        QTest::newRow("二星 935") << two << 935 << true << true << QSize(200, 500);
        QTest::newRow("二星 1023") << two << 1023 << true << true << QSize(200, 500);
        QTest::newRow("二星 1280") << two << 1280 << true << true << QSize(200, 500);
        QTest::newRow("三星 599") << three << 599 << false << false << below;
        QTest::newRow("三星 734") << three << 734 << false << false << below;
        QTest::newRow("三星 735") << three << 735 << false << true << QSize(180, 600);
        QTest::newRow("三星 1023") << three << 1023 << false << true << QSize(180, 600);
        QTest::newRow("三星 1135") << three << 1135 << true << true << QSize(200, 600);
        QTest::newRow("三星 1280") << three << 1280 << true << true << QSize(200, 600);
        QTest::newRow("四星 599") << four << 599 << false << false << below;
        QTest::newRow("四星 1023") << four << 1023 << false << false << below;
        QTest::newRow("四星 1134") << four << 1134 << false << false << below;
        QTest::newRow("四星 1135") << four << 1135 << true << true << QSize(200, 600);
        QTest::newRow("四星 1280") << four << 1280 << true << true << QSize(200, 600);
        QTest::newRow("五星 599") << five << 599 << false << false << below;
        QTest::newRow("五星 1023") << five << 1023 << false << false << below;
        QTest::newRow("五星 1134") << five << 1134 << false << false << below;
        QTest::newRow("五星 1280") << five << 1280 << true << true << QSize(200, 700);
    }
    void layoutFollowsWindowWidth() {
        QFETCH(QString, item);
        QFETCH(int, window);
        QFETCH(bool, twoColumns);
        QFETCH(bool, beside);
        QFETCH(QSize, box);
        // Opens at 1280 and then resizes, so the test covers the layout reacting to a resize and
        // not only its first build.
        Fixture f(1280);
        FilterDialog* d = f.open(item);
        QVERIFY(d);
        // The dialog follows its window.
        f.window.resize(window, 800);
        // Below kNarrowBelow the dialog uses the narrow inset; for example, a 599 window gives a
        // width of 599 − 2 × kNarrowMargin.
        const int inset = window < ToolDialog::kNarrowBelow ? ToolDialog::kNarrowMargin : ToolDialog::kMargin;
        QTRY_COMPARE(d->width(), window - 2 * inset);
        // A short wait lets the layouts settle after the resize before anything is measured.
        QTest::qWait(20);

        QWidget* result = section(d, u"号码生成区"_s);
        QWidget* types = section(d, u"类型选择"_s);
        QWidget* bms = nullptr;
        // Found by title prefix because the rest of that title varies.
        for (SectionFrame* s : d->findChildren<SectionFrame*>())
            if (s->title().startsWith(u"大中小排除"_s))
                bms = s;
        QVERIFY(result && types && bms);
        const QPoint t = types->mapTo(d, QPoint());
        const QPoint b = bms->mapTo(d, QPoint());
        const QPoint r = result->mapTo(d, QPoint());
        // Two columns means the 大中小排除 section starts to the right of the right edge of 类型选择.
        QCOMPARE(b.x() > t.x() + types->width() - 1, twoColumns);
        QCOMPARE(r.x() > t.x() + types->width() - 1, beside);
        QCOMPARE(result->height(), box.height());
        // When beside, the result box has the fixed width from the table; otherwise it matches the
        // width of the sections.
        if (beside)
            QCOMPARE(result->width(), box.width());
        else
            QCOMPARE(result->width(), types->width());
        // The sections use the width they are given, nothing sticks out at the right.
        QVERIFY(types->mapTo(d, QPoint(types->width(), 0)).x() <= d->width());
        QVERIFY(result->mapTo(d, QPoint(result->width(), 0)).x() <= d->width());
        press(d, u"generateButton"_s);
        // The longest count of the size ("100000 注") shows whole, even in the narrow box.
        QLabel* count = child<QLabel>(d, u"resultCount"_s);
        // QTRY because the label may be resized after its text changes.
        QTRY_VERIFY2(count->width() >= count->sizeHint().width(), qPrintable(count->text()));
        const QString name = u"filters-"_s + QString::number(d->size()) + u"-"_s + QString::number(window);
        shot(d, name);
        QScrollBar* bar = child<QScrollArea>(d, u"filterBody"_s)->verticalScrollBar();
        // Scrolls the body to the bottom so the second shot shows the end of the sections.
        bar->setValue(bar->maximum());
        shot(d, name + u"-end"_s);
    }

    void fiveStarWalkRunsOffTheUiThread() {
        Fixture f;
        FilterDialog* d = f.open(u"时时彩五星缩水"_s);
        QVERIFY(d);
        SlowWalk slow;
        // Swaps in the slow walker before anything is generated.
        d->setWalker(slow.walker());
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        // A 10 ms timer counts event loop turns while the walk runs.
        ticker.start(10);

        child<QPushButton>(d, u"generateButton"_s)->click();
        // Generation is already in progress when click() returns, so the walk does not block the
        // click.
        QVERIFY(d->state().isGenerating());
        QVERIFY(child<Spinner>(d, u"spinner"_s)->isVisible());
        QCOMPARE(child<QLabel>(d, u"resultStatus"_s)->text(), u"正在生成..."_s);
        shot(d, u"filters-5-waiting"_s);
        for (const QString& b : {u"generateButton"_s, u"inverseButton"_s, u"groupButton"_s})
            QVERIFY2(!child<QPushButton>(d, b)->isEnabled(), qPrintable(b));
        // Reset stays enabled during a walk, which resetDuringFiveStarWalk relies on.
        QVERIFY(child<QPushButton>(d, u"resetButton"_s)->isEnabled());
        // A second press while the walk runs starts nothing.
        d->generate();
        d->convertToHunxuan();

        QTRY_VERIFY(slow.started == 1);
        const int ticksAtStart = ticks;
        QTRY_VERIFY_WITH_TIMEOUT(!d->state().isGenerating(), 5000);
        // The event loop kept running through the walk: a 300 ms walk leaves room for many 10 ms ticks.
        QVERIFY2(ticks - ticksAtStart >= 10, qPrintable(QString::number(ticks - ticksAtStart)));
        QVERIFY(!slow.onUiThread);
        QCOMPARE(slow.started.load(), 1);
        QCOMPARE(countOf(d), u"100000 注"_s);
        QVERIFY(!child<Spinner>(d, u"spinner"_s)->isVisible());
        QVERIFY(child<QPushButton>(d, u"generateButton"_s)->isEnabled());
        QVERIFY(child<FilterResultView>(d, u"resultView"_s)->isVisible());
        // The list is split into paragraphs of many numbers: neither one huge paragraph nor one per line.
        const int blocks = child<FilterResultView>(d, u"resultView"_s)->document()->blockCount();
        // At most 1000 blocks means the 100000 numbers average at least 100 per paragraph.
        QVERIFY2(blocks > 1 && blocks <= 100000 / 100, qPrintable(QString::number(blocks)));
    }

    void resetDuringFiveStarWalk() {
        Fixture f;
        FilterDialog* d = f.open(u"时时彩五星缩水"_s);
        QVERIFY(d);
        SlowWalk slow;
        d->setWalker(slow.walker());

        child<QPushButton>(d, u"generateButton"_s)->click();
        QTRY_VERIFY(slow.started == 1);
        // Reset during a running walk drops it; press() waits until the dialog no longer reports
        // generating.
        press(d, u"resetButton"_s);
        QCOMPARE(countOf(d), u"0 注"_s);
        QVERIFY(child<QLabel>(d, u"resultHint"_s)->isVisible());

        // 反集 on the empty list waits for a walk, which waits for the dropped one to finish.
        child<QPushButton>(d, u"clearAll:danma"_s)->click();
        clickLabel(d, u"option:danma:7"_s);
        // Inverting an empty list first needs a walk of its own.
        child<QPushButton>(d, u"inverseButton"_s)->click();
        QVERIFY(d->state().isGenerating());
        QTRY_VERIFY_WITH_TIMEOUT(!d->state().isGenerating(), 5000);
        // Two walks finish, the dropped one and the inverse; with mostAtOnce at 1, the second
        // started only after the first ended.
        QTRY_COMPARE(slow.finished.load(), 2);
        QCOMPARE(slow.mostAtOnce.load(), 1);
        // The reset walk's whole space never showed up; the inverse of the 7s did.
        QCOMPARE(countOf(d), u"59049 注"_s);
        // Waits and checks again, so a late result from the dropped walk cannot replace the shown
        // count.
        QTest::qWait(50);
        QCOMPARE(countOf(d), u"59049 注"_s);
    }

    void presetsSaveAndLoad() {
        Fixture f;
        FilterDialog* d = f.open(u"时时彩三星缩水"_s);
        QVERIFY(d);
        // Sets three kinds of criteria: a kill-sum option, a type option and a code field.
        clickLabel(d, u"option:killSums:13"_s);
        clickLabel(d, u"option:types:豹子"_s);
        QTest::keyClicks(child<QLineEdit>(d, u"code:必出两码"_s), u"12"_s);

        child<QAbstractButton>(d, u"presetsButton"_s)->click();
        auto* p = d->findChild<FilterPresetDialog*>();
        QTRY_VERIFY(p && p->isVisible());
        child<QLineEdit>(p, u"presetName"_s)->insert(u"和值13"_s);
        child<QPushButton>(p, u"presetSave"_s)->click();
        auto* list = child<QListWidget>(p, u"presetList"_s);
        // Saving under a new name adds one entry to the list.
        QCOMPARE(list->count(), 1);
        QTest::qWait(20);
        shot(p, u"filters-presets"_s);
        // A second save under the same name asks first.
        child<QPushButton>(p, u"presetSave"_s)->click();
        // Saving again under the same name does not overwrite at once; the button turns into a
        // confirm button and an error label shows.
        QCOMPARE(child<QPushButton>(p, u"presetSave"_s)->text(), u"确认覆盖"_s);
        QVERIFY(child<QLabel>(p, u"presetError"_s)->isVisible());
        child<QPushButton>(p, u"presetClose"_s)->click();
        QTRY_VERIFY(!d->findChild<FilterPresetDialog*>());
        // The presets are stored in preferences under the key for size 3.
        QVERIFY(f.ctx->preferences().contains(FilterPresets::storageKey(3)));

        // Reset clears the criteria so the load below has to bring them back.
        press(d, u"resetButton"_s);
        QVERIFY(!child<QCheckBox>(d, u"option:killSums:13"_s)->isChecked());
        child<QAbstractButton>(d, u"presetsButton"_s)->click();
        QTRY_VERIFY((p = d->findChild<FilterPresetDialog*>()) && p->isVisible());
        list = child<QListWidget>(p, u"presetList"_s);
        list->setCurrentRow(0);
        child<QPushButton>(p, u"presetLoad"_s)->click();
        QTRY_VERIFY(!d->findChild<FilterPresetDialog*>());
        QVERIFY(child<QCheckBox>(d, u"option:killSums:13"_s)->isChecked());
        // 豹子 stays unchecked after loading because it was switched off before saving.
        QVERIFY(!child<QCheckBox>(d, u"option:types:豹子"_s)->isChecked());
        QCOMPARE(child<QLineEdit>(d, u"code:必出两码"_s)->text(), u"12"_s);
        QCOMPARE(Snackbar::current(d)->text(), u"已载入方案「和值13」"_s);
        // Loaded criteria are the dialog's: generating uses them (12 required, sum 13 and 豹子 gone).
        press(d, u"generateButton"_s);
        // Starts from the three-star defaults and applies the same three changes, so the dialog's
        // results must equal a direct generate.
        FilterCriteria expected(3);
        expected.setLabelChecked(FilterOptionSet::KillSums, u"13"_s, true);
        expected.setLabelChecked(FilterOptionSet::Types, u"豹子"_s, false);
        expected.setCodeText(FilterCodeField::MustTwo, u"12"_s);
        QCOMPARE(d->state().results(), NumberFilter::generate(expected));

        // Rename the selected preset to the typed name; deleting asks for a second press.
        child<QAbstractButton>(d, u"presetsButton"_s)->click();
        QTRY_VERIFY((p = d->findChild<FilterPresetDialog*>()) && p->isVisible());
        list = child<QListWidget>(p, u"presetList"_s);
        list->setCurrentRow(0);
        QLineEdit* name = child<QLineEdit>(p, u"presetName"_s);
        QCOMPARE(name->text(), u"和值13"_s);
        name->setText(u"新名"_s);
        child<QPushButton>(p, u"presetRename"_s)->click();
        QCOMPARE(list->item(0)->text(), u"新名"_s);
        // The new name is written to preferences, not only shown in the list.
        QCOMPARE(FilterPresets(f.ctx->preferences(), 3).names(), QStringList{u"新名"_s});
        child<QPushButton>(p, u"presetDelete"_s)->click();
        // The first delete press only arms the deletion; the entry is removed on the second press.
        QCOMPARE(list->count(), 1);
        QCOMPARE(child<QPushButton>(p, u"presetDelete"_s)->text(), u"确认删除"_s);
        child<QPushButton>(p, u"presetDelete"_s)->click();
        QCOMPARE(list->count(), 0);
        QVERIFY(FilterPresets(f.ctx->preferences(), 3).names().isEmpty());
    }
};

QTEST_MAIN(TestFilterDialogs)
#include "tst_filter_dialogs.moc"
