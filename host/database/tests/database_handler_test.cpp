// Requests 93 and 176 as dgnhost's handlers take them, malformed ones
// included: every answer stays within the record and the reply buffer.

#include "host/database/database_status.h"
#include "host/requests/handlers.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"
#include "protocol/request_record.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

namespace vornel::host {
namespace {

namespace fs = std::filesystem;
using namespace database;

// The pid stamped as sender on every record built here, so all the requests of a test come from
// one client; the detach record in the first test derives its key from it.
constexpr std::int32_t kClient = 4242;

// A record as the queue delivers it: the sender's pid stamped.
std::vector<std::byte> record(std::int32_t code, std::size_t payload) {
  protocol::RequestRecord request(code, payload);
  // Every record carries this same sender, so an attach made by one request covers the requests
  // that follow it.
  request.put(protocol::kRecordSender, kClient);
  return {request.bytes().begin(), request.bytes().end()};
}

// Builds a database request whose payload is the fixed fields plus `data`. `n` is written as the
// data length on its own, so a test can claim more or fewer bytes than it sends, as the eight-byte
// statement with n 5000 does.
std::vector<std::byte> database_record(std::int32_t operation, std::int32_t n, std::string_view data = {}) {
  const protocol::DatabaseRequestFields& fields = protocol::kDatabaseRequestFields;
  auto bytes = record(protocol::kDatabaseRequest, data.size() + fields.payload_beyond_data);
  fields.operation.store(bytes, operation);
  fields.data_length.store(bytes, n);
  // Skipped for empty data, which leaves the data area zeroed. The copy lands at the data offset
  // that the request layout defines.
  if (!data.empty()) std::memcpy(bytes.data() + fields.data, data.data(), data.size());
  return bytes;
}

// A statement batch's data: the count it says, then the statements with
// their NULs.
std::string batch_data(std::int16_t count, std::initializer_list<std::string_view> statements) {
  // The first two bytes hold the int16 count in host byte order. The count need not match how many
  // statements follow it.
  std::string data(2, '\0');
  std::memcpy(data.data(), &count, 2);
  // Each statement is followed by its NUL, so an empty statement still takes one byte, and text
  // appended afterwards has none.
  for (std::string_view statement : statements) (data += statement) += '\0';
  return data;
}

std::vector<std::byte> batch_record(const std::string& data) {
  // The data length covers the count and every statement with its NUL.
  return database_record(protocol::kExecuteStatements, static_cast<std::int32_t>(data.size()), data);
}

class DatabaseHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by pid so that test processes running at once do not share one database
    // file.
    dir_ = fs::temp_directory_path() / ("vornel_dbhandler_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "run.db").string();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    // The handle closes this setup connection when SetUp returns, before the handlers open the
    // same file.
    ConnectionHandle db(raw);
    // Entity 7 is table t, with nextocc 1 and one row of mslink 1. That row's long_value is 1000
    // 'v' characters, used by the truncation test. Columns b and c are the ones the batch test
    // writes.
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "create table mscatalog (tablename text, entitynum integer, nextocc integer);"
                           "insert into mscatalog values ('t', 7, 1);"
                           "create table t (mslink integer primary key, long_value text, b text, c text);"
                           "insert into t values (1, printf('%.1000c', 'v'), 'x', 'y');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  void TearDown() override {
    // Closed before the folder is removed, since the session may still hold the file open.
    session_.database.disconnect();
    fs::remove_all(dir_);
  }

  // Attach records go to the attach handler, and detaches go there too because they share its
  // code. Every other record goes to the database request handler.
  Reply send(const std::vector<std::byte>& bytes) {
    Reply reply;
    const auto code = protocol::kRecordCode.load(bytes);
    if (code == protocol::kServerAttachRequest)
      requests::database_attach(session_, bytes, reply);
    else
      requests::database_request(session_, bytes, reply);
    return reply;
  }

  void attach_and_connect() {
    // Attaching comes first because, before it, every database request is answered kDbNotAttached.
    ASSERT_EQ(send(record(protocol::kServerAttachRequest, protocol::kServerAttachFields.payload)).status(), 0);
    // The name travels with its terminating NUL, and the length counts it.
    const std::string name = path_ + '\0';
    ASSERT_EQ(send(database_record(protocol::kConnectDatabase, static_cast<std::int32_t>(name.size()), name)).status(),
              0);
  }

  fs::path dir_;
  std::string path_;
  HostSession session_;
};

// A request before attaching gets kDbNotAttached, no data and a zero length field. A detach is
// refused in the same way until the client has attached. Once accepted, the detach closes the
// database, since this client is the only one.
TEST_F(DatabaseHandlerTest, OnlyAttachedClientsAreServed) {
  Reply reply = send(database_record(protocol::kExecuteStatement, 9, "select 1;"));
  EXPECT_EQ(reply.status(), kDbNotAttached);
  EXPECT_EQ(reply.length_field(), 0);
  EXPECT_TRUE(reply.data().empty());
  auto detach = record(protocol::kServerAttachRequest, protocol::kServerAttachFields.payload);
  // An attach record carrying this key is taken as the client's detach, as the refused and then
  // accepted answers below show.
  protocol::kServerAttachFields.key.store(detach, 0x10000 + kClient);
  EXPECT_EQ(send(detach).status(), kDbNotAttached);
  attach_and_connect();
  EXPECT_EQ(send(detach).status(), 0);
  EXPECT_FALSE(session_.database.connected());
}

TEST_F(DatabaseHandlerTest, MalformedRequestsGetAStatusNeverAReadPastTheRecord) {
  attach_and_connect();
  // A names request whose record is then cut short. The handler must notice that bytes are missing
  // rather than read past the record.
  auto truncated_names = database_record(protocol::kFieldNames, 6, "\x07\x00\x14\x00\x40\x00");
  truncated_names.resize(26);  // the record ends inside the data
  struct Case {
    const char* what;
    std::vector<std::byte> bytes;
    int status;
  };
  // Every case must come back with no data and a zero length field, including the statement
  // without NUL that is accepted. A malformed batch fails as a whole with one status, not with a
  // list of statuses. A count of 65 is beyond the batch limit.
  const Case cases[] = {
      {"field with 2 of 12 bytes", database_record(protocol::kGetField, 2, std::string(12, '\0')), kDbUnknownOperation},
      {"names cut off", truncated_names, kDbUnknownOperation},
      {"null record, negative n", database_record(protocol::kNullActive, -5, "\x07\x00"), kDbUnknownOperation},
      {"unknown operation", database_record(77, 0), kDbUnknownOperation},
      {"record shorter than its header", record(protocol::kDatabaseRequest, 2), kDbUnknownOperation},
      // n beyond the record and no NUL: the text ends with the record.
      {"statement without NUL", database_record(protocol::kExecuteStatement, 5000, "select 1"), kDbOk},
      {"empty statement", database_record(protocol::kExecuteStatement, 0), kDbInvalidStatement},
      {"batch without its count", batch_record(std::string(1, '\0')), kDbInvalidStatement},
      {"batch of fewer statements than it says", batch_record(batch_data(3, {"select 1;", "select 2;"})),
       kDbInvalidStatement},
      {"batch whose last statement has no NUL", batch_record(batch_data(1, {}) + "select 1;"), kDbInvalidStatement},
      {"batch of a negative count", batch_record(batch_data(-1, {})), kDbInvalidStatement},
      {"batch beyond the limit", batch_record(batch_data(65, {})), kDbInvalidStatement},
  };
  for (const Case& c : cases) {
    Reply reply = send(c.bytes);
    EXPECT_EQ(reply.status(), c.status) << c.what;
    EXPECT_TRUE(reply.data().empty()) << c.what;
    EXPECT_EQ(reply.length_field(), 0) << c.what;
  }
}

// A failing statement does not stop the batch. The misspelled and the empty statements each get
// kDbInvalidStatement, while the first and the last still run, and the last sees the first one's
// change.
TEST_F(DatabaseHandlerTest, ABatchAnswersAStatusForEachStatementInTurn) {
  attach_and_connect();
  Reply reply = send(batch_record(batch_data(
      4, {"update t set b='1' where mslink=1;", "updat t;", "", "update t set c=b || '2' where mslink=1;"})));
  ASSERT_EQ(reply.status(), 0);
  // Four statuses of two bytes each make 8.
  ASSERT_EQ(reply.length_field(), 8);
  const std::span<const std::byte> statuses(reply.data());
  EXPECT_EQ(protocol::load<std::int16_t>(statuses, 0), kDbOk);
  EXPECT_EQ(protocol::load<std::int16_t>(statuses, 2), kDbInvalidStatement);
  EXPECT_EQ(protocol::load<std::int16_t>(statuses, 4), kDbInvalidStatement);
  EXPECT_EQ(protocol::load<std::int16_t>(statuses, 6), kDbOk);
  std::string value;
  // Column 4 of entity 7 is c, which the last statement set to b (just set to '1') followed by
  // '2'.
  ASSERT_EQ(session_.database.field(7, 1, 4, value), kDbOk);
  EXPECT_EQ(value, "12");
  // An empty batch is read and runs nothing.
  reply = send(batch_record(batch_data(0, {})));
  EXPECT_EQ(reply.status(), 0);
  EXPECT_EQ(reply.length_field(), 0);
}

TEST_F(DatabaseHandlerTest, RepliesAreCutToTheCallersSizes) {
  attach_and_connect();
  // A 1000-character value: 255 characters and the NUL.
  std::string field(12, '\0');
  // The 12-byte field request holds the entity as int16 at 0, the mslink as int32 at 4 and the
  // column as int16 at 8. Here that is entity 7, row 1, column 2, the 1000-character value.
  protocol::store(std::span<std::byte>(reinterpret_cast<std::byte*>(field.data()), 12), 0, std::int16_t{7});
  protocol::store(std::span<std::byte>(reinterpret_cast<std::byte*>(field.data()), 12), 4, std::int32_t{1});
  protocol::store(std::span<std::byte>(reinterpret_cast<std::byte*>(field.data()), 12), 8, std::int16_t{2});
  Reply reply = send(database_record(protocol::kGetField, 12, field));
  ASSERT_EQ(reply.status(), 0);
  // The value is cut to the fixed field size and still ends in a NUL. The length field reports
  // that fixed size, not the value's own length.
  ASSERT_EQ(reply.data().size(), protocol::kFieldValueBytes);
  EXPECT_EQ(reply.data().back(), std::byte{0});
  EXPECT_EQ(reply.length_field(), static_cast<std::int32_t>(protocol::kFieldValueBytes));

  // width and count are what the caller asks for. names is how many slots the reply should hold,
  // and first is the first name as cut to width.
  struct NamesCase {
    std::int16_t width, count;
    std::int16_t names;
    const char* first;
  };
  // Table t has four columns, so a count of 64 still gives 4 names. Width 3 leaves room for two
  // characters and the NUL; width 1 holds only the NUL. A zero width, a negative count, or a width
  // whose single slot exceeds the reply buffer gives no names.
  const NamesCase names_cases[] = {
      {20, 64, 4, "mslink"}, {3, 2, 2, "ms"},      {1, 4, 4, ""},
      {0, 64, 0, nullptr},   {20, -1, 0, nullptr}, {30000, 5, 0, nullptr},  // one slot would not fit in a reply
  };
  for (const NamesCase& c : names_cases) {
    // Six bytes, all int16: the entity at 0, the slot width at 2 and the slot count at 4.
    std::string data(6, '\0');
    auto bytes = std::span<std::byte>(reinterpret_cast<std::byte*>(data.data()), 6);
    protocol::store(bytes, 0, std::int16_t{7});
    protocol::store(bytes, 2, c.width);
    protocol::store(bytes, 4, c.count);
    Reply names = send(database_record(protocol::kFieldNames, 6, data));
    ASSERT_EQ(names.status(), 0) << c.width << "x" << c.count;
    EXPECT_EQ(protocol::load<std::int16_t>(names.data(), 0), c.names);
    // Each reply is the two-byte name count followed by that many slots of the requested width.
    EXPECT_EQ(names.data().size(),
              2 + static_cast<std::size_t>(c.names) * static_cast<std::size_t>(std::max<int>(c.width, 0)));
    EXPECT_LE(names.data().size(), protocol::kReplyBufferBytes - protocol::kReplyDataOffset);
    if (c.first != nullptr) {
      EXPECT_EQ(protocol::load_text(names.data(), 2, static_cast<std::size_t>(c.width)), c.first);
    }
  }

  // The null record becomes active, so the attach that follows adds a new row.
  ASSERT_EQ(send(database_record(protocol::kNullActive, 2, "\x07\x00")).status(), 0);
  // With n 0, the attach sends no data.
  Reply linkage = send(database_record(protocol::kAttachActive, 0));
  ASSERT_EQ(linkage.status(), 0);
  // The linkage answer is 32 bytes, with the entity at offset 6 and the mslink at offset 8. The
  // mslink is 2 because the catalog's nextocc is 1 but row 1 is already in use.
  EXPECT_EQ(linkage.length_field(), 32);
  EXPECT_EQ(linkage.data().size(), 32u);
  EXPECT_EQ(protocol::load<std::uint16_t>(linkage.data(), 6), 7);
  EXPECT_EQ(protocol::load<std::uint32_t>(linkage.data(), 8), 2u);
}

}  // namespace
}  // namespace vornel::host
