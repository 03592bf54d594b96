#pragma once

#include "formulatree_p.h"
#include "platform/report/formula.h"

namespace platform::formula
{

// Whether the record read gives true for a condition node. A comparison with a side of no value,
// or with a field value not of the kind the node promises, is false.
bool evaluate(const Node& node, const Formula::FieldReader& read);

} // namespace platform::formula
