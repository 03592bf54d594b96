#pragma once

#include "formulatree_p.h"

#include <QString>
#include <functional>

namespace platform::formula
{

// A condition node in words for a report heading ("Data dal 07/03/2002"): a field is named by
// caption(field) where that gives a non-empty text, by its place ("campo 2") otherwise.
QString describe(const Node& node, const std::function<QString(int field)>& caption);

} // namespace platform::formula
