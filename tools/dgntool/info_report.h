#pragma once
// dgntool info: a design file's summary, one fact per line as "key=value"
// text, or one JSON object with the same facts under the same keys.

#include <ostream>

#include "tools/dgntool/design_summary.h"
#include "tools/dgntool/element_dump.h"

namespace vornel::dgntool {

void write_summary(const DesignSummary& summary, DumpFormat format, std::ostream& out);

}  // namespace vornel::dgntool
