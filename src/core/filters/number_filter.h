#pragma once
#include "filters/filter_criteria.h"
#include "filters/filter_result.h"

// The filter walk and the list operations built on it. Pure functions: no shared mutable state, so
// they may run on any thread (the tables they read are built once and never change).
namespace NumberFilter {
// Every number of the size's space that passes all criteria, ascending.
FilterResult generate(const FilterCriteria& criteria);
// 组选: drops numbers whose digits are all equal and keeps the first number of each digit multiset.
FilterResult toGroup(const FilterResult& results);
// Every number of the full direct space that the list does not hold, ascending.
FilterResult inverse(const FilterResult& results);
} // namespace NumberFilter
