/*
 * Filters numbers by checking every number of the space, as text, against each criterion through
 * FilterMeasures, with the checked labels gathered into hash sets first. A number is kept when a
 * checked type box covers it, it holds a 胆码 digit, none of its sum, tail, span, patterns or
 * position digits is killed, and it passes every code list. The output follows ascending number
 * order.
 */
#include "filters/reference_filter_walk.h"

#include "filters/filter_measures.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Patterns are compared as label text, so a label must equal what FilterMeasures produces for a
// number.
QSet<QString> labelSet(const FilterCriteria& c, FilterOptionSet set) {
    const QStringList labels = c.checkedLabels(set);
    return QSet<QString>(labels.begin(), labels.end());
}

// Each label is read with toInt. A label that does not parse becomes 0.
QSet<int> numberSet(const FilterCriteria& c, FilterOptionSet set) {
    QSet<int> out;
    for (const QString& l : c.checkedLabels(set))
        out.insert(l.toInt());
    return out;
}

// Whether the type box with this label covers the number (the size tables of each dialog).
bool boxCovers(const QString& box, const QString& number) {
    const QString type = FilterMeasures::typeName(number);
    const bool run = FilterMeasures::isRun(number);
    // The run boxes of every size are decided by the run test alone.
    if (box == u"二连"_s || box == u"三连"_s || box == u"四连号"_s || box == u"五连号"_s)
        return run;
    if (number.size() == 2) {
        if (box == u"对子"_s)
            return type == u"对子"_s;
        return type != u"对子"_s && !run; // 杂号, 不连
    }
    if (number.size() == 3 && box == u"不连"_s)
        return !run;
    if (box == u"三同/葫芦"_s)
        return type == u"三同"_s || type == u"葫芦"_s;
    if (box == u"两对"_s)
        return type == u"双对"_s;
    if (box == u"非对"_s || box == u"非对(ABCD)"_s)
        return type == u"非"_s;
    // Only the text before '(' is compared, so "三同(AAAB)" matches type "三同". A label without '('
    // is compared whole.
    return box.section(u'(', 0, 0) == type; // 豹子, 组三, 组六, 三同(AAAB), 四同(AAAAB), 单对, ...
}

} // namespace

QStringList referenceFilterWalk(const FilterCriteria& c) {
    const int size = c.size();
    const QStringList boxes = c.checkedLabels(FilterOptionSet::Types);
    const QSet<int> danma = numberSet(c, FilterOptionSet::Danma);
    const QSet<int> killSums = numberSet(c, FilterOptionSet::KillSums);
    const QSet<int> killTails = numberSet(c, FilterOptionSet::KillTails);
    const QSet<int> killSpans = numberSet(c, FilterOptionSet::KillSpans);
    const QSet<QString> kill012 = labelSet(c, FilterOptionSet::Kill012);
    const QSet<QString> killBms = labelSet(c, FilterOptionSet::KillBms);
    const QSet<QString> killJo = labelSet(c, FilterOptionSet::KillJo);
    const QSet<QString> killZh = labelSet(c, FilterOptionSet::KillZh);
    QList<QSet<int>> killPositions;
    for (int p = 0; p < size; ++p)
        killPositions << numberSet(c, killPositionSet(p));
    QList<QPair<bool, QStringList>> codeLists; // (must, codes) in field order
    for (const FilterCodeFieldInfo& f : FilterCatalog::codeFields(size)) {
        const bool must = f.field == FilterCodeField::MustTwo || f.field == FilterCodeField::MustThree ||
                          f.field == FilterCodeField::MustFour;
        codeLists.append({must, FilterMeasures::parseCodeList(c.codeText(f.field), f.digits)});
    }

    QStringList out;
    const int space = FilterCatalog::spaceSize(size);
    for (int n = 0; n < space; ++n) {
        const QString s = FilterMeasures::numberText(size, n);
        // With no type box checked nothing is covered, so every number is dropped.
        bool covered = false;
        for (const QString& box : boxes)
            covered = covered || boxCovers(box, s);
        if (!covered)
            continue;
        bool hasDanma = false;
        for (QChar ch : s)
            hasDanma = hasDanma || danma.contains(ch.digitValue());
        if (!hasDanma)
            continue;
        if (killSums.contains(FilterMeasures::digitSum(s)) ||
            killTails.contains(FilterMeasures::sumTail(s)) || killSpans.contains(FilterMeasures::span(s)) ||
            kill012.contains(FilterMeasures::pattern012(s)))
            continue;
        bool positionKilled = false;
        // Position p is checked against the digit at the same position of the text, counted from
        // the left.
        for (int p = 0; p < size; ++p)
            positionKilled = positionKilled || killPositions.at(p).contains(s.at(p).digitValue());
        if (positionKilled)
            continue;
        if (killBms.contains(FilterMeasures::patternBms(s)) ||
            killJo.contains(FilterMeasures::patternJo(s)) || killZh.contains(FilterMeasures::patternZh(s)))
            continue;
        bool codesPass = true;
        for (const auto& [must, codes] : codeLists) {
            // An empty must list is skipped. An empty kill list never hits and so passes. Once a
            // list fails, the remaining lists are skipped.
            if (!codesPass || (must && codes.isEmpty()))
                continue;
            bool hit = false;
            for (const QString& code : codes)
                hit = hit || FilterMeasures::containsCode(s, code);
            codesPass = must ? hit : !hit;
        }
        if (codesPass)
            out << s;
    }
    return out;
}
