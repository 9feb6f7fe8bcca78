/*
 * Tests the lottery header and the lottery picker dialog against a scripted HTTP server and a
 * manual clock. Each case builds a Fixture, which routes the catalogue and latest-draw endpoints,
 * creates ApiService and LotteryProvider, and waits until the provider has initialised, so a
 * header built afterwards shows data at once. The static helpers for countdown and interval text
 * are checked through data tables. Layout, ball colours, tick repaints, picker sizing and the
 * change callback are checked on real widgets. Cases that open the picker modally queue a
 * zero-delay timer before the click, and that timer inspects and closes the dialog.
 */
#include "components/number_ball.h"
#include "components/snackbar.h"
#include "home/lottery_header.h"
#include "home/lottery_picker_dialog.h"
#include "lottery/lottery_provider.h"
#include "memory_secret_store.h"
#include "platform/clock.h"
#include "scripted_http_server.h"
#include "theme/theme.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Catalogue of four lotteries in three categories; QQFFC has no daily_periods. The picker cases
// rely on 分分彩 holding the first entry and on 五分彩 containing 新疆五分彩.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","interval_seconds":60,"daily_periods":1440,"sort_order":1},
 {"lottery_code":"QQFFC","name":"QQ分分彩","category":"分分彩","interval_seconds":60,"sort_order":2},
 {"lottery_code":"CQSSC","name":"重庆时时彩","category":"时时彩","interval_seconds":1200,"daily_periods":59,"sort_order":3},
 {"lottery_code":"XJ5","name":"新疆五分彩","category":"五分彩","interval_seconds":300,"daily_periods":288,"sort_order":4}]})";

// Members are declared in dependency order, so the language destroys them in reverse: the provider
// goes before the ApiService and clock it points to, and the ApiService goes before the network
// manager it was given.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    ManualClock clock{QDateTime::currentDateTime()};
    std::unique_ptr<ApiService> api;
    std::unique_ptr<LotteryProvider> lottery;

    // With withCatalogue false the meta route answers {"ok":false}, and the issue is not awaited
    // because it stays at the ---- placeholder. The code argument becomes the digits of the single
    // TXFFC draw, so tests can feed malformed digit strings.
    explicit Fixture(bool withCatalogue = true, const QByteArray& code = "3,3,5,1,9") {
        server.route("GET /api/lottery/meta",
                     ScriptedHttpServer::json(200, withCatalogue ? kMeta : QByteArray(R"({"ok":false})")));
        // The issue is dated today, so the header is expected to show only the serial 0957 (see
        // layoutsAt599And600).
        const QByteArray today = QDate::currentDate().toString(u"yyyyMMdd"_qs).toLatin1();
        server.route("GET /api/lottery/latest",
                     ScriptedHttpServer::json(200, R"({"ok":true,"data":{"TXFFC":[{"issue":")" + today +
                                                       R"(-0957","code":")" + code + R"("}]}})"));
        api = std::make_unique<ApiService>(&nam, QUrl(server.baseUrl()), nullptr);
        lottery = std::make_unique<LotteryProvider>(api.get(), &clock);
        // QTRY_VERIFY polls while processing events, which lets the scripted replies arrive; on
        // timeout it fails the test and returns from the constructor.
        QTRY_VERIFY(lottery->initialized());
        if (withCatalogue)
            QTRY_VERIFY(lottery->currentIssue() != u"----"_qs);
    }
};

// Counts paints and layout passes per widget.
class PaintCounter : public QObject {
public:
    // Keyed by the widget that received the event; a widget absent from the map was never painted.
    QHash<QObject*, int> paints;
    // One count shared by all watched widgets, not kept per widget.
    int layouts = 0;
    // Only widgets that exist at the time of the call get the filter; children created later are
    // not counted.
    void watch(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* w : root->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints[o];
        if (e->type() == QEvent::LayoutRequest)
            ++layouts;
        // Returning false passes every event on to its widget, so counting does not change what is
        // drawn.
        return false;
    }
};

// Saves a grab of the widget as name.png into the directory named by the ORVANE_SHOTS environment
// variable, and does nothing when that variable is unset or empty.
void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

class TestLotteryHeader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::apply(*qApp); }

    void formatCountdown_data() {
        QTest::addColumn<int>("s");
        QTest::addColumn<QString>("text");
        QTest::newRow("59") << 59 << u"00:59"_qs;
        QTest::newRow("60") << 60 << u"01:00"_qs;
        QTest::newRow("0") << 0 << u"00:00"_qs;
        // 3725 s is 62 min 5 s: the minutes are expected to keep growing past 59 instead of
        // rolling over into hours.
        QTest::newRow("3725") << 3725 << u"62:05"_qs;
    }
    void formatCountdown() {
        QFETCH(int, s);
        QFETCH(QString, text);
        QCOMPARE(CountdownBadge::formatCountdown(s), text);
    }

    void intervalLabel_data() {
        QTest::addColumn<int>("s");
        QTest::addColumn<QString>("text");
        QTest::newRow("45") << 45 << u"45秒"_qs;
        QTest::newRow("60") << 60 << u"1分钟"_qs;
        QTest::newRow("90") << 90 << u"1分30秒"_qs;
        QTest::newRow("300") << 300 << u"5分钟"_qs;
        QTest::newRow("3600") << 3600 << u"1小时"_qs;
        // 5400 s is 90 min, yet only whole hours are expected once the interval reaches an hour,
        // unlike 90 s, which keeps its seconds.
        QTest::newRow("5400") << 5400 << u"1小时"_qs;
    }
    void intervalLabel() {
        QFETCH(int, s);
        QFETCH(QString, text);
        QCOMPARE(LotteryPickerDialog::intervalLabel(s), text);
    }

    void layoutsAt599And600_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoLine");
        // 599 and 600 pin the breakpoint: below 600 px the header is expected to wrap onto two
        // lines.
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
        QTest::newRow("1280") << 1280 << false;
    }
    void layoutsAt599And600() {
        QFETCH(int, width);
        QFETCH(bool, twoLine);
        Fixture f;
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        lay->setContentsMargins(0, 0, 0, 0);
        auto* header = new LotteryHeader(f.lottery.get(), {}, &window);
        lay->addWidget(header);
        lay->addStretch();
        window.resize(width, 300);
        window.show();
        // One pass of the event loop applies the layout after show(); the geometry read below
        // depends on it.
        QCoreApplication::processEvents();
        QCOMPARE(header->isTwoLine(), twoLine);
        auto* button = header->findChild<QPushButton*>(u"lotteryButton"_qs);
        auto* period = header->findChild<QLabel*>(u"periodLabel"_qs);
        auto* badge = header->findChild<CountdownBadge*>(u"countdownBadge"_qs);
        const QRect b = button->geometry(), p = period->geometry(), c = badge->geometry();
        if (twoLine) {
            // Two-line case: the issue label lies wholly below the lottery button, while the badge
            // stays on the button's line with centres within 4 px.
            QVERIFY(p.top() >= b.bottom()); // issue and balls on the second line
            QVERIFY(qAbs(c.center().y() - b.center().y()) < 4);
        } else {
            QVERIFY(qAbs(p.center().y() - b.center().y()) < 4);
            // One-line case: margins are zero, so the header spans the window, and the badge must
            // reach within 20 px of its right edge.
            QVERIFY(c.right() >= width - 20); // badge at the right end
        }
        QCOMPARE(period->text(), u"第 0957 期"_qs); // today's issue: serial alone
        QVERIFY(period->toolTip().startsWith(u"完整期号："_qs));
        const auto balls = header->findChildren<NumberBall*>();
        QCOMPARE(balls.size(), 5);
        // Colours follow the position, not the digit: the code 3,3,5,1,9 has two 3s, yet the first
        // two balls are expected in different colours.
        const QList<QColor> colors{Theme::success, Theme::accent, Theme::blue, Theme::orange, Theme::purple};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(balls[i]->color(), colors[i]);
        QCOMPARE(balls[0]->text(), u"3"_qs);
        QCOMPARE(balls[1]->text(), u"3"_qs);
        shot(&window, u"header-%1"_qs.arg(width));
    }

    // Five balls always; drawn colours only for five digits 0 to 9, grey "-" for anything else.
    void ballsOfOddCodes_data() {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("shown");
        // A 1 followed by forty ",7" pieces makes 41 pieces, far more than five.
        QByteArray longCode = "1";
        for (int i = 0; i < 40; ++i)
            longCode += ",7";
        // The space before 1 is tolerated, giving 30912; every other row must fall back to five
        // placeholder dashes.
        QTest::newRow("well formed") << QByteArray("3,0,9, 1,2") << u"30912"_qs;
        QTest::newRow("negative digit") << QByteArray("-1,0,0,0,0") << u"-----"_qs;
        QTest::newRow("empty") << QByteArray() << u"-----"_qs;
        QTest::newRow("four digits") << QByteArray("1,2,3,4") << u"-----"_qs;
        QTest::newRow("two-digit piece") << QByteArray("10,1,2,3,4") << u"-----"_qs;
        QTest::newRow("letter") << QByteArray("a,1,2,3,4") << u"-----"_qs;
        QTest::newRow("41 pieces") << longCode << u"-----"_qs;
    }
    void ballsOfOddCodes() {
        QFETCH(QByteArray, code);
        QFETCH(QString, shown);
        Fixture f(true, code);
        QWidget window;
        auto* header = new LotteryHeader(f.lottery.get(), {}, &window);
        // The header is never shown, and the balls are read straight after construction, so they
        // are expected to be filled from the provider's state when the header is built.
        header->resize(800, 60);
        const auto balls = header->findChildren<NumberBall*>();
        QCOMPARE(balls.size(), 5);
        QString texts;
        for (NumberBall* b : balls) {
            texts += b->text();
            // The muted colour goes with the placeholder and only with it: a well formed code has
            // no muted ball, and a malformed one has all five muted.
            QCOMPARE(b->color() == Theme::muted, shown == u"-----"_qs);
        }
        QCOMPARE(texts, shown);
    }

    void placeholderIssue() {
        // The catalogue request fails, so the issue stays at the placeholder in both the label and
        // its tooltip.
        Fixture f(false);
        QWidget window;
        auto* header = new LotteryHeader(f.lottery.get(), {}, &window);
        header->resize(800, 60);
        auto* period = header->findChild<QLabel*>(u"periodLabel"_qs);
        QCOMPARE(period->text(), u"第 ---- 期"_qs);
        QCOMPARE(period->toolTip(), u"完整期号：----"_qs);
        // The catalogue failed: the picker says so and offers 重试 instead of waiting forever.
        window.resize(800, 400);
        window.show();
        QString status;
        bool retry = false;
        // Queued before the click so that it fires while the picker is the active modal widget; if
        // no modal widget is found, it returns and the comparisons below fail on an empty status.
        QTimer::singleShot(0, &window, [&] {
            auto* picker = qobject_cast<LotteryPickerDialog*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            status = picker->findChild<QLabel*>(u"pickerStatus"_qs)->text();
            retry = picker->findChild<QPushButton*>(u"pickerRetry"_qs)->isEnabled();
            // Rejecting the picker ends its modal run, so the click below returns and the checks
            // can read what the timer collected.
            picker->reject();
        });
        header->findChild<QPushButton*>(u"lotteryButton"_qs)->click();
        QCOMPARE(status, u"加载失败"_qs);
        QVERIFY(retry);
        // The load failure is reported inside the picker only; no snackbar may appear on the
        // window.
        QVERIFY(!Snackbar::current(&window));
    }

    void tickRepaintsOnlyTheBadge() {
        Fixture f;
        QWidget window;
        auto* lay = new QVBoxLayout(&window);
        auto* header = new LotteryHeader(f.lottery.get(), {}, &window);
        lay->addWidget(header);
        window.resize(1024, 200);
        window.show();
        // Waits for exposure and then 50 ms more, so the first paints finish before the counter is
        // attached and are not counted.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        PaintCounter counter;
        counter.watch(&window);
        auto* badge = header->findChild<CountdownBadge*>(u"countdownBadge"_qs);
        for (int i = 0; i < 3; ++i) {
            // Each step moves the manual clock one second and ticks the provider by hand, so the
            // countdown changes without waiting on a real timer.
            f.clock.advanceMs(1000);
            f.lottery->tick();
            QCoreApplication::processEvents();
        }
        // A tick must not request a layout anywhere: the countdown text changes without resizing
        // anything.
        QCOMPARE(counter.layouts, 0);
        QVERIFY(counter.paints.value(badge) >= 1);
        // Any painted widget other than the badge fails the test, and the message names its
        // objectName and class.
        for (auto it = counter.paints.begin(); it != counter.paints.end(); ++it) {
            if (it.key() != badge)
                QVERIFY2(false, qPrintable(u"repainted on tick: "_qs + it.key()->objectName() +
                                            u" "_qs + QString::fromLatin1(it.key()->metaObject()->className())));
        }
    }

    void pickerOpensOnCurrentCategory_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("highlighted");
        // A name found in the catalogue opens the picker on its category and marks it. A name
        // missing from the catalogue falls back to 分分彩, the category of the first entry, with no
        // mark.
        QTest::newRow("current lottery") << u"重庆时时彩"_qs << u"时时彩"_qs << true;
        QTest::newRow("stale name") << u"已下架彩"_qs << u"分分彩"_qs << false;
    }
    void pickerOpensOnCurrentCategory() {
        QFETCH(QString, current);
        QFETCH(QString, category);
        QFETCH(bool, highlighted);
        Fixture f;
        QWidget window;
        window.resize(1280, 800);
        LotteryPickerDialog dialog(f.api->byCategory(), current, &window);
        // 720 x 560 is the cap, and the 1280 x 800 parent leaves room above it.
        QCOMPARE(dialog.size(), QSize(720, 560));
        QCOMPARE(dialog.selectedCategory(), category);
        dialog.show();
        QCOMPARE(dialog.findChild<QLabel*>(u"currentMark"_qs) != nullptr, highlighted);
        shot(&dialog, u"picker-"_qs + category);
        // Tapping a category redraws the list and keeps the dialog open.
        dialog.findChild<QPushButton*>(u"category:五分彩"_qs)->click();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.selectedCategory(), u"五分彩"_qs);
        QVERIFY(dialog.isVisible());
        auto* entry = dialog.findChild<QPushButton*>(u"kind:新疆五分彩"_qs);
        QVERIFY(entry);
        // Each entry button is expected to carry a child label.
        QVERIFY(entry->findChild<QLabel*>() != nullptr);
        // Clicking an entry accepts the dialog and records the chosen name.
        entry->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenName(), u"新疆五分彩"_qs);
    }

    // The picker never outgrows its window, and follows it when it moves.
    void pickerFitsItsWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("expected");
        // The expected sizes leave 16 px in total at 300 px and 32 px at a height of 500, while a
        // width of 760 already exceeds the 720 cap. The offsets check centring: (300 - 284) / 2 =
        // 8, and at 760 x 500 the dialog sits at (20, 16).
        QTest::newRow("small window, narrow margin") << QSize(300, 300) << QSize(284, 284);
        QTest::newRow("medium window") << QSize(760, 500) << QSize(720, 468);
        QTest::newRow("large window, capped") << QSize(2000, 1200) << QSize(720, 560);
    }

    void pickerFitsItsWindow() {
        QFETCH(QSize, window);
        QFETCH(QSize, expected);
        QWidget host;
        host.resize(window);
        host.show();
        // The catalogue is empty and there is no current name: only geometry is under test, so no
        // server is needed.
        LotteryPickerDialog dialog({}, QString(), &host);
        QCOMPARE(dialog.size(), expected);
        const QPoint offset = dialog.pos() - host.mapToGlobal(QPoint(0, 0));
        QCOMPARE(offset, QPoint((window.width() - expected.width()) / 2, (window.height() - expected.height()) / 2));
        // After the host moves by (40, 24) the dialog must keep the same offset; QTRY_COMPARE
        // waits for the move to reach it.
        host.move(host.pos() + QPoint(40, 24));
        QTRY_COMPARE(dialog.pos() - host.mapToGlobal(QPoint(0, 0)), offset);
    }

    void choosingAnotherLotteryCallsBack() {
        Fixture f;
        QStringList changes;
        QWidget window;
        window.resize(1280, 800);
        // The callback appends every name it receives, so the list shows how often it fired and
        // with what.
        auto* header = new LotteryHeader(f.lottery.get(), [&](const QString& n) { changes << n; }, &window);
        window.show();
        auto pickAndClick = [&](const QString& category, const QString& kind) {
            // The timer fires once the picker opened by the click below is the active modal
            // widget.
            QTimer::singleShot(0, [&, category, kind] {
                auto* d = qobject_cast<LotteryPickerDialog*>(QApplication::activeModalWidget());
                QVERIFY(d);
                // The category button may be missing, in which case the list already shown is
                // used.
                if (auto* c = d->findChild<QPushButton*>(u"category:"_qs + category))
                    c->click();
                QCoreApplication::processEvents();
                d->findChild<QPushButton*>(u"kind:"_qs + kind)->click();
            });
            header->findChild<QPushButton*>(u"lotteryButton"_qs)->click();
        };
        // Picking the lottery that is already current must not call back, so only the second pick
        // may appear in the list.
        pickAndClick(u"分分彩"_qs, u"腾讯分分彩"_qs); // the current one: nothing
        pickAndClick(u"时时彩"_qs, u"重庆时时彩"_qs);
        QCOMPARE(changes, QStringList{u"重庆时时彩"_qs});
    }
};

QTEST_MAIN(TestLotteryHeader)
#include "tst_lottery_header.moc"
