/*
 * Tests the point-list file layer. It covers run file names taken from a segment id, a writer and
 * a reader that round-trip records of a given layout, read errors that name the file and the line,
 * and the run-settings file of set statements. That file must be formatted exactly, read back
 * unchanged, and rejected with PointListError when malformed.
 */
#include "pointlist/point_list_file.h"

#include <gtest/gtest.h>

#include "pointlist/run_settings.h"
#include "testsupport/run_program.h"

namespace vornel::pointlist {
namespace {

using vornel::testing::read_file;
using vornel::testing::TempDir;
using vornel::testing::write_file;

// ppid_from_segpid keeps at most five characters: "4711234" gives "47112", and a shorter id such
// as "12" stays whole.
TEST(RunFileNames, UseTheFirstFiveCharactersOfTheSegmentId) {
  const std::string ppid = ppid_from_segpid("4711234");
  EXPECT_EQ(ppid, "47112");
  EXPECT_EQ(unsorted_list_name(ppid), "startstp.47112");
  EXPECT_EQ(sorted_list_name(ppid), "sorted.47112");
  EXPECT_EQ(run_settings_name(ppid), "dimen.47112");
  EXPECT_EQ(ppid_from_segpid("12"), "12");
}

TEST(PointListFile, WritesAndReadsBackEveryRecord) {
  TempDir dir;
  // A 3-D node_link layout, so Z and the node link column are written and must be read back as
  // well.
  const RecordLayout layout{3, RecordKind::node_link};
  const std::vector<PointRecord> records = {
      {100, 200, 300, 1024, PointFlag::single, 0, 5},
      {-100, 0, 7, 1024, PointFlag::single, 0, 6},
      {1, 2, 3, -1, PointFlag::single, 0, 0},
  };
  PointListWriter writer((dir / "startstp.12345").string(), layout);
  for (const auto& r : records) writer.write(r);
  writer.close();
  EXPECT_EQ(writer.count(), 3);
  // Each record takes exactly record_length(layout) bytes, line feed included, so three records
  // make a file three times that long.
  EXPECT_EQ(read_file(dir / "startstp.12345").size(), 3 * record_length(layout));

  PointListReader reader((dir / "startstp.12345").string(), layout);
  std::vector<PointRecord> read;
  PointRecord record;
  while (reader.next(record)) read.push_back(record);
  EXPECT_EQ(read, records);
}

// The first line is a full 2-D plain record and reads fine; the second holds only Y and X, so
// next() throws, with the path, the line number and the cause in the message.
TEST(PointListFile, MalformedLineIsReportedWithFileAndLine) {
  TempDir dir;
  const std::string path = (dir / "sorted.1").string();
  write_file(path,
             "          01           02       36\n"
             "          01           02\n");
  PointListReader reader(path, {2, RecordKind::plain});
  PointRecord record;
  EXPECT_TRUE(reader.next(record));
  try {
    reader.next(record);
    FAIL() << "a short record was accepted";
  } catch (const PointListError& error) {
    EXPECT_NE(std::string(error.what()).find(path + " line 2: too few fields"), std::string::npos) << error.what();
  }
}

TEST(PointListFile, MissingFileIsAnError) {
  TempDir dir;
  // Both constructors throw rather than leave a failed object: one for a missing input file, one
  // for an output under directories that do not exist.
  EXPECT_THROW(PointListReader((dir / "nothing").string(), {}), PointListError);
  EXPECT_THROW(PointListWriter((dir / "no" / "such" / "dir").string(), {}), PointListError);
}

// With a weight option present, the file is four set lines, each ending in a line feed.
TEST(RunSettingsFile, IsFourSetStatements) {
  const RunSettings settings{3, "/data/map.dgn", 1250000, 0};
  EXPECT_EQ(format_run_settings(settings),
            "set QBT_segdim=3\nset QBT_dgnname=/data/map.dgn\nset QBT_maxverts=1250000\n"
            "set QBT_wt_opt=0\n");
}

TEST(RunSettingsFile, ExtractorStoppedAtTheLimitLeavesOutTheWeightLine) {
  RunSettings settings{2, "a.dgn", 1250000, std::nullopt};
  // Without a weight there is no QBT_wt_opt line and no line feed after the last line; reading it
  // back still yields equal settings, the missing weight included.
  EXPECT_EQ(format_run_settings(settings), "set QBT_segdim=2\nset QBT_dgnname=a.dgn\nset QBT_maxverts=1250000");
  TempDir dir;
  write_run_settings((dir / "dimen.1").string(), settings);
  EXPECT_EQ(read_run_settings((dir / "dimen.1").string()), settings);
}

TEST(RunSettingsFile, RoundTripsAndRejectsGarbage) {
  TempDir dir;
  // A dgn name holding spaces and an '=' must come back unchanged.
  const RunSettings settings{3, "with spaces/and=equals.dgn", 42, 2};
  write_run_settings((dir / "dimen.1").string(), settings);
  EXPECT_EQ(read_run_settings((dir / "dimen.1").string()), settings);

  // A maxverts value that is not a number is rejected, and so is a line that lacks the leading
  // "set ".
  write_file(dir / "dimen.2", "set QBT_segdim=2\nset QBT_maxverts=lots\n");
  EXPECT_THROW(read_run_settings((dir / "dimen.2").string()), PointListError);
  write_file(dir / "dimen.3", "QBT_segdim=2\n");
  EXPECT_THROW(read_run_settings((dir / "dimen.3").string()), PointListError);
}

}  // namespace
}  // namespace vornel::pointlist
