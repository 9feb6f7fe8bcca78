/*
 * Tests the two pool tools inside a full main screen: a golden split of a number pool into groups,
 * and a check of a number pool against past draws. Both are opened from the home page's tool menu.
 * Fixture extends MainScreenFixture with a signed-in user, an empty backend and canned lottery
 * list and draw history, and open() selects the menu item and waits for the dialog. Tests drive
 * widgets found by object name and check labels, notices, the clipboard, the history request's
 * query string and layout at several window widths. Paste reads through a test clipboard reader
 * that the Fixture destructor resets, and the two large-pool tests log their timings.
 */
#include "app/feature_registry.h"
#include "app/app_context.h"
#include "app/features.h"
#include "components/snackbar.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "main_screen_fixture.h"
#include "platform/clipboard.h"
#include "plans/paste_helper.h"
#include "pool/dadi_verify_dialog.h"
#include "pool/golden_split_dialog.h"
#include "pool/pool_widgets.h"
#include "pool/verify_service.h"
#include "scripted_http_server.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

namespace {

// Two lotteries; TXFFC sorts first and is the default in the lottery combo.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","sort_order":1},
 {"lottery_code":"QQFFC","name":"QQ分分彩","category":"分分彩","sort_order":2}]})";

// Newest first, as the server sends them. 十 and 个: 05, 50, 55, 12, 05, 21 oldest first.
const QByteArray kHistory = R"({"ok":true,"data":[
 {"issue":"20260521-0006","code":"1,2,3,2,1","open_date":"2026-05-21 00:06:00"},
 {"issue":"20260521-0005","code":"1,2,3,0,5","open_date":"2026-05-21 00:05:00"},
 {"issue":"20260521-0004","code":"9,9,9,1,2","open_date":"2026-05-21 00:04:00"},
 {"issue":"20260521-0003","code":"1,2,3,5,5","open_date":"2026-05-21 00:03:00"},
 {"issue":"20260521-0002","code":"1,2,3,5,0","open_date":"2026-05-21 00:02:00"},
 {"issue":"20260521-0001","code":"1,2,3,0,5","open_date":"2026-05-21 00:01:00"}]})";

// Every route is set before start(), so the screen's first requests find them. QQFFC gets an empty
// history.
struct Fixture : MainScreenFixture {
    Fixture() : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\",\"nickname\":\"艾米\"}"_qs) {
        server.routeEmptyBackend();
        server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(200, kHistory));
        server.route("GET /api/lottery/history/QQFFC", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        start();
    }
    // Resets the paste reader to an empty function, so one test's canned clipboard does not reach
    // the next.
    ~Fixture() { PasteHelper::setClipboardReaderForTests({}); }

    // Returns only once the lottery catalogue has loaded.
    void show(int width, int height = 800) {
        MainScreenFixture::show(width, height);
        QTRY_VERIFY(ctx->api()->catalogue().isLoaded());
    }

    // Picks the item from the tools menu and polls for up to 3 s for a visible D under the window.
    // It returns nullptr on timeout, so the caller's QVERIFY fails on that line.
    template <typename D>
    D* open(const QString& item) {
        home->onMenuSelected(u"工具"_qs, item);
        D* d = nullptr;
        if (!QTest::qWaitFor([&] { return (d = window.findChild<D*>()) && d->isVisible(); }, 3000))
            return nullptr;
        return d;
    }

    // Walks the request log newest first and returns the first history target, query string
    // included, or an empty array if no history was requested.
    QByteArray lastHistoryTarget() const {
        for (auto it = server.requests().crbegin(); it != server.requests().crend(); ++it)
            if (it->target.startsWith("/api/lottery/history/"))
                return it->target;
        return {};
    }
};

// findChild by name, with a warning that names what is missing so a later null-pointer failure
// points at the right widget. The null is still returned.
template <typename T = QWidget>
T* child(QWidget* parent, const QString& name) {
    T* w = parent->findChild<T*>(name);
    if (!w)
        qWarning("missing %s", qPrintable(name));
    return w;
}

// Text of the current snackbar, or an empty string when none is showing.
QString noticeIn(QWidget* w) {
    Snackbar* s = Snackbar::current(w);
    return s ? s->text() : QString();
}

// Buttons whose text is cut, or that lie outside the dialog where nothing can scroll to them.
QStringList clippedButtons(QWidget* dialog) {
    QStringList out;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        // Hidden and icon-only buttons are skipped.
        if (!b->isVisibleTo(dialog) || b->text().isEmpty())
            continue;
        bool inScroll = false;
        // Climbs from the button up to the dialog looking for a QScrollArea. A button inside one
        // may lie outside the dialog, since it can be scrolled to.
        for (QWidget* p = b->parentWidget(); p && p != dialog && !inScroll; p = p->parentWidget())
            inScroll = qobject_cast<QScrollArea*>(p) != nullptr;
        const QRect r(b->mapTo(dialog, QPoint(0, 0)), b->size());
        // A button is reported when it is narrower than its minimum size hint, which cuts its
        // text. Outside a scroll area it is also reported when its rectangle, mapped into the
        // dialog, is not wholly inside it. Entries read objectName:text.
        if (b->width() < b->minimumSizeHint().width() || (!inScroll && !dialog->rect().contains(r)))
            out << b->objectName() + u':' + b->text();
    }
    return out;
}

void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u'/' + name + u".png"_qs);
}

} // namespace

class TestPoolDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Features are registered once, so the tool names resolve and the menu can open both dialogs.
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    void bothToolsAreRegistered() {
        QVERIFY(FeatureRegistry::isTool(u"大底黄金分割"_qs));
        QVERIFY(FeatureRegistry::isTool(u"出号验证"_qs));
    }

    // On a 1280 window the split dialog is wide and leaves 16 px on each side. The pool starts
    // with 100 numbers and no groups, so the hint shows instead of copy all.
    void goldenSplitFromTheMenu() {
        Fixture f;
        f.show(1280);
        auto* d = f.open<GoldenSplitDialog>(u"大底黄金分割"_qs);
        QVERIFY(d);
        QVERIFY(d->isWide());
        QCOMPARE(d->width(), 1280 - 32);
        auto* count = child<QLabel>(d, u"poolCount"_qs);
        QCOMPARE(count->text(), u"当前号码：100 注"_qs);
        QVERIFY(child(d, u"groupsHint"_qs)->isVisible());
        QVERIFY(!child(d, u"groupsCopyAll"_qs)->isVisible());

        // Nothing to split: a notice, and no groups appear.
        child<QPushButton>(d, u"poolClear"_qs)->click();
        child<QPushButton>(d, u"splitRun"_qs)->click();
        QCOMPARE(noticeIn(d), u"大底为空，请先粘贴号码"_qs);
        QVERIFY(!d->findChild<QWidget*>(u"group:1"_qs));

        // Nine tokens with 08 twice give a count of 8, so duplicates count once, while the text
        // box keeps the pasted text as is.
        PasteHelper::setClipboardReaderForTests([] { return u"01 02 03 04 05 06 07\n08 08"_qs; });
        child<QPushButton>(d, u"poolPaste"_qs)->click();
        QTRY_COMPARE(count->text(), u"当前号码：8 注"_qs);
        QCOMPARE(child<QPlainTextEdit>(d, u"poolText"_qs)->toPlainText(), u"01 02 03 04 05 06 07\n08 08"_qs);

        // 4中3 over 8 numbers gives 4 groups, each missing 2 of the 8, so each group holds 6.
        child<QAbstractButton>(d, u"splitType:4中3"_qs)->click();
        child<QPushButton>(d, u"splitRun"_qs)->click();
        QStringList titles;
        for (int k = 1; k <= 5; ++k)
            if (auto* card = d->findChild<QWidget*>(u"group:"_qs + QString::number(k)))
                titles << card->findChild<QLabel*>(u"groupTitle"_qs)->text();
        QCOMPARE(titles, (QStringList{u"分割后第 1 组，注数：6 注"_qs, u"分割后第 2 组，注数：6 注"_qs,
                                      u"分割后第 3 组，注数：6 注"_qs, u"分割后第 4 组，注数：6 注"_qs}));
        QVERIFY(child(d, u"groupsCopyAll"_qs)->isVisible());

        // Group 2 lacks the 2nd and 6th numbers of the pool.
        child(d, u"group:2"_qs)->findChild<QPushButton*>(u"groupCopy"_qs)->click();
        // Pool order is 01 to 08, so group 2 lacks 02 and 06; group 1 below lacks 01 and 05.
        QCOMPARE(Clipboard::text(), u"01 03 04 05 07 08"_qs);
        QCOMPARE(noticeIn(d), u"已复制第 2 组（6 注）"_qs);

        child(d, u"group:1"_qs)->findChild<QPushButton*>(u"groupView"_qs)->click();
        PoolTextDialog* view = nullptr;
        QTRY_VERIFY((view = d->findChild<PoolTextDialog*>(u"groupViewDialog"_qs)) && view->isVisible());
        QCOMPARE(view->windowTitle(), u"第 1 组完整号码（6 注）"_qs);
        QCOMPARE(view->text(), u"02 03 04 06 07 08"_qs);
        // Cleared first, so the check proves the view's own copy button wrote the text.
        Clipboard::setText(QString());
        child<QPushButton>(view, u"groupViewCopy"_qs)->click();
        QCOMPARE(Clipboard::text(), u"02 03 04 06 07 08"_qs);
        QCOMPARE(noticeIn(view), u"已复制第 1 组"_qs);
        child<QPushButton>(view, u"groupViewClose"_qs)->click();
        QTRY_VERIFY(!d->findChild<PoolTextDialog*>(u"groupViewDialog"_qs));

        // 05 is the 5th number: missing from group 1 only.
        QTest::keyClicks(child<QLineEdit>(d, u"checkNumber"_qs), u" 05 "_qs);
        child<QPushButton>(d, u"checkRun"_qs)->click();
        auto* message = child<QLabel>(d, u"checkMessage"_qs);
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), u"号码「05」出现在第 2、3、4 组（共 3/4 组✓ 符合 4 中 3 规律）"_qs);
        QCOMPARE(message->property("failed").toBool(), false);

        child<QPushButton>(d, u"groupsCopyAll"_qs)->click();
        QCOMPARE(noticeIn(d), u"已复制全部 4 组"_qs);
        // The copied text starts with group 1's header line, its numbers and a blank line.
        QVERIFY(Clipboard::text().startsWith(u"========= 第 1 组（6 注）=========\n02 03 04 06 07 08\n\n"_qs));

        // Another type drops the groups and the message.
        child<QAbstractButton>(d, u"splitType:3中2"_qs)->click();
        QVERIFY(!d->findChild<QWidget*>(u"group:1"_qs));
        QVERIFY(!message->isVisible());
    }

    // A keystroke in a 100000-number pool must not count the pool; the count follows after a pause.
    void longPoolCountsOffTheKeystroke() {
        Fixture f;
        f.show(1280);
        auto* d = f.open<GoldenSplitDialog>(u"大底黄金分割"_qs);
        QVERIFY(d);
        QStringList lines;
        // 100000 distinct numbers, 100000 to 199999, one per line.
        for (int i = 0; i < 100000; ++i)
            lines << QString::number(100000 + i);
        auto* pool = child<QPlainTextEdit>(d, u"poolText"_qs);
        auto* count = child<QLabel>(d, u"poolCount"_qs);
        pool->setPlainText(lines.join(u'\n'));
        QTRY_COMPARE(count->text(), u"当前号码：100000 注"_qs);

        pool->moveCursor(QTextCursor::End);
        pool->setFocus();
        QElapsedTimer t;
        t.start();
        // Return plus six digits makes seven keystrokes; their time is logged, not asserted.
        QTest::keyClick(pool, Qt::Key_Return);
        QTest::keyClicks(pool, u"200000"_qs);
        const qint64 keysMs = t.elapsed();
        QCOMPARE(count->text(), u"当前号码：100000 注"_qs); // not counted on the key
        QTRY_COMPARE(count->text(), u"当前号码：100001 注"_qs);
        qDebug().noquote() << "[pool] seven keystrokes in a 100000-line pool took" << keysMs << "ms";

        // A split reads the latest text even when the count has not caught up yet.
        QTest::keyClick(pool, Qt::Key_Return);
        QTest::keyClicks(pool, u"200001"_qs);
        // Clicking run brings the count to 100002 at once, without the pause, and 100002 - 16667 =
        // 83335 numbers remain per group.
        child<QPushButton>(d, u"splitRun"_qs)->click();
        QCOMPARE(count->text(), u"当前号码：100002 注"_qs);
        // 100002 numbers six ways: each group lacks 16667 of them.
        QWidget* first = d->findChild<QWidget*>(u"group:1"_qs);
        QVERIFY2(first, qPrintable(noticeIn(d)));
        QCOMPARE(first->findChild<QLabel*>(u"groupTitle"_qs)->text(), u"分割后第 1 组，注数：83335 注"_qs);
    }

    // At 1280 the verify dialog is not narrow and has a fixed 1100 by 720 size. The combo shows
    // name and code, and with no history loaded the result reads zero periods with a dashed
    // accuracy.
    void verifyFromTheMenu() {
        Fixture f;
        f.show(1280);
        auto* d = f.open<DadiVerifyDialog>(u"出号验证"_qs);
        QVERIFY(d);
        QVERIFY(!d->isNarrow());
        QCOMPARE(d->size(), QSize(1100, 720));
        auto* combo = child<QComboBox>(d, u"lotteryCombo"_qs);
        QCOMPARE(combo->currentText(), u"腾讯分分彩 (TXFFC)"_qs);
        QCOMPARE(combo->count(), 2);
        QVERIFY(child(d, u"drawListHint"_qs)->isVisible());
        QCOMPARE(child<QLabel>(d, u"resultTitle"_qs)->text(), u"结果 - 验证 0 期"_qs);
        QCOMPARE(child<QLabel>(d, u"accuracyValue"_qs)->text(), u"--"_qs);

        // Before any history a run asks for it.
        child<QPushButton>(d, u"verifyRun"_qs)->click();
        QCOMPARE(noticeIn(d), u"请先点「更新数据」拉取历史"_qs);

        auto* countField = child<QLineEdit>(d, u"countField"_qs);
        countField->clear();
        // 20 is typed into the count field, yet the history request checked below asks for
        // limit=50.
        QTest::keyClicks(countField, u"20"_qs);
        auto* update = child<QPushButton>(d, u"updateHistory"_qs);
        update->click();
        // While the load runs the button is disabled and shows busy text; both come back once the
        // table shows.
        QVERIFY(!update->isEnabled());
        QCOMPARE(update->text(), u"正在更新..."_qs);
        auto* table = child<QTableView>(d, u"drawTable"_qs);
        QTRY_VERIFY(table->isVisible());
        QVERIFY(update->isEnabled());
        QCOMPARE(update->text(), u"更新数据"_qs);
        QCOMPARE(QUrlQuery(QString::fromUtf8(f.lastHistoryTarget().split('?').value(1))).queryItemValue(u"limit"_qs), u"50"_qs);
        QAbstractItemModel* rows = table->model();
        QCOMPARE(rows->rowCount(), 6);
        QCOMPARE(rows->index(0, 0).data().toString(), u"20260521-0006"_qs); // newest first
        // Row 0 is the newest draw, its code shown with the commas removed.
        QCOMPARE(rows->index(0, 1).data().toString(), u"12321"_qs);
        QCOMPARE(child<QLabel>(d, u"drawListCount"_qs)->text(), u"共 6 期数据"_qs);
        // The status spans the oldest issue to the newest.
        QCOMPARE(child<QLabel>(d, u"verifyStatus"_qs)->text(), u"已加载 6 期 · 20260521-0001 → 20260521-0006"_qs);

        // 百 ticked then unticked again: 十 and 个 remain.
        auto* hundreds = child<QCheckBox>(d, u"position:百"_qs);
        hundreds->click();
        QCOMPARE(child<QLabel>(d, u"positionCount"_qs)->text(), u"共 3 位"_qs);
        hundreds->click();
        QCOMPARE(child<QLabel>(d, u"positionCount"_qs)->text(), u"共 2 位"_qs);

        // The clipboard gives 05, 12 and ab. The caption's count of 2 shows that ab is dropped.
        PasteHelper::setClipboardReaderForTests([] { return u"05, 12 ab"_qs; });
        child<QPushButton>(d, u"numbersPaste"_qs)->click();
        auto* caption = child<QLabel>(d, u"poolCaption"_qs);
        QTRY_COMPARE(caption->text(), u"我的号码（2 位）注数：2"_qs);

        child<QRadioButton>(d, u"modeMix"_qs)->click();
        child<QPushButton>(d, u"verifyRun"_qs)->click();
        // Oldest first: 05 H, 50 H, 55 M (pair), 12 H, 05 H, 21 H.
        QCOMPARE(child<QLabel>(d, u"resultTitle"_qs)->text(), u"结果 - 验证 6 期"_qs);
        // Mixed mode lets 05 also match 50. With 5 hits in 6 draws accuracy is 5/6 = 83.3%. The
        // longest hit run is the last three, 12, 05 and 21, and the latest draw hit, so the
        // current miss count is 0.
        QCOMPARE(child<QLabel>(d, u"accuracyValue"_qs)->text(), u"83.3%"_qs);
        QCOMPARE(child<QLabel>(d, u"figure:正确期数"_qs)->text(), u"5"_qs);
        QCOMPARE(child<QLabel>(d, u"figure:错误期数"_qs)->text(), u"1"_qs);
        QCOMPARE(child<QLabel>(d, u"figure:连中期数"_qs)->text(), u"3"_qs);
        QCOMPARE(child<QLabel>(d, u"figure:连错期数"_qs)->text(), u"1"_qs);
        QCOMPARE(child<QLabel>(d, u"figure:当前遗漏"_qs)->text(), u"0"_qs);
        auto* baseline = child<QLabel>(d, u"baselineText"_qs);
        QVERIFY(baseline->isVisible());
        QVERIFY2(baseline->text().startsWith(u"随机基准 3.70% · 高出 "_qs), qPrintable(baseline->text()));
        QStringList cells;
        for (int r = 0; r < rows->rowCount(); ++r)
            cells << rows->index(r, 2).data(Qt::AccessibleTextRole).toString();
        QCOMPARE(cells, (QStringList{u"中"_qs, u"中"_qs, u"中"_qs, u"未中"_qs, u"中"_qs, u"中"_qs}));

        // Typing makes the result stale at once.
        QTest::keyClicks(child<QPlainTextEdit>(d, u"numbersText"_qs), u" 7"_qs);
        QCOMPARE(child<QLabel>(d, u"accuracyValue"_qs)->text(), u"--"_qs);
        // The result cell loses its text along with the accuracy.
        QVERIFY(rows->index(0, 2).data(Qt::AccessibleTextRole).isNull());

        // Another lottery: the list and the result go.
        QVERIFY(f.ctx->verifyService()->isCached(u"TXFFC|||50"_qs));
        combo->setCurrentIndex(1);
        QVERIFY(child(d, u"drawListHint"_qs)->isVisible());
        QCOMPARE(rows->rowCount(), 0);
        QCOMPARE(child<QLabel>(d, u"verifyStatus"_qs)->text(), QString());

        child<QAbstractButton>(d, u"dialogClose"_qs)->click();
        QTRY_VERIFY(!f.window.findChild<DadiVerifyDialog*>());
        QVERIFY(!f.ctx->verifyService()->isCached(u"TXFFC|||50"_qs));
    }

    // The whole five-digit space over 5000 draws: every draw hits, and typing stays off the count.
    void verifyLongPoolOverFiveThousandDraws() {
        Fixture f;
        QByteArray draws = R"({"ok":true,"data":[)";
        // Draws are listed newest first, issue 100000 + i. v = i * 7919 mod 100000 is written as
        // five comma-separated digits, so i = 1 gives 0,7,9,1,9.
        for (int i = 5000; i >= 1; --i) {
            const int v = (i * 7919) % 100000;
            QByteArray digits;
            for (int p = 10000; p >= 1; p /= 10)
                digits += QByteArray::number((v / p) % 10) + (p > 1 ? "," : "");
            draws += "{\"issue\":\"" + QByteArray::number(100000 + i) + "\",\"code\":\"" + digits + "\"}" + (i > 1 ? "," : "");
        }
        draws += "]}";
        f.server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(200, draws));
        f.show(1280);
        auto* d = f.open<DadiVerifyDialog>(u"出号验证"_qs);
        QVERIFY(d);
        // The limit is set to 5000 so every draw loads.
        child<QLineEdit>(d, u"countField"_qs)->setText(u"5000"_qs);
        child<QPushButton>(d, u"updateHistory"_qs)->click();
        QTRY_COMPARE(d->model().history().size(), 5000);
        // Ticking 万, 千 and 百 on top of the default 十 and 个 selects all five positions.
        for (const QString& p : {u"万"_qs, u"千"_qs, u"百"_qs})
            child<QCheckBox>(d, u"position:"_qs + p)->click();
        QStringList lines;
        // All 100000 five-digit strings, so every draw is a hit and the random baseline is 100%.
        for (int i = 0; i < 100000; ++i)
            lines << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        auto* numbers = child<QPlainTextEdit>(d, u"numbersText"_qs);
        numbers->setPlainText(lines.join(u'\n'));
        auto* caption = child<QLabel>(d, u"poolCaption"_qs);
        QTRY_COMPARE(caption->text(), u"我的号码（5 位）注数：100000"_qs);

        QElapsedTimer t;
        t.start();
        // The run time is logged, not asserted.
        child<QPushButton>(d, u"verifyRun"_qs)->click();
        const qint64 runMs = t.elapsed();
        QCOMPARE(child<QLabel>(d, u"resultTitle"_qs)->text(), u"结果 - 验证 5000 期"_qs);
        QCOMPARE(child<QLabel>(d, u"accuracyValue"_qs)->text(), u"100.0%"_qs);
        QCOMPARE(child<QLabel>(d, u"baselineText"_qs)->text(), u"随机基准 100.00%"_qs);

        numbers->moveCursor(QTextCursor::End);
        t.restart();
        QTest::keyClick(numbers, Qt::Key_Return);
        QTest::keyClick(numbers, Qt::Key_1);
        const qint64 keysMs = t.elapsed();
        QCOMPARE(child<QLabel>(d, u"accuracyValue"_qs)->text(), u"--"_qs); // stale at once
        QCOMPARE(caption->text(), u"我的号码（5 位）注数：100000"_qs); // counted after the pause
        QTRY_COMPARE(caption->text(), u"我的号码（5 位）注数：100001"_qs);
        qDebug().noquote() << "[pool] run over 5000 draws with 100000 numbers:" << runMs
                           << "ms; two keystrokes:" << keysMs << "ms";
    }

    void verifyOnANarrowWindow() {
        Fixture f;
        // Below the breakpoint the dialog is narrow: it fills the window minus the narrow margin
        // on each side, is capped in height and splits into two tabs, and the combo drops the
        // code.
        f.show(599, 800);
        auto* d = f.open<DadiVerifyDialog>(u"出号验证"_qs);
        QVERIFY(d);
        QVERIFY(d->isNarrow());
        const int m = ToolDialog::kNarrowMargin;
        QCOMPARE(d->size(), QSize(599 - 2 * m, qMin(DadiVerifyDialog::kLargestHeight, 800 - 2 * m)));
        auto* tabs = child<QTabWidget>(d, u"verifyTabs"_qs);
        QCOMPARE(tabs->tabText(0), u"开奖数据"_qs);
        QCOMPARE(tabs->tabText(1), u"验证设置"_qs);
        QCOMPARE(child<QComboBox>(d, u"lotteryCombo"_qs)->currentText(), u"腾讯分分彩"_qs);

        // Date mode brings its own updateHistory button, so the visible one is picked.
        child<QPushButton>(d, u"fetchByDate"_qs)->click();
        QPushButton* dateUpdate = nullptr;
        for (QPushButton* b : d->findChildren<QPushButton*>(u"updateHistory"_qs))
            if (b->isVisible())
                dateUpdate = b;
        QVERIFY(dateUpdate);
        QCOMPARE(dateUpdate->text(), u"更新"_qs);
        child<QPushButton>(d, u"quick:近3日"_qs)->click();
        dateUpdate->click();
        QCOMPARE(dateUpdate->text(), u"更新中"_qs);
        QTRY_VERIFY(dateUpdate->isEnabled());
        const QUrlQuery q(QString::fromUtf8(f.lastHistoryTarget().split('?').value(1)));
        const QDate today = QDate::currentDate();
        // The 3-day quick pick covers today and the two days before, and the date fetch asks for
        // up to 5000 draws.
        QCOMPARE(q.queryItemValue(u"startDate"_qs), today.addDays(-2).toString(u"yyyy-MM-dd"_qs));
        QCOMPARE(q.queryItemValue(u"endDate"_qs), today.toString(u"yyyy-MM-dd"_qs));
        QCOMPARE(q.queryItemValue(u"limit"_qs), u"5000"_qs);

        // One position: the mode radios give way to the note.
        child<QCheckBox>(d, u"position:十"_qs)->click();
        QVERIFY(!child(d, u"modeMix"_qs)->isEnabled());
        QVERIFY(!child(d, u"modeDirect"_qs)->isEnabled());
        QVERIFY(child(d, u"modeNote"_qs)->isVisible());
        QCOMPARE(child<QLabel>(d, u"modeNote"_qs)->text(), u"单位玩法只支持直选"_qs);
    }

    // The window grows past the breakpoint with the dialog open: the layout follows, the pool stays.
    void verifyFollowsTheWindow() {
        Fixture f;
        f.show(599, 800);
        auto* d = f.open<DadiVerifyDialog>(u"出号验证"_qs);
        QVERIFY(d);
        QTest::keyClicks(child<QPlainTextEdit>(d, u"numbersText"_qs), u"12 34"_qs);
        // Growing past the breakpoint rebuilds the layout without tabs; the typed pool and its
        // count survive.
        f.window.resize(1280, 800);
        QTRY_VERIFY(!d->isNarrow());
        QVERIFY(!d->findChild<QTabWidget*>(u"verifyTabs"_qs));
        QCOMPARE(child<QPlainTextEdit>(d, u"numbersText"_qs)->toPlainText(), u"12 34"_qs);
        QCOMPARE(child<QLabel>(d, u"poolCaption"_qs)->text(), u"我的号码（2 位）注数：2"_qs);
    }

    // One width per layout: narrow, mid and wide.
    void layoutsAtBreakpoints_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("599") << 599 << 800;
        QTest::newRow("1023") << 1023 << 768;
        QTest::newRow("1280") << 1280 << 800;
    }
    void layoutsAtBreakpoints() {
        QFETCH(int, width);
        QFETCH(int, height);
        Fixture f;
        f.show(width, height);
        auto* split = f.open<GoldenSplitDialog>(u"大底黄金分割"_qs);
        QVERIFY(split);
        // The split dialog is wide only above 900.
        QCOMPARE(split->isWide(), width > 900);
        child<QPushButton>(split, u"splitRun"_qs)->click();
        // The default pool yields a sixth group. The short wait lets the layout settle before
        // buttons are measured.
        QTRY_VERIFY(split->findChild<QWidget*>(u"group:6"_qs));
        QTest::qWait(50);
        QVERIFY2(clippedButtons(split).isEmpty(), qPrintable(clippedButtons(split).join(u", "_qs)));
        shot(split, u"pool-split-"_qs + QString::number(width));
        // The split dialog spans the window minus the margin that applies at this width.
        QCOMPARE(split->width(), width - 2 * (width < ToolDialog::kNarrowBelow ? ToolDialog::kNarrowMargin : ToolDialog::kMargin));
        split->reject();
        QTRY_VERIFY(!f.window.findChild<GoldenSplitDialog*>());

        auto* verify = f.open<DadiVerifyDialog>(u"出号验证"_qs);
        QVERIFY(verify);
        child<QPushButton>(verify, u"updateHistory"_qs)->click();
        // History is loaded and a mixed run is done, so the result area holds content when
        // clipping is checked.
        QTRY_VERIFY(verify->model().history().size() == 6);
        auto* numbers = child<QPlainTextEdit>(verify, u"numbersText"_qs);
        numbers->setPlainText(u"05 12 13 14"_qs);
        child<QRadioButton>(verify, u"modeMix"_qs)->click();
        child<QPushButton>(verify, u"verifyRun"_qs)->click();
        QTest::qWait(50);
        QVERIFY2(clippedButtons(verify).isEmpty(), qPrintable(clippedButtons(verify).join(u", "_qs)));
        shot(verify, u"pool-verify-"_qs + QString::number(width));
        // The dialog keeps its insets: nothing inside forces it wider than the window allows.
        const int margin = width < ToolDialog::kNarrowBelow ? ToolDialog::kNarrowMargin : ToolDialog::kMargin;
        QCOMPARE(verify->width(), qMin(DadiVerifyDialog::kLargestWidth, width - 2 * margin));
        child<QPushButton>(verify, u"fetchByDate"_qs)->click();
        QTest::qWait(20);
        QVERIFY2(clippedButtons(verify).isEmpty(), qPrintable(clippedButtons(verify).join(u", "_qs)));
        shot(verify, u"pool-verify-date-"_qs + QString::number(width));
        QCOMPARE(verify->width(), qMin(DadiVerifyDialog::kLargestWidth, width - 2 * margin));
        // Only the narrow layout has tabs; the draw-list tab gets its own screenshot.
        if (auto* tabs = verify->findChild<QTabWidget*>(u"verifyTabs"_qs)) {
            tabs->setCurrentIndex(0);
            QTest::qWait(20);
            shot(verify, u"pool-verify-list-"_qs + QString::number(width));
        }
        // The help box is found by object name as a child of the dialog.
        verify->showHelp();
        QWidget* help = nullptr;
        QTRY_VERIFY((help = verify->findChild<QDialog*>(u"dialogHelpBox"_qs)) && help->isVisible());
        shot(help, u"pool-verify-help-"_qs + QString::number(width));
    }
};

// Runs each private slot as a test. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestPoolDialogs)
#include "tst_pool_dialogs.moc"
