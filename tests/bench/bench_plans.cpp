// Plans at scale: verifying running plans against a new draw, reading the plan list, and the
// text panel after a draw.
#include "alerts/alert_center.h"
#include "alerts/alert_rules.h"
#include "components/text_line_view.h"
#include "lottery/issue_calculator.h"
#include "lottery/lottery_catalogue.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "plans/plan_provider.h"
#include "plans/plan_service.h"
#include "plans/plan_template.h"
#include "plans/plan_text_panel.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

QList<PlanRecord> makePlans(int n) {
    QList<PlanRecord> plans;
    const QStringList types{u"定位胆"_qs, u"二星直选"_qs, u"三星直选"_qs, u"二星混选"_qs, u"三星混选"_qs};
    for (int i = 0; i < n; ++i) {
        PlanRecord p;
        p.id = QString::number(i);
        // Every third plan, starting with plan 0, belongs to the other lottery; the rest match the
        // draw used below.
        p.lotteryType = i % 3 ? u"腾讯分分彩"_qs : u"重庆时时彩"_qs;
        p.playType = types[i % types.size()];
        // Starts are shifted back 0 to 9 periods at 1440 a day, so each draw issue falls at a
        // different period of different plans.
        p.startIssue = IssueCalculator::addPeriod(u"20260521-0900"_qs, -(i % 10), 1440);
        // End is nine periods after start, making the ten periods that totalPeriods and the ten
        // multipliers describe.
        p.endIssue = IssueCalculator::addPeriod(p.startIssue, 9, 1440);
        p.totalPeriods = 10;
        p.multipliers = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
        p.selectedNumbers = {{0, {1, 2, 3}}, {4, {7}}};
        p.extraCombos = p.playType.startsWith(u"三"_qs) ? QList<QList<int>>{{0, 1, 2}, {2, 3, 4}}
                                                         : QList<QList<int>>{{0, 1}, {3, 4}};
        // Fifty numbers per plan: 100, 107, … 443.
        for (int k = 0; k < 50; ++k)
            p.singleStyleNumbers << QString::number(100 + k * 7);
        p.createdAt = QDateTime::currentDateTime();
        plans << p;
    }
    return plans;
}

// Straightforward walk: the same steps with a catalogue lookup and issue parsing per plan.
int naiveVerify(QList<PlanRecord>& plans, const QString& issue, const QString& code, const LotteryCatalogue& cat) {
    int changed = 0;
    // "1,3,5,7,9" becomes {1, 3, 5, 7, 9}; each part is trimmed before toInt.
    const QList<int> digits = [&] {
        QList<int> d;
        for (const QString& s : code.split(QLatin1Char(',')))
            d << s.trimmed().toInt();
        return d;
    }();
    for (PlanRecord& p : plans) {
        // Only running plans are checked; a plan in any other state is left as is.
        if (p.status != u"inProgress"_qs)
            continue;
        // The catalogue lookup and the issue parsing below run per plan, which is the cost the
        // fast path is compared against.
        const int perDay = IssueCalculator::getMaxPerDay(p.lotteryType, &cat);
        if (!IssueCalculator::isInRange(issue, p.startIssue, p.endIssue, perDay))
            continue;
        // Periods are counted from 1: start 0900 and draw 0905 give 5 + 1 = 6.
        const qint64 period = IssueCalculator::diffPeriods(p.startIssue, issue, perDay) + 1;
        // Guards against a draw outside the plan's periods even after the range test.
        if (period < 1 || period > p.totalPeriods)
            continue;
        // The hit result is kept live so the check is not optimised away.
        benchmark::DoNotOptimize(p.checkHit(digits));
        ++changed;
    }
    return changed;
}

// The store holds these plans as if it had loaded them (a benchmark may reach into it).
void fill(PlanProvider& store, const QList<PlanRecord>& plans) {
    // The store exposes its list only as const; the cast writes it in place.
    auto& held = const_cast<QList<PlanRecord>&>(store.plans());
    held = plans;
    // Forces a private copy so the store's list shares no data with the caller's list; changes a
    // draw makes to the store stay out of the source.
    held.detach();
}

void BM_VerifyPlans(benchmark::State& state) {
    LotteryCatalogue cat;
    QNetworkAccessManager nam;
    PlanService service(&nam, QUrl(u"http://127.0.0.1:9"_qs), nullptr);
    const QList<PlanRecord> plans = makePlans(int(state.range(0)));
    PlanProvider store(&service, &cat);
    fill(store, plans);
    // Prepared in place inside the store, then snapshotted below.
    for (auto& p : const_cast<QList<PlanRecord>&>(store.plans()))
        p.prepare(); // as after the first draw since loading
    const QList<PlanRecord> prepared = store.plans();
    for (auto _ : state) {
        state.PauseTiming();
        // Restored outside the timing, so every timed draw starts from the same prepared plans
        // rather than from what the previous draw left.
        fill(store, prepared);
        state.ResumeTiming();
        // Only plans of this lottery whose range contains issue 0905 are affected.
        store.onNewDraw(u"腾讯分分彩"_qs, u"20260521-0905"_qs, u"1,3,5,7,9"_qs);
    }
}
BENCHMARK(BM_VerifyPlans)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_VerifyPlans_Naive(benchmark::State& state) {
    LotteryCatalogue cat;
    const QList<PlanRecord> plans = makePlans(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The copy and its detach stay outside the timing so only the walk is measured.
        QList<PlanRecord> copy = plans;
        copy.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(naiveVerify(copy, u"20260521-0905"_qs, u"1,3,5,7,9"_qs, cat));
    }
}
BENCHMARK(BM_VerifyPlans_Naive)->Arg(10000)->Unit(benchmark::kMillisecond);

// --- Reading the plan list ---------------------------------------------------------------

// Answers the plan list from bodies made beforehand, handed back from the event loop as the
// HTTP client hands a network answer over (unread when the request asks for that).
class MemoryPlanService : public PlanService {
public:
    MemoryPlanService(QNetworkAccessManager* nam, QList<QByteArray> pages)
        : PlanService(nam, QUrl(u"http://127.0.0.1:9"_qs), nullptr), _pages(std::move(pages)) {}

protected:
    void send(const HttpClient::Request& request, QObject* context, HttpClient::Done done) override {
        // Pages are 1-based; a missing or unparsable page value reads as 0 and takes the fallback
        // below.
        const int page = request.query.queryItemValue(u"page"_qs).toInt();
        // A page outside the prepared list gets a body with ok true and no data.
        const QByteArray body = page >= 1 && page <= _pages.size() ? _pages[page - 1] : QByteArray("{\"ok\":true}");
        const bool raw = request.rawReply;
        // A zero-delay timer defers the answer to the next pass of the event loop, and tying it to
        // context drops it if context is destroyed first.
        QTimer::singleShot(0, context, [body, done, raw] {
            HttpResponse r;
            r.status = 200;
            r.raw = body;
            r.contentType = u"application/json"_qs;
            // A request that asks for raw bytes gets the response undecoded; every other request
            // gets HttpClient::decoded.
            done(raw ? r : HttpClient::decoded(r));
        });
    }

private:
    QList<QByteArray> _pages;
};

// About 530 bytes a plan on the wire, as players' stored plans are.
QList<QByteArray> planPages(const QList<PlanRecord>& plans, int pageSize) {
    QList<QByteArray> pages;
    // Slices the plans into pages: with a page size of 50, 120 plans give pages 1 to 3, the last
    // holding 20.
    for (qsizetype from = 0; from < plans.size(); from += pageSize) {
        QJsonArray items;
        for (qsizetype i = from; i < qMin(plans.size(), from + pageSize); ++i)
            items.append(plans[i].toJson());
        // The page number is from / pageSize + 1, so from 100 with size 50 is page 3.
        const QJsonObject data{{u"plans"_qs, items}, {u"total"_qs, plans.size()},
                               {u"page"_qs, from / pageSize + 1}, {u"pageSize"_qs, pageSize}};
        pages << QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, data}}).toJson(QJsonDocument::Compact);
    }
    return pages;
}

// All plans share one lottery and play type, so a refresh filtered on those two reaches every
// plan; the number list is cut to its first ten entries.
QList<PlanRecord> viewPlans(int n) {
    QList<PlanRecord> plans = makePlans(n);
    for (PlanRecord& p : plans) {
        p.lotteryType = u"腾讯分分彩"_qs;
        p.playType = u"定位胆"_qs;
        p.singleStyleNumbers = p.singleStyleNumbers.mid(0, 10);
    }
    return plans;
}

void BM_LoadPlans(benchmark::State& state) {
    QNetworkAccessManager nam;
    const QList<QByteArray> pages = planPages(viewPlans(int(state.range(0))), PlanService::kListPageSize);
    // The total wire size is reported afterwards as the MB counter.
    qint64 bytes = 0;
    for (const QByteArray& b : pages)
        bytes += b.size();
    MemoryPlanService service(&nam, pages);
    LotteryCatalogue cat;
    for (auto _ : state) {
        state.PauseTiming();
        // A new store each pass, so nothing loaded earlier is reused.
        PlanProvider store(&service, &cat);
        QEventLoop loop;
        // changed may fire before any page is in; the loop ends only once some keys are loaded or
        // an error is set.
        QObject::connect(&store, &PlanProvider::changed, &loop, [&] {
            if (!store.loadedKeys().isEmpty() || store.lastError())
                loop.quit();
        });
        state.ResumeTiming();
        store.refresh(u"腾讯分分彩"_qs, u"定位胆"_qs);
        loop.exec();
        // The run is marked failed unless every plan reached the store.
        if (store.plans().size() != state.range(0))
            state.SkipWithError("not every plan loaded");
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
// Three fixed iterations, since one pass covers the whole list.
BENCHMARK(BM_LoadPlans)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The straightforward reading: the whole list as one JSON document, then each plan from it.
void BM_LoadPlans_OneDocument(benchmark::State& state) {
    QJsonArray items;
    for (const PlanRecord& p : viewPlans(int(state.range(0))))
        items.append(p.toJson());
    const QByteArray body = QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, items}}).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        QList<PlanRecord> plans;
        // The whole document is parsed again each pass, then every plan is built from it.
        const QJsonArray list = QJsonDocument::fromJson(body).object().value(u"data"_qs).toArray();
        for (const QJsonValue& v : list)
            plans << PlanRecord::fromJson(v.toObject());
        benchmark::DoNotOptimize(plans.size());
    }
}
BENCHMARK(BM_LoadPlans_OneDocument)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- A new draw with the plans in view -------------------------------------------------------

struct PanelBench {
    // Members are built in declaration order, which this order relies on: prefs needs dir,
    // templates needs prefs, service needs nam, and store needs service and cat.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(u"p.ini"_qs)};
    TemplateProvider templates{&prefs};
    QNetworkAccessManager nam;
    PlanService service{&nam, QUrl(u"http://127.0.0.1:9"_qs), nullptr};
    LotteryCatalogue cat;
    PlanProvider store{&service, &cat};
    QList<PlanRecord> plans;

    // The plans are prepared before they go into the store and are kept so every pass can restore
    // them.
    explicit PanelBench(int n) : plans(viewPlans(n)) {
        for (PlanRecord& p : plans)
            p.prepare(); // as the store keeps them after their first draw
        store.followTemplates(&templates);
        fill(store, plans);
    }
    void draw() { store.onNewDraw(u"腾讯分分彩"_qs, u"20260521-0905"_qs, u"1,3,5,7,9"_qs); }
};

// Through the store's notification and the panel until the text on screen is painted.
void BM_NewDrawTextPanel(benchmark::State& state) {
    PanelBench b(int(state.range(0)));
    // The panel shows the store's text through the TextLineView child found below.
    PlanTextPanel panel(&b.store, &b.templates, {});
    panel.resize(640, 900);
    panel.show();
    auto* view = panel.findChild<TextLineView*>();
    QImage screen(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QString before;
    for (auto _ : state) {
        state.PauseTiming();
        // The plans are restored and listeners notified outside the timing, so the panel shows the
        // pre-draw text, recorded in before.
        fill(b.store, b.plans);
        b.store.notifyListeners();
        before = view->text();
        state.ResumeTiming();
        b.draw();
        // Rendering the viewport puts the paint in the timing, not just the text update.
        view->viewport()->render(&screen);
    }
    // Checked once after the loop: the text must have changed and show at least one line per plan.
    if (view->text() == before || view->lineCount() < state.range(0))
        state.SkipWithError("the panel did not show the draw");
}
BENCHMARK(BM_NewDrawTextPanel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

struct LastNotice : AlertNotifier {
    // Only the most recent alert is kept; earlier ones are overwritten.
    Alert last;
    void notify(const Alert& a) override { last = a; }
};

// The same draw through the alert center, which listens to the store in the program: each plan
// the draw decides raises its alert once, into the record, and the desktop is told.
void BM_NewDrawAlerts(benchmark::State& state) {
    PanelBench b(int(state.range(0)));
    SystemClock clock;
    QTemporaryDir dir;
    qsizetype recorded = 0;
    QString notice;
    for (auto _ : state) {
        state.PauseTiming();
        fill(b.store, b.plans);
        // New preferences and an emptied alert log each pass, so the log count below comes from
        // this draw alone.
        auto prefs = std::make_unique<Preferences>(dir.filePath(u"alerts.ini"_qs));
        prefs->remove(u"alert_log"_qs);
        auto center = std::make_unique<AlertCenter>(prefs.get(), &clock);
        LastNotice notifier;
        center->setNotifier(&notifier);
        // The center gets the pre-draw plans before it starts listening to the store, so the draw
        // is compared against them.
        center->plansChanged(b.plans);
        center->follow({nullptr, nullptr, &b.store});
        state.ResumeTiming();
        b.draw();
        // Reading the results and destroying the center and preferences stay outside the timing.
        state.PauseTiming();
        recorded = center->log().entries().size();
        notice = notifier.last.title;
        center.reset();
        prefs.reset();
        state.ResumeTiming();
    }
    // Recomputes from the pre-draw states and the post-draw plans, with default settings, how many
    // alerts the draw should raise.
    const qsizetype decided = AlertRules::planChanges(AlertRules::planStates(b.plans), b.store.plans(), AlertSettings{}).size();
    // The log holds at most kCapacity entries, so the expected count is the smaller of the two:
    // with more decided alerts than capacity, the log should be exactly full.
    if (decided == 0 || recorded != std::min<qsizetype>(decided, AlertLog::kCapacity) || notice.isEmpty())
        state.SkipWithError("the draw's alerts were not recorded and notified");
    state.counters["alerts"] = double(decided);
}
BENCHMARK(BM_NewDrawAlerts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The straightforward panel: a rich text view given the whole text, then every paragraph set to
// the line height, as the panel did before it laid out only what it shows.
void BM_NewDrawTextPanel_WholeDocument(benchmark::State& state) {
    PanelBench b(int(state.range(0)));
    QTextEdit edit;
    edit.setReadOnly(true);
    edit.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit.resize(640, 800);
    edit.show();
    // Every change notification rebuilds the whole document and restyles every paragraph.
    QObject::connect(&b.store, &PlanProvider::changed, &edit, [&] {
        edit.setPlainText(b.store.getAllPlansText());
        QTextCursor c(edit.document());
        c.select(QTextCursor::Document);
        QTextBlockFormat f;
        // 150 is a proportional line height, one and a half times the normal line.
        f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        c.mergeBlockFormat(f);
    });
    QImage screen(edit.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        fill(b.store, b.plans);
        // Notifying here runs the rebuild once outside the timing, so the timed draw starts from a
        // filled view.
        b.store.notifyListeners();
        state.ResumeTiming();
        b.draw();
        edit.viewport()->render(&screen);
    }
}
BENCHMARK(BM_NewDrawTextPanel_WholeDocument)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A stored plan whose selectedNumbers list holds 100000 values (a hostile or corrupted record).
QJsonObject hugeSelection() {
    QJsonArray digits;
    // 100000 distinct values, 0 to 99999, all under position "0".
    for (int i = 0; i < 100000; ++i)
        digits.append(i);
    return QJsonObject{{u"id"_qs, u"p"_qs}, {u"selectedNumbers"_qs, QJsonObject{{u"0"_qs, digits}}}};
}

void BM_ReadPlan_100000Selected(benchmark::State& state) {
    const QJsonObject o = hugeSelection();
    // The record is read again each pass, and its selection size is kept live.
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanRecord::fromJson(o).selectedNumbers.size());
}
BENCHMARK(BM_ReadPlan_100000Selected)->Unit(benchmark::kMillisecond);

// The straightforward reading: a list searched before each insert, quadratic in the length.
void BM_ReadPlan_100000Selected_Naive(benchmark::State& state) {
    const QJsonArray values = hugeSelection().value(u"selectedNumbers"_qs).toObject().value(u"0"_qs).toArray();
    for (auto _ : state) {
        QList<int> digits;
        for (const QJsonValue& v : values) {
            const int d = v.toInt();
            // contains scans the list, so 100000 distinct values cost about 100000² / 2, roughly
            // five billion comparisons, per pass.
            if (!digits.contains(d))
                digits << d;
        }
        benchmark::DoNotOptimize(digits.size());
    }
}
// One iteration, since a single quadratic pass is long.
BENCHMARK(BM_ReadPlan_100000Selected_Naive)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
