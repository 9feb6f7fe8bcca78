#pragma once
#include "plans/plan_record.h"

#include <QByteArray>
#include <QList>
#include <optional>

// One answer of the plan list: a page of it, or the whole list from a server that does not page.
struct PlanListPage {
    QList<PlanRecord> plans;
    qint64 total = 0;
    qint64 pageSize = 0;
    bool paged = false;
};

// Reads a plan list answer straight from its bytes. A player's list can hold 100000 plans
// (50 MB): building a JSON document of it and then the records takes seconds, this takes a
// fraction. Plans shaped as the server writes them are read here; any plan with a field of
// another shape is handed to PlanRecord::fromJson, so both readings agree on every input.
namespace PlanListReader {

// None when the body is not a successful plan list answer: the caller reads it the general
// way and reports what the server said.
std::optional<PlanListPage> read(const QByteArray& body);

} // namespace PlanListReader
