// The statements the run writes: the text it prints is the one it has always
// printed, and the shape and values the host binds say the same statement.

#include "joiner/run/sql_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornel::joiner::sql {
namespace {

using protocol::DecimalText;
using protocol::StatementValue;

// Each % in the template takes the next part in turn; text is the printed statement, shape is the
// same statement with each value replaced by $1, $2 and on, while names stay inline.
struct Case {
  const char* name;
  Statement statement;
  const char* text;
  const char* shape;
  std::vector<StatementValue> values;
};

TEST(SqlStatement, PrintsTheRunsTextAndCarriesTheValuesTyped) {
  const std::string id = "O'Brien";
  const Case cases[] = {
      {"a node row",
       Statement("insert into %(mslink,%) values (%,%,%);", Name{"nodes"}, Name{"node_id"}, Integer{40}, Text{"40"},
                 Hundredths{1234.5678}),
       "insert into nodes(mslink,node_id) values (40,'40',1234.57);",
       "insert into nodes(mslink,node_id) values ($1,$2,$3);",
       {std::int64_t{40}, std::string("40"), DecimalText{"1234.57"}}},
      {"a quote in a text",
       Statement("update % set % = % where mslink = %;", Name{"lines"}, Name{"from_id"}, Text{id}, Integer{7}),
       "update lines set from_id = 'O''Brien' where mslink = 7;",
       "update lines set from_id = $1 where mslink = $2;",
       {std::string("O'Brien"), std::int64_t{7}}},
      {"numbers read from a numeric column",
       Statement("update % set %=%,%=% where mslink=%;", Name{"n"}, Name{"a"}, Number{"-12"}, Name{"b"},
                 Number{"2.5e3"}, Integer{1}),
       "update n set a=-12,b=2.5e3 where mslink=1;",
       "update n set a=$1,b=$2 where mslink=$3;",
       {std::int64_t{-12}, DecimalText{"2.5e3"}, std::int64_t{1}}},
      {"no value",
       Statement("update % set %=NULL where mslink=%;", Name{"lin"}, Name{"dist"}, Integer{3}),
       "update lin set dist=NULL where mslink=3;",
       "update lin set dist=NULL where mslink=$1;",
       {std::int64_t{3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.statement.text(), c.text);
    EXPECT_EQ(c.statement.typed().shape, c.shape);
    EXPECT_EQ(c.statement.typed().values, c.values);
  }
}

// Three marks with two parts, and one mark with two parts, both end the process; the empty pattern
// accepts any message.
TEST(SqlStatementDeathTest, AMarkWithoutItsPartIsACallersFault) {
  EXPECT_DEATH(Statement("update % set %=%;", Name{"t"}, Name{"c"}), "");
  EXPECT_DEATH(Statement("update %;", Name{"t"}, Integer{1}), "");
}

}  // namespace
}  // namespace vornel::joiner::sql
