/*
 * Holds the state of the pool verification dialog and turns it into figures: the lottery and its
 * history load through VerifyService, the ticked positions and mode, the pasted pool text, and the
 * VerifyEngine result. Changing positions, mode or pool text drops any result through resetResult,
 * which signals only when there was something to drop. Each history load carries a serial, so the
 * answer of a superseded load is ignored. runVerify reads the pool from the text straight into a
 * DigitPool, then pairs each verified period with its draw for outcomeAt.
 */
#include "pool/dadi_verify_model.h"
#include "util/text_pieces.h"

#include "platform/clock.h"
#include "pool/verify_service.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using TextPieces::isAsciiDigits;

template <typename F> void forEachPiece(QStringView text, F f) {
    // Pieces are split on the pool separators; each caller skips pieces that are not all ASCII
    // digits.
    TextPieces::forEach(text, TextPieces::Separators::Pool, f);
}

} // namespace

DadiVerifyModel::DadiVerifyModel(VerifyService* service, const Clock* clock, QObject* parent)
    : QObject(parent), _service(service), _clock(clock) {
    _endDate = today();
    // The default range is seven days ending today: start is today minus 6.
    _startDate = _endDate.addDays(-6);
}

// A name match returns its code; with no match the first entry is used, and an empty catalogue
// gives nothing.
std::optional<QString> DadiVerifyModel::openingLottery(const QList<LotteryMeta>& kinds, const QString& currentName) {
    for (const LotteryMeta& k : kinds)
        if (k.name == currentName)
            return k.lotteryCode;
    if (kinds.isEmpty())
        return std::nullopt;
    return kinds.first().lotteryCode;
}

QString DadiVerifyModel::lotteryItemText(const LotteryMeta& kind, bool narrow) {
    return narrow ? kind.name : kind.name + u" ("_s + kind.lotteryCode + u')';
}

void DadiVerifyModel::setLotteryCode(const std::optional<QString>& code) {
    // Choosing the same lottery again keeps the loaded draws and result.
    if (code == _lotteryCode)
        return;
    _lotteryCode = code;
    ++_loadSerial; // a load still running belongs to the old lottery
    // Cleared at once; the old load's answer fails the serial check when it arrives.
    _loading = false;
    _error.reset();
    _history.clear();
    resetResult();
    Q_EMIT historyChanged();
}

int DadiVerifyModel::clampCount(const QString& text) {
    bool ok = false;
    // Examples: " 20000 " gives 5000, "10" gives 50, "" or "abc" gives 1000. Read as a long long
    // so numbers past int range still clamp.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(n, kMinCount, kMaxCount)) : kDefaultCount;
}

QDate DadiVerifyModel::today() const {
    return _clock->now().date();
}

const QList<QuickRange>& DadiVerifyModel::quickRanges() {
    // daysBack counts days before today, so a three-day range goes back 2 and today alone goes
    // back 0.
    static const QList<QuickRange> ranges{{u"今天"_s, 0}, {u"近3日"_s, 2}, {u"近7日"_s, 6}, {u"近30日"_s, 29}};
    return ranges;
}

void DadiVerifyModel::applyQuickRange(int index) {
    _endDate = today();
    // index must lie within quickRanges().
    _startDate = _endDate.addDays(-quickRanges().at(index).daysBack);
}

void DadiVerifyModel::refreshHistory() {
    // Without a lottery nothing happens and nothing is signalled.
    if (!_lotteryCode)
        return;
    _loading = true;
    _error.reset();
    Q_EMIT historyChanged();
    const quint64 serial = ++_loadSerial;
    const auto done = [this, serial](const Result<QList<DrawRecord>>& r) {
        // The answer of a load that is no longer the latest is dropped.
        if (serial != _loadSerial)
            return;
        if (r) {
            // New draws make the old result meaningless; a failed load keeps the previous history
            // and result and only sets the error.
            _history = r.value();
            resetResult();
        } else {
            qDebug().noquote() << "[DadiVerify] history failed:" << r.failure().message;
            _error = r.failure().message;
        }
        _loading = false;
        Q_EMIT historyChanged();
    };
    // By count asks for the clamped count as a forced load; by date asks for at most kMaxCount
    // draws within the chosen dates.
    if (_fetchMode == FetchMode::byCount)
        _service->fetchHistory(*_lotteryCode, clampCount(_countText), this, done, FetchHistoryOptions::forced());
    else
        _service->fetchHistory(*_lotteryCode, kMaxCount, this, done, {_startDate, _endDate, true});
}

QString DadiVerifyModel::updateButtonText(bool loading, bool shortForm) {
    if (shortForm)
        return loading ? u"更新中"_s : u"更新"_s;
    return loading ? u"正在更新..."_s : u"更新数据"_s;
}

QString DadiVerifyModel::emptyHistoryHint() {
    return u"点击右上「更新数据」按钮\n拉取历史开奖"_s;
}

QString DadiVerifyModel::historyCountText() const {
    return u"共 "_s + QString::number(_history.size()) + u" 期数据"_s;
}

QString DadiVerifyModel::statusText() const {
    if (_loading)
        return u"数据加载中..."_s;
    if (_history.isEmpty())
        return QString();
    // The range runs from the first entry's issue to the last one's, in list order.
    return u"已加载 "_s + QString::number(_history.size()) + u" 期 · "_s + _history.first().issue + u" → "_s +
           _history.last().issue;
}

void DadiVerifyModel::setPosition(int index, bool on) {
    // index must be 0 to kPositions-1; an unchanged value leaves the result alone.
    if (_positions.at(index) == on)
        return;
    _positions[index] = on;
    resetResult();
}

QList<int> DadiVerifyModel::checkedPositions() const {
    QList<int> out;
    for (int i = 0; i < kPositions; ++i)
        if (_positions[i])
            out << i;
    return out;
}

int DadiVerifyModel::checkedCount() const {
    return int(std::count(_positions.cbegin(), _positions.cend(), true));
}

QString DadiVerifyModel::checkedCountText() const {
    return u"共 "_s + QString::number(checkedCount()) + u" 位"_s;
}

void DadiVerifyModel::setMode(VerifyMode mode) {
    if (mode == _mode)
        return;
    _mode = mode;
    resetResult();
}

VerifyMode DadiVerifyModel::effectiveMode() const {
    // Fewer than two ticked positions means direct whatever was chosen; the chosen mode is kept
    // for when more are ticked.
    return checkedCount() > 1 ? _mode : VerifyMode::direct;
}

QString DadiVerifyModel::singlePositionNote() {
    return u"单位玩法只支持直选"_s;
}

void DadiVerifyModel::setNumbersText(const QString& text) {
    _numbersText = text;
    // Every call drops the result, even when the text is unchanged.
    resetResult();
}

QStringList DadiVerifyModel::parseNumberPool(const QString& text, int positionCount) {
    QStringList out;
    if (positionCount < 1)
        return out;
    forEachPiece(text, [&](QStringView piece) {
        if (isAsciiDigits(piece))
            out << piece.toString().rightJustified(positionCount, u'0');
    });
    return out;
}

qsizetype DadiVerifyModel::countNumberPool(QStringView text, int positionCount) {
    qsizetype n = 0;
    if (positionCount < 1)
        return n;
    // Counts the same pieces parseNumberPool keeps, without allocating.
    forEachPiece(text, [&](QStringView piece) { n += isAsciiDigits(piece) ? 1 : 0; });
    return n;
}

QString DadiVerifyModel::poolCaption() const {
    const int n = checkedCount();
    const QString what = n > 0 ? QString::number(n) + u" 位"_s : u"请先勾选位置"_s;
    // With no position ticked the count is 0.
    return u"我的号码（"_s + what + u"）注数："_s + QString::number(countNumberPool(_numbersText, n));
}

QString DadiVerifyModel::poolHint() {
    return u"在此粘贴大底号码，用空格、换行、逗号分隔。位数应与勾选位置数一致。\n示例（后二）：00 01 02 03 ... 23 ..."_s;
}

CopyOutcome DadiVerifyModel::copyNumbers() const {
    return {_numbersText, u"号码已复制"_s};
}

std::optional<QString> DadiVerifyModel::runVerify() {
    if (_history.isEmpty())
        return u"请先点「更新数据」拉取历史"_s;
    const int n = checkedCount();
    if (n == 0)
        return u"至少勾选一个位置"_s;
    // Straight from the text into flags: the parsed list of a 100000-number pool, and a set of
    // texts built from it, would cost more than the whole run.
    DigitPool pool(n);
    qsizetype entries = 0;
    bool tooLong = false;
    forEachPiece(_numbersText, [&](QStringView piece) {
        if (!isAsciiDigits(piece))
            return;
        ++entries;
        // The walk goes on after a refused piece, so entries still counts every digit piece; any
        // refusal is reported with the digit-count message.
        tooLong = tooLong || !pool.add(piece);
    });
    // An empty pool is reported before any length problem.
    if (entries == 0)
        return u"请在「我的号码」框里粘贴大底"_s;
    if (tooLong)
        return u"号码位数应为 "_s + QString::number(n) + u" 位（与勾选位置数一致），请检查"_s;

    const QList<int> positions = checkedPositions();
    _result = VerifyEngine::run(_history, effectiveMode(), pool, positions);
    // Given the pool's size, the baseline compares against random pools holding the same number of
    // entries.
    _baseline = VerifyEngine::randomBaseline(_history, effectiveMode(), pool.size(), positions);
    // Periods follow the history in order, less the skipped draws: one walk pairs them.
    _outcomes.fill(-1, _history.size());
    qsizetype next = 0;
    // Example: history A, B, C with periods for A and C gives outcomes for A and C and leaves B at
    // -1.
    for (qsizetype i = 0; i < _history.size() && next < _result.periods.size(); ++i) {
        if (_result.periods.at(next).issue == _history.at(i).issue)
            _outcomes[i] = _result.periods.at(next++).hit ? 1 : 0;
    }
    Q_EMIT resultChanged();
    return std::nullopt;
}

void DadiVerifyModel::resetResult() {
    // Nothing to drop: no signal.
    if (_outcomes.isEmpty() && _result == VerifyResult::empty())
        return;
    _result = VerifyResult::empty();
    _baseline = {};
    _outcomes.clear();
    Q_EMIT resultChanged();
}

std::optional<bool> DadiVerifyModel::outcomeAt(qsizetype historyIndex) const {
    // Out-of-range indexes and unverified draws give nothing.
    if (historyIndex < 0 || historyIndex >= _outcomes.size() || _outcomes.at(historyIndex) < 0)
        return std::nullopt;
    return _outcomes.at(historyIndex) == 1;
}

QString DadiVerifyModel::resultTitle() const {
    return u"结果 - 验证 "_s + QString::number(_result.totalPeriods) + u" 期"_s;
}

QString DadiVerifyModel::accuracyText() const {
    // "--" when no period was verified.
    return _result.totalPeriods < 1 ? u"--"_s : _result.accuracyPercent();
}

QString DadiVerifyModel::baselineText() const {
    return _result.totalPeriods < 1 ? QString() : _baseline.text(_result.accuracy);
}

QString DadiVerifyModel::baselineExplanation() {
    return u"同样注数的随机大底在这些期数上的平均准确率；σ 是随机大底准确率的标准差，高出越多越说明大底胜过随机"_s;
}

QString DadiVerifyModel::helpTitle() {
    return u"出号验证 — 使用说明"_s;
}

QString DadiVerifyModel::helpText() {
    return QStringList{
        u"【步骤】"_s,
        u"1. 选彩种 + 拉取期数（默认 1000 期）"_s,
        u"2. 点「更新数据」从服务器拉取历史开奖"_s,
        u"3. 勾选要验证的位置（万千百十个，可任选）"_s,
        u"4. 选验证方式："_s,
        u"   - 直选：按勾选位置原顺序拼接对比"_s,
        u"   - 混选：升序对比（开对子/豹子按\"通杀\"处理）"_s,
        u"5. 在号码框粘贴大底（位数 = 勾选数）"_s,
        u"6. 点「开始验证」立刻出统计"_s,
        QString(),
        u"【6 项指标】"_s,
        u"- 正确期数：开奖号在大底里的期数"_s,
        u"- 错误期数：开奖号不在大底里的期数"_s,
        u"- 准确率：正确 / 总数"_s,
        u"- 连中期数：历史最大连续命中次数"_s,
        u"- 连错期数：历史最大连续未中次数"_s,
        u"- 当前遗漏：从最新一期往前数没中的连续期数"_s,
        QString(),
        u"【性能说明】"_s,
        u"历史数据下载到本地后会缓存，反复改号码验证不会重复请求服务器。"_s,
        u"关闭弹窗后缓存自动释放。"_s,
    }.join(u'\n');
}
