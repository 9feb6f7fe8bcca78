/*
 * Checks that NumberFilter::generate keeps exactly the texts that referenceFilterWalk keeps, in
 * the same order, for many randomly built criteria. randomCriteria flips random options in every
 * option set and each per-position kill set, and sometimes fills code fields with messy text from
 * randomCodes. describe turns a failing criteria set into one line for the failure message. Each
 * data row uses a fixed seed, so a failing round repeats on every run. The test also requires more
 * than half the rounds to keep something other than nothing or the whole space.
 */
#include "filters/filter_catalog.h"
#include "filters/number_filter.h"
#include "filters/reference_filter_walk.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one to four digit pieces, each 1 to digits+1 long because the upper bound of bounded is
// exclusive. With digits 3, a piece is 1 to 4 digits long. Each piece is followed by one separator
// drawn from ASCII, full-width punctuation, newline, tab or a double space.
QString randomCodes(QRandomGenerator& rng, int digits) {
    static const QStringList separators = {u" "_s,  u","_s,  u"，"_s, u"；"_s,
                                           u"、"_s, u"\n"_s, u"\t"_s, u"  "_s};
    QStringList pieces;
    const int count = rng.bounded(1, 5);
    for (int i = 0; i < count; ++i) {
        // Mostly valid pieces; now and then one digit too many or a letter, which parsing drops.
        const int len = rng.bounded(1, digits + 2);
        QString p;
        for (int j = 0; j < len; ++j)
            p += QChar(char16_t(u'0' + rng.bounded(10)));
        if (rng.bounded(8) == 0)
            p += u'x';
        pieces << p;
    }
    QString text;
    for (const QString& p : pieces)
        text += p + separators.at(rng.bounded(int(separators.size())));
    return text;
}

FilterCriteria randomCriteria(QRandomGenerator& rng, int size, int codeOneIn) {
    FilterCriteria c(size);
    // Each option of the set is hit with chance perMille/1000. When keep is true a hit clears the
    // option, otherwise it sets it. So 300 for Types touches about three options in ten.
    auto sprinkle = [&](FilterOptionSet set, int perMille, bool keep) {
        const int options = int(FilterCatalog::optionLabels(size, set).size());
        for (int i = 0; i < options; ++i)
            if (rng.bounded(1000) < perMille)
                c.setChecked(set, i, !keep);
    };
    sprinkle(FilterOptionSet::Types, 300, true);
    sprinkle(FilterOptionSet::Danma, 150, true);
    sprinkle(FilterOptionSet::KillSums, 100, false);
    sprinkle(FilterOptionSet::KillTails, 100, false);
    sprinkle(FilterOptionSet::KillSpans, 100, false);
    sprinkle(FilterOptionSet::Kill012, 150, false);
    sprinkle(FilterOptionSet::KillBms, 40, false);
    sprinkle(FilterOptionSet::KillJo, 100, false);
    sprinkle(FilterOptionSet::KillZh, 100, false);
    // Every position 0..size-1 has its own kill set, drawn at 80 per mille.
    for (int p = 0; p < size; ++p)
        sprinkle(killPositionSet(p), 80, false);
    // Each code field is filled with chance 1/codeOneIn, so 1 fills every field and 3 fills about
    // a third.
    for (const FilterCodeFieldInfo& f : FilterCatalog::codeFields(size))
        if (rng.bounded(codeOneIn) == 0)
            c.setCodeText(f.field, randomCodes(rng, f.digits));
    return c;
}

// Writes one part per option set index with its checked labels, then each code field's label
// followed by its raw text, so a failure message can rebuild the criteria.
QString describe(const FilterCriteria& c) {
    QStringList parts;
    for (int s = 0; s < kFilterOptionSetCount; ++s)
        parts << QString::number(s) + u"="_s + c.checkedLabels(static_cast<FilterOptionSet>(s)).join(u',');
    for (const FilterCodeFieldInfo& f : FilterCatalog::codeFields(c.size()))
        parts << f.label + c.codeText(f.field);
    return parts.join(u' ');
}

} // namespace

// The fast walk must keep exactly what the literal text walk keeps, whatever the criteria.
class TestFiltersEquivalence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchesReferenceWalk_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("codeOneIn"); // chance of filling each code field
        // The number of rounds drops as size grows; the last row fills every code field on each
        // round.
        QTest::newRow("two") << 2 << 400 << 3;
        QTest::newRow("three") << 3 << 100 << 3;
        QTest::newRow("four") << 4 << 12 << 2;
        QTest::newRow("five, every code field") << 5 << 3 << 1;
    }
    void matchesReferenceWalk() {
        QFETCH(int, size);
        QFETCH(int, rounds);
        QFETCH(int, codeOneIn);
        // The seed depends only on size, so each row replays the same criteria sequence.
        QRandomGenerator rng(20260521u + quint32(size));
        int nonTrivial = 0;
        for (int i = 0; i < rounds; ++i) {
            const FilterCriteria c = randomCriteria(rng, size, codeOneIn);
            const QStringList expected = referenceFilterWalk(c);
            const FilterResult got = NumberFilter::generate(c);
            // Whole lists are compared, so a difference in order fails the round just like a
            // missing or extra text.
            if (got.texts() != expected)
                QFAIL(qPrintable(u"round %1 differs (%2 vs %3): %4"_s.arg(i)
                                     .arg(got.count())
                                     .arg(expected.size())
                                     .arg(describe(c))));
            // A round counts only if the expected list is neither empty nor equal in length to
            // spaceSize(size).
            nonTrivial += expected.isEmpty() || expected.size() == FilterCatalog::spaceSize(size) ? 0 : 1;
        }
        // The random sets must actually exercise the criteria, not just empty or full lists.
        QVERIFY(nonTrivial * 2 > rounds);
    }
};

QTEST_GUILESS_MAIN(TestFiltersEquivalence)
#include "tst_filters_equivalence.moc"
