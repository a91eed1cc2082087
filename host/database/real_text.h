// How a client reads a floating-point column: the shortest text that reads
// back as the same double ("125", "2.5", "0.1", "1e+21"), whichever database
// holds it. SQLite would give "125.0" for a value PostgreSQL gives as "125";
// a label, a compared value or an id taken from the column must not depend
// on the database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vornel::host::database {

std::string real_text(double value);

// `text` as a database wrote a floating-point value ("125", "1.5e-07",
// "Infinity", "NaN"), in the form of real_text; nothing when it is no
// number.
std::optional<std::string> real_text(std::string_view text);

}  // namespace vornel::host::database
