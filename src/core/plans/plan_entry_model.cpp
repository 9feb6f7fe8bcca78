/*
 * Keeps everything a plan entry page shows and does, for three kinds of page. The position-digit
 * kind keeps five digit lists, one per position. The direct and group kinds keep typed number
 * text, which is parsed into valid numbers, plus a selection of indices into the generated
 * position combinations. The bet count is either the number of picked digits or valid numbers ×
 * selected combinations. compute() and submit() feed that count, the parsed form and the kind's
 * prize rule to PlanForm::calcBetRows, and submit() then builds the PlanRecord. Both re-parse the
 * number text first, so the bet count they use matches the text as it stands.
 */
#include "plans/plan_entry_model.h"
#include "util/text_pieces.h"

#include "lottery/issue_calculator.h"
#include "plans/play_types.h"
#include "util/text_numbers.h"

#include <QSet>
#include <algorithm>
#include <cmath>

using namespace PlanForm;

// Clamping the index means one below zero picks the first option and one past the end picks the
// last; the default index 7 picks 2.0.
double PlanFormState::unitCost() const {
    const auto& options = unitCostOptions();
    return options.value(std::clamp(unitCostIndex, 0, int(options.size()) - 1)).value;
}

// Each text falls back to the same value as its default, so an empty odds box still gives 1980.
// Periods are clamped to 1..kMaxPeriods, so 0 becomes 1 and 80 becomes 50.
Params PlanFormState::params() const {
    Params p;
    p.unitCost = unitCost();
    p.odds = parseReal(oddsText, 1980);
    p.profitMode = profitMode;
    p.rate = parseReal(rateText, 10);
    p.fixedProfit = parseReal(fixedProfitText, 1000);
    p.freeMultiplier = parseInt(freeMultiplierText, 1);
    p.totalPeriods = std::clamp(totalPeriods, 1, kMaxPeriods);
    return p;
}

// The digit page gets five empty lists and no combinations, so the combination members stay empty
// for it.
PlanEntryModel::PlanEntryModel(Kind kind, int length) : _kind(kind), _length(length) {
    if (kind == Kind::Dingweidan) {
        for (int i = 0; i < 5; ++i)
            _positionDigits << QList<int>();
        return;
    }
    _combos = generateCombos(length);
    _selectedCombos = defaultCombos();
}

QList<int> PlanEntryModel::defaultCombos() const {
    // Five stars have one combination only, so it is always there to start from.
    return _kind == Kind::Direct && _length == 5 ? QList<int>{0} : QList<int>{};
}

PlanEntryModel PlanEntryModel::dingweidan() { return PlanEntryModel(Kind::Dingweidan, 1); }
// Out-of-range arguments are clamped rather than rejected: direct(7) gives a five-star page and
// group(1) a two-digit page.
PlanEntryModel PlanEntryModel::direct(int stars) { return PlanEntryModel(Kind::Direct, std::clamp(stars, 2, 5)); }
PlanEntryModel PlanEntryModel::group(int length) { return PlanEntryModel(Kind::Group, std::clamp(length, 2, 3)); }

QString PlanEntryModel::starName(int n) {
    switch (n) {
    case 2: return QStringLiteral("二星");
    case 3: return QStringLiteral("三星");
    case 4: return QStringLiteral("四星");
    case 5: return QStringLiteral("五星");
    default: return QString::number(n) + QStringLiteral("星");
    }
}

// A direct page of length 3 gives starName(3) followed by 直选. The final return is reached only for
// a Kind value outside the enum.
QString PlanEntryModel::playType() const {
    switch (_kind) {
    case Kind::Dingweidan: return PlayTypes::kDingWeiDan;
    case Kind::Direct: return starName(_length) + QStringLiteral("直选");
    case Kind::Group: return _length == 2 ? PlayTypes::kErXingHunXuan : PlayTypes::kSanXingHunXuan;
    }
    return {};
}

// There is one entry per combination PlayTypes yields, labelled by comboLabel, and the list order
// is what the combination indices refer to.
QList<PositionCombo> PlanEntryModel::generateCombos(int stars) {
    QList<PositionCombo> out;
    for (const QList<int>& c : PlayTypes::combinations(stars))
        out << PositionCombo{PlayTypes::comboLabel(c), c};
    return out;
}

// Digit page: 3 digits at one position and 2 at another make 5 bets. Other pages: 4 valid numbers
// × 3 selected combinations make 12 bets.
int PlanEntryModel::bets() const {
    if (_kind == Kind::Dingweidan) {
        int n = 0;
        for (const auto& s : _positionDigits)
            n += int(s.size());
        return n;
    }
    return int(_validNumbers.size()) * int(_selectedCombos.size());
}

// Read with prizeOf (odds × unit cost × factor ÷ divisor) at odds 1980 and 2 yuan. Position digits
// give 1980×2×10÷2000 = 19.8. Three-star direct gives factor 1000, so 1980×2×1000÷2000 = 1980.
// Two-digit group gives 1980×2÷40 = 99.
PrizeRule PlanEntryModel::prizeRule() const {
    switch (_kind) {
    case Kind::Dingweidan: return {10, 2000};
    case Kind::Direct: {
        qint64 f = 1;
        for (int i = 0; i < _length; ++i)
            f *= 10;
        return {f, 2000};
    }
    case Kind::Group: return {1, _length == 2 ? 40 : 12}; // odds ÷ 20 (or 6) × unit cost ÷ 2
    }
    return {};
}

double PlanEntryModel::prize() const { return prizeOf(form.params(), prizeRule()); }

// This reads form.betRows as last computed, so it reflects the most recent compute() or submit();
// empty rows give no message.
std::optional<QString> PlanEntryModel::outOfRangeMessage() const {
    const auto period = firstOutOfRange(form.betRows);
    if (!period)
        return std::nullopt;
    return QStringLiteral("第 ") + QString::number(*period) +
           QStringLiteral(" 期起倍数或金额超出可计算范围，请降低目标收益或减少期数");
}

// ---- position digits

void PlanEntryModel::toggleDigit(int position, int digit) {
    // Out-of-range positions or digits are ignored silently rather than asserted.
    if (position < 0 || position > 4 || digit < 0 || digit > 9)
        return;
    QList<int>& set = _positionDigits[position];
    // removeOne fails only when the digit is absent, so a second click removes it. Digits stay in
    // click order, not sorted.
    if (!set.removeOne(digit))
        set << digit;
}

// The list is rebuilt from 0 to 9, so the result is ascending. All gives every digit, Invert turns
// {1,3} into the other 8 digits, and Clear matches neither branch and leaves it empty.
void PlanEntryModel::quickAction(int position, QuickAction action) {
    if (position < 0 || position > 4)
        return;
    QList<int>& set = _positionDigits[position];
    QList<int> next;
    for (int d = 0; d <= 9; ++d) {
        if (action == All || (action == Invert && !set.contains(d)))
            next << d;
    }
    set = next;
}

// Only positions with at least one digit appear, keyed by position index.
QMap<int, QList<int>> PlanEntryModel::selectedNumbers() const {
    QMap<int, QList<int>> out;
    for (int i = 0; i < _positionDigits.size(); ++i) {
        if (!_positionDigits[i].isEmpty())
            out.insert(i, _positionDigits[i]);
    }
    return out;
}

// An empty result means nothing is picked, and digits appear in their stored order.
QString PlanEntryModel::digitsText() const {
    QStringList lines;
    for (int i = 0; i < _positionDigits.size(); ++i) {
        if (_positionDigits[i].isEmpty())
            continue;
        QStringList digits;
        for (int d : _positionDigits[i])
            digits << QString::number(d);
        lines << PlayTypes::positionLongName(i) + QStringLiteral(": ") + digits.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// A line applies to a position when it starts with that position's long name. Each ASCII digit
// after the name is added once, in order of first appearance; separators and full-width digits are
// skipped. The whole five-list set is replaced, so positions not mentioned are cleared. When no
// digit is recognised, the current picks stay and false is returned.
bool PlanEntryModel::applyDigitsText(const QString& text) {
    QList<QList<int>> next(5);
    bool any = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        for (int i = 0; i < 5; ++i) {
            const QString name = PlayTypes::positionLongName(i);
            if (!line.startsWith(name))
                continue;
            for (const QChar c : line.mid(name.size())) {
                const ushort u = c.unicode();
                if (u >= '0' && u <= '9' && !next[i].contains(u - '0'))
                    next[i] << int(u - '0');
            }
            any = any || !next[i].isEmpty();
        }
    }
    if (any)
        _positionDigits = next;
    return any;
}

// ---- combinations and numbers

bool PlanEntryModel::showsComboButtons() const {
    // The star pages show them only when there is a choice; the two-digit pages always.
    return _kind != Kind::Dingweidan && (_kind != Kind::Direct || _length == 2 || _combos.size() > 1);
}

// Appending keeps the order of selection, which is the order buildPlan writes the combinations in.
void PlanEntryModel::toggleCombo(int index) {
    if (index < 0 || index >= _combos.size())
        return;
    if (!_selectedCombos.removeOne(index))
        _selectedCombos << index;
}

void PlanEntryModel::selectAllCombos() {
    _selectedCombos.clear();
    for (int i = 0; i < _combos.size(); ++i)
        _selectedCombos << i;
}

// The complement is built in ascending index order, whatever order the selection had.
void PlanEntryModel::invertCombos() {
    QList<int> next;
    for (int i = 0; i < _combos.size(); ++i) {
        if (!_selectedCombos.contains(i))
            next << i;
    }
    _selectedCombos = next;
}

void PlanEntryModel::clearCombos() { _selectedCombos.clear(); }

// Parsing without reporting also clears any format error from an earlier submit as soon as the
// text changes.
void PlanEntryModel::setNumberText(const QString& text) {
    _numberText = text;
    parseNumbers(false);
}

// Sorting the characters makes permutations equal: "32" becomes "23" and "213" becomes "123".
// Strings of any other length come back unchanged.
QString PlanEntryModel::normalize(const QString& number, int length) {
    if (number.size() != length)
        return number;
    QString s = number;
    std::sort(s.begin(), s.end());
    return s;
}

NumberReading PlanEntryModel::readNumbers(const QString& text, int length, bool group) {
    NumberReading r;
    QSet<QString> seen;
    for (const QString& raw : TextPieces::split(text)) {
        // Full-width digits come from Chinese input methods and mean the same digits; any other
        // script's digits are not numbers of this game.
        QString piece = raw;
        // Full-width digits are rewritten in place, so later padding and comparison see ASCII
        // digits.
        bool digitsOnly = true;
        for (QChar& c : piece) {
            const ushort u = c.unicode();
            if (u >= 0xFF10 && u <= 0xFF19)
                c = QChar(u - 0xFF10 + '0');
            else if (u < '0' || u > '9')
                digitsOnly = false;
        }
        // Pieces longer than the page's length, or with any non-digit, go to bad unchanged and are
        // never padded.
        if (!digitsOnly || piece.size() > length) {
            r.bad << raw;
            continue;
        }
        // Short pieces are zero-padded on the left, so "7" on a three-digit page is read as "007".
        piece = piece.rightJustified(length, QLatin1Char('0'));
        if (!group) {
            if (!seen.contains(piece)) {
                seen.insert(piece);
                r.valid << piece;
            }
            continue;
        }
        // Group check runs after padding: "11", "777" and a lone "0" on a two-digit page (read as
        // "00") count as same-digit numbers.
        if (std::all_of(piece.begin(), piece.end(), [&](QChar c) { return c == piece.front(); })) {
            ++r.removedSame;
            continue;
        }
        // Duplicates are judged by the sorted form, but the first spelling is the one kept: "23
        // 32" keeps "23" and counts one removal.
        const QString normal = normalize(piece, length);
        if (seen.contains(normal)) {
            ++r.removedDuplicates;
            continue;
        }
        seen.insert(normal);
        r.valid << piece;
    }
    return r;
}

// The removal hint is rebuilt only for group pages. The format error is set only when report is
// true; any parse without reporting clears it.
void PlanEntryModel::parseNumbers(bool report) {
    const bool group = _kind == Kind::Group;
    const NumberReading r = readNumbers(_numberText, _length, group);
    _validNumbers = r.valid;
    _removalHint.reset();
    if (group) {
        QStringList parts;
        if (r.removedSame > 0)
            parts << QStringLiteral("剔除 ") + QString::number(r.removedSame) +
                         (_length == 2 ? QStringLiteral(" 个对子号") : QStringLiteral(" 个豹子号"));
        if (r.removedDuplicates > 0)
            parts << QStringLiteral("剔除 ") + QString::number(r.removedDuplicates) +
                         (_length == 2 ? QStringLiteral(" 个反转重复号") : QStringLiteral(" 个排列重复号"));
        if (!parts.isEmpty())
            _removalHint = parts.join(QStringLiteral("，"));
    }
    if (report && !r.bad.isEmpty())
        _formatError = QStringLiteral("存在位数不符的号码: ") + r.bad.join(QStringLiteral(", "));
    else
        _formatError.reset();
}

// ---- texts

QString PlanEntryModel::comboHeading() const {
    // Two-digit pages omit the count of combinations from the heading.
    if ((_kind == Kind::Direct || _kind == Kind::Group) && _length == 2)
        return QStringLiteral("位置组合：");
    return QStringLiteral("位置组合（") + QString::number(_combos.size()) + QStringLiteral(" 种）：");
}

QString PlanEntryModel::inputHint() const {
    if (_kind == Kind::Group) {
        return _length == 2
                   ? QStringLiteral("输入两位数号码（不分顺序），用空格、逗号或换行分隔。\n自动剔除对子号(如11)和反转重复号(23和32视为同号)\n例如: 12 13 14 23 24 34 ...")
                   : QStringLiteral("输入三位数号码（不分顺序），用空格、逗号或换行分隔。\n自动剔除豹子号(如111)和排列重复号(123/132/213等视为同号)\n例如: 012 013 023 123 234 345 ...");
    }
    if (_length == 2)
        return QStringLiteral("输入两位数号码，用空格、逗号或换行分隔。\n例如: 00 01 02 03 04 05 ...");
    // The examples are 0 to 5 padded to the length, e.g. "000 001 002 003 004 005" for three
    // digits.
    QStringList examples;
    for (int i = 0; i <= 5; ++i)
        examples << QString::number(i).rightJustified(_length, QLatin1Char('0'));
    return QStringLiteral("输入") + QString::number(_length) + QStringLiteral("位数号码，用空格、逗号或换行分隔。\n例如: ") +
           examples.join(QLatin1Char(' '));
}

QString PlanEntryModel::pasteTitle() const {
    if (_kind == Kind::Group)
        return _length == 2 ? QStringLiteral("粘贴二星混选号码") : QStringLiteral("粘贴三星混选号码");
    return _length == 2 ? QStringLiteral("粘贴二星直选号码") : QStringLiteral("粘贴号码");
}

// Cost is bets × unit cost, so 12 bets at 2 yuan show 24. The digit page stops after these two
// parts. The hint and the error come last so their tones follow the counts.
QList<SummaryPart> PlanEntryModel::summary() const {
    const int b = bets();
    const double uc = form.unitCost();
    QList<SummaryPart> out{{QStringLiteral("我的号码：") + QString::number(b) + QStringLiteral(" 注")},
                           {QStringLiteral("单期成本：") + TextNumbers::money(b * uc) + QStringLiteral(" 元")}};
    if (_kind == Kind::Dingweidan)
        return out;
    out << SummaryPart{QStringLiteral("已选 ") + QString::number(_selectedCombos.size()) + QStringLiteral(" 个位置组合")};
    out << SummaryPart{QStringLiteral("有效号码 ") + QString::number(_validNumbers.size()) + QStringLiteral(" 个")};
    if (_kind == Kind::Group && _length == 3) {
        const double odds = form.params().odds;
        // At odds 1980 and 2 yuan, this shows 1980÷6×2÷2 = 330 for 组六 and 660 for 组三.
        out << SummaryPart{QStringLiteral("组六奖金 ") + TextNumbers::money(odds / 6 * uc / 2) + QStringLiteral(" / 组三奖金 ") +
                           TextNumbers::money(odds / 3 * uc / 2)};
    }
    if (_removalHint)
        out << SummaryPart{QStringLiteral("提示: ") + *_removalHint, SummaryPart::Hint};
    if (_formatError)
        out << SummaryPart{*_formatError, SummaryPart::Error};
    return out;
}

// ---- actions

void PlanEntryModel::clearAll() {
    // The schedule is cleared for every kind. The digit page keeps its five lists but empties
    // them. Other pages restore the default combinations, so a five-star page keeps its only one.
    form.betRows.clear();
    if (_kind == Kind::Dingweidan) {
        for (auto& s : _positionDigits)
            s.clear();
        return;
    }
    _numberText.clear();
    _validNumbers.clear();
    _formatError.reset();
    _removalHint.reset();
    _selectedCombos = defaultCombos();
}

// On the digit page, no digits returns the message and leaves the previous rows untouched. Other
// pages re-parse silently first, so bets() counts the current text.
std::optional<QString> PlanEntryModel::compute() {
    if (_kind == Kind::Dingweidan) {
        if (bets() == 0)
            return QStringLiteral("请至少在每个参与的位上选择一个号码");
    } else {
        parseNumbers(false);
    }
    const int b = bets();
    // Zero bets gives an empty schedule, which in turn yields no range message.
    form.betRows = b == 0 ? QList<BetRow>() : calcBetRows(form.params(), b, prizeRule());
    return outOfRangeMessage();
}

std::optional<QString> PlanEntryModel::submitCheck() {
    if (_kind == Kind::Dingweidan)
        return bets() == 0 ? std::optional<QString>(QStringLiteral("请至少在每个参与的位上选择一个号码")) : std::nullopt;
    // This re-parse reports, so any bad piece blocks submission. The checks run in order: format,
    // then empty numbers, then empty combinations.
    parseNumbers(true);
    if (_formatError) {
        if (_kind == Kind::Direct && _length == 2)
            return QStringLiteral("计划内容中存在位数不符合的号码，请重新输入！\n") + *_formatError;
        return QStringLiteral("计划内容中存在位数不符合的号码: ") + *_formatError;
    }
    if (_validNumbers.isEmpty())
        return QStringLiteral("请输入号码");
    if (_selectedCombos.isEmpty())
        return QStringLiteral("请至少选择一个位置组合");
    return std::nullopt;
}

qint64 PlanEntryModel::uniqueIdMs(qint64 nowMs) {
    // Two submissions within one millisecond would otherwise share an id and replace each other.
    static qint64 last = 0;
    // Within the process, ids only rise. Two calls at 1000 give 1000 and 1001, and a later call at
    // 999 gives 1002.
    last = std::max(nowMs, last + 1);
    return last;
}

PlanEntryModel::SubmitOutcome PlanEntryModel::submit(const PublishContext& ctx) {
    if (auto message = submitCheck())
        return {std::nullopt, *message};
    // An unknown latest issue would give a plan whose range no draw ever enters.
    if (!IssueCalculator::parse(ctx.latestIssue))
        return {std::nullopt, QStringLiteral("最新期号未知，请等开奖数据更新后再提交计划")};
    const int b = bets();
    // The schedule is recomputed from the current inputs, whatever compute() left. It stays in
    // form.betRows even when the range check below refuses the plan.
    form.betRows = calcBetRows(form.params(), b, prizeRule());
    // A plan is never published with a multiplier the table could not show.
    if (auto message = outOfRangeMessage())
        return {std::nullopt, *message};
    const int periods = form.params().totalPeriods;
    // The plan starts at the issue after the latest and covers exactly the clamped period count.
    // With 2 periods, it ends two issues after the latest.
    const QString start = IssueCalculator::addPeriod(ctx.latestIssue, 1, ctx.perDay);
    const QString end = IssueCalculator::addPeriod(ctx.latestIssue, periods, ctx.perDay);
    return {buildPlan(ctx, start, end),
            QStringLiteral("计划已提交: ") + start + QLatin1Char('~') + end + QLatin1Char(' ') + QString::number(b) +
                QStringLiteral("注")};
}

// Group numbers are stored in sorted-digit form and every number list is sorted, so equal picks
// give equal records. Combinations keep their selection order.
PlanRecord PlanEntryModel::buildPlan(const PublishContext& ctx, const QString& start, const QString& end) const {
    const Params p = form.params();
    PlanRecord plan;
    plan.id = PlanRecord::newId(uniqueIdMs(ctx.nowMs));
    plan.lotteryType = ctx.lottery;
    plan.playType = playType();
    plan.startIssue = start;
    plan.endIssue = end;
    plan.totalPeriods = p.totalPeriods;
    plan.unitCost = p.unitCost;
    plan.odds = p.odds;
    plan.totalBets = bets();
    for (const BetRow& r : form.betRows)
        plan.multipliers << r.multiplier;
    // If there are no rows, every period is written with multiplier 1.
    if (plan.multipliers.isEmpty())
        plan.multipliers = QList<int>(p.totalPeriods, 1);
    if (_kind == Kind::Dingweidan) {
        plan.selectedNumbers = selectedNumbers();
        return plan;
    }
    for (int i : _selectedCombos)
        plan.extraCombos << _combos[i].positions;
    QStringList numbers;
    for (const QString& n : _validNumbers)
        numbers << (_kind == Kind::Group ? normalize(n, _length) : n);
    std::sort(numbers.begin(), numbers.end());
    plan.singleStyleNumbers = numbers;
    return plan;
}
