#pragma once
#include "filters/filter_criteria.h"

#include <QStringList>

// The literal walk: every number as text, every criterion by its text-level rule, hash sets of
// labels. Slow on purpose; it is the yardstick that NumberFilter::generate is checked and timed
// against, never the path the dialogs use.
QStringList referenceFilterWalk(const FilterCriteria& criteria);
