#pragma once
// A client's statement as the PostgreSQL backend sends it: by its shape, the
// literals taken out as typed parameters ($1, $2, ...) so that one prepared
// statement serves every statement of that shape, each parameter given the
// type the server gives such a literal (a quoted text stays of unknown type,
// an integer int4 or int8, a decimal numeric), so that the statement means
// what its text says.

#include "host/database/postgres_link.h"
#include "protocol/typed_statement.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::host::database {

struct PgShapedStatement {
  std::string shape;  // the text with $n for each literal taken out
  std::vector<PgParameter> parameters;
  std::string key;  // the shape and the parameter types: what a prepared statement serves
};

// The shape, or nothing when the text is best sent as it stands: besides
// what parameterize() leaves, a literal glued to a word before it (E'..',
// B'..') stays.
std::optional<PgShapedStatement> pg_shape(std::string_view sql);

// A client's typed statement as the backend sends it: its shape as it
// stands, each value a parameter of its type (an integer int4 or int8, a
// decimal numeric, a text of unknown type as a quoted literal is, a null).
PgShapedStatement pg_typed(const protocol::TypedStatement& statement);

// True for a statement that would end or split the transaction the clients'
// statements run in (BEGIN, COMMIT, ROLLBACK, SAVEPOINT, PREPARE, ...), or
// drop the prepared statements (DISCARD, DEALLOCATE), or copy from the
// client: those are refused before they run.
bool pg_refused_statement(std::string_view sql);

}  // namespace vornel::host::database
