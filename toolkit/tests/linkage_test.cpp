/*
 * Builds element records and attribute buffers by hand and checks the linkage routines against
 * them. An element record is a 20-word body with linkage words appended, turned into little-endian
 * bytes. An attribute buffer is a plain word array: word 0 counts the linkages held, word 1
 * becomes -1 once something is collected, and the linkages follow from word 2. attr_link_check
 * fills a buffer and advances the caller's next-free index. get_mslink reads element bytes,
 * get_mslink_attrib reads a buffer, and reset_linkage rewrites a link in either; held() lists a
 * buffer's contents through LinkageWalk so they can be compared.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "format/linkages.h"
#include "toolkit/linkage/attr_link_check.h"
#include "toolkit/linkage/get_mslink.h"
#include "toolkit/linkage/linkage_walk.h"
#include "toolkit/linkage/reset_linkage.h"
#include "toolkit/linkage/set_info.h"

namespace vornel::toolkit {
namespace {

using Words = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;

// Element records travel as bytes, little-endian words.
Bytes to_bytes(const Words& words) {
  Bytes bytes;
  for (const int16_t w : words) {
    // Low byte first, so 0x1005 becomes 0x05 then 0x10; casting to uint16_t first splits a
    // negative word by its bit pattern, so -1 gives 0xFF, 0xFF.
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
  }
  return bytes;
}

// Four-word database linkage: header 0x0001, the entity, then the 32-bit link with its low half
// first, so 0x01000005 gives the words 0x0005 and 0x0100.
Words db(uint16_t entity, int32_t link) {
  const auto bits = static_cast<uint32_t>(link);
  return {0x0001, static_cast<int16_t>(entity), static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}

// Six-word database user-data linkage: header 0x1005, a zero word, kDatabaseUserId, the entity and
// the two link halves, so the header's low bits, 5, match the words after it.
Words db_user(uint16_t entity, int32_t link) {
  const auto bits = static_cast<uint32_t>(link);
  return {0x1005,
          0,
          static_cast<int16_t>(format::kDatabaseUserId),
          static_cast<int16_t>(entity),
          static_cast<int16_t>(bits & 0xFFFF),
          static_cast<int16_t>(bits >> 16)};
}

// Other user data: identifier in word 1, then the payload.
Words user(int16_t id, Words payload) {
  // The header's low bits count the words after it, the identifier plus the payload, so a two-word
  // payload gives 0x1003 in a four-word linkage.
  Words w{static_cast<int16_t>(0x1000 | (payload.size() + 1)), id};
  w.insert(w.end(), payload.begin(), payload.end());
  return w;
}

// The words of a memory-form element whose body is 20 words, followed by the
// linkages.
Words element_words(std::initializer_list<Words> linkages) {
  Words w(20, 0);
  w[0] = 0x0305;
  w[15] = 4;  // linkages start at word 4 + 16
  for (const auto& l : linkages) w.insert(w.end(), l.begin(), l.end());
  // Set last, so the words-to-follow count covers the appended linkages; it leaves out words 0 and
  // 1, so one four-word linkage makes 24 words and gives 22.
  w[1] = static_cast<int16_t>(w.size() - 2);
  return w;
}

Bytes element(std::initializer_list<Words> linkages) { return to_bytes(element_words(linkages)); }

// kAttributeBufferWords zero words: a count of 0, no marker and nothing held.
Words empty_buffer() { return Words(kAttributeBufferWords, 0); }

// The linkages held in a buffer, as word runs.
std::vector<Words> held(const Words& buffer) {
  std::vector<Words> out;
  // Each walked linkage gives an offset and a length in words into the buffer; these are copied
  // out as one run per linkage, in stored order.
  auto walk = LinkageWalk::of_buffer(record_bytes(std::span<const int16_t>(buffer)));
  while (const auto l = walk.next()) {
    out.emplace_back(buffer.begin() + static_cast<ptrdiff_t>(l->offset),
                     buffer.begin() + static_cast<ptrdiff_t>(l->offset + l->length));
  }
  return out;
}

TEST(GetMslink, FindsTheFirstLinkageOfTheEntity) {
  // Entity 4 appears as a plain linkage and entity 9 only as user data; entity 8 is absent, which
  // returns 0 and zeroes the output.
  const auto e = element({user(7, {1, 2}), db(3, 0x01000005), db(4, 77), db_user(9, 123456)});
  int32_t link = -1;
  EXPECT_EQ(get_mslink(3, e, &link), 1);
  EXPECT_EQ(link, 5);  // the mslink is the low 24 bits
  EXPECT_EQ(get_mslink(4, e, &link), 1);
  EXPECT_EQ(link, 77);
  EXPECT_EQ(get_mslink(9, e, &link), 1);
  EXPECT_EQ(link, 123456);  // all 32 bits of a user data link
  EXPECT_EQ(get_mslink(8, e, &link), 0);
  EXPECT_EQ(link, 0);
}

TEST(GetMslink, ElementWithoutLinkagesGivesZero) {
  int32_t link = 42;
  // The output is zeroed even when the element holds no linkages at all.
  EXPECT_EQ(get_mslink(3, element({}), &link), 0);
  EXPECT_EQ(link, 0);
}

TEST(GetMslink, MalformedRecordsAreNotReadPastTheirEnd) {
  // The last linkage claims more words than the element has.
  auto e = element_words({db(3, 5), db_user(1, 99)});
  // Dropping two words leaves the six-word user-data linkage with only four; the database linkage
  // before it is still found, the cut one is not.
  e.resize(e.size() - 2);
  e[1] = static_cast<int16_t>(e.size() - 2);
  int32_t link = 0;
  EXPECT_EQ(get_mslink(3, to_bytes(e), &link), 1);
  EXPECT_EQ(get_mslink(1, to_bytes(e), &link), 0);
  // Words-to-follow beyond the span and an attribute index beyond it.
  auto e2 = element_words({db(3, 5)});
  // 700 words to follow reaches far past the 24 words present, yet the linkage inside the record
  // is still found.
  e2[1] = 700;
  EXPECT_EQ(get_mslink(3, to_bytes(e2), &link), 1);
  // Word 15 at 600 puts the linkage start at word 616, past the record, so nothing is found.
  e2[15] = 600;
  EXPECT_EQ(get_mslink(3, to_bytes(e2), &link), 0);
  // A two-word record has no body and holds no linkage.
  EXPECT_EQ(get_mslink(3, to_bytes(Words{0, 5}), &link), 0);
}

TEST(GetMslinkAttrib, SearchesTheBufferAndLeavesOutValueWhenAbsent) {
  std::ostringstream console;
  auto buffer = empty_buffer();
  int16_t next = 2;
  const auto e = element({db(3, 5), db_user(9, 70000)});
  // Collect both linkages into the buffer first, so get_mslink_attrib has something to search.
  attr_link_check(console, e, buffer, &next, 0, 0, 0);
  int32_t link = -1;
  EXPECT_EQ(get_mslink_attrib(9, buffer, &link), 1);
  EXPECT_EQ(link, 70000);
  link = -1;
  // Unlike get_mslink, a miss here leaves the output at -1 instead of zeroing it.
  EXPECT_EQ(get_mslink_attrib(4, buffer, &link), 0);
  EXPECT_EQ(link, -1);
}

// One stacking value passed to attr_link_check, and the linkages expected in the buffer
// afterwards.
struct StackingCase {
  int16_t stacking;
  std::vector<Words> kept;
};

class AttrLinkCheckStacking : public testing::TestWithParam<StackingCase> {};

TEST_P(AttrLinkCheckStacking, TwoRowsOfOneTable) {
  std::ostringstream console;
  auto buffer = empty_buffer();
  int16_t next = 2;
  // Rows 5 and 6 of entity 3 come from separate elements; in the instantiation, stacking 0 and 3
  // keep both rows while 7 keeps only the first.
  attr_link_check(console, element({db(3, 5)}), buffer, &next, GetParam().stacking, 0, 0);
  attr_link_check(console, element({db(3, 6)}), buffer, &next, GetParam().stacking, 0, 0);
  EXPECT_EQ(held(buffer), GetParam().kept);
  EXPECT_EQ(buffer[1], -1);
  // Each database linkage here is four words, so one kept row leaves next at 6 and two leave it at
  // 10.
  EXPECT_EQ(next, 2 + 4 * static_cast<int16_t>(GetParam().kept.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, AttrLinkCheckStacking,
                         testing::Values(StackingCase{0, {db(3, 5), db(3, 6)}}, StackingCase{7, {db(3, 5)}},
                                         StackingCase{3, {db(3, 5), db(3, 6)}}));

TEST(AttrLinkCheck, SameSegmentTwiceAddsNothing) {
  std::ostringstream console;
  auto buffer = empty_buffer();
  int16_t next = 2;
  const auto e = element({db(3, 5), db_user(4, 8), user(11, {1, 2})});
  // The first call returns 1; repeating it finds every linkage already held, returns 0 and changes
  // nothing.
  EXPECT_EQ(attr_link_check(console, e, buffer, &next, 0, 0, 0), 1);
  const auto first = buffer;
  EXPECT_EQ(attr_link_check(console, e, buffer, &next, 0, 0, 0), 0);
  EXPECT_EQ(buffer, first);
  EXPECT_EQ(buffer[0], 3);
  // The three linkages take 4, 6 and 4 words from word 2 on, so next ends at 16.
  EXPECT_EQ(next, 2 + 4 + 6 + 4);
}

TEST(AttrLinkCheck, EmptyDatabaseLinkagesAreNeverCollected) {
  std::ostringstream console;
  auto buffer = empty_buffer();
  int16_t next = 2;
  // Entity 0, link 0 and 0x01000000, whose low 24 bits are zero, are each skipped, so the count,
  // the marker and next all stay as they were.
  attr_link_check(console, element({db(0, 5), db(3, 0), db(3, 0x01000000)}), buffer, &next, 0, 0, 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(next, 2);
}

TEST(AttrLinkCheck, EntityFilterKeepsOneTable) {
  std::ostringstream console;
  auto buffer = empty_buffer();
  int16_t next = 2;
  // The sixth argument, 4, keeps only entity 4: its plain and user-data linkages stay, while
  // entity 3 and the identifier-11 user data are dropped.
  attr_link_check(console, element({db(3, 5), user(11, {1}), db(4, 6), db_user(4, 7)}), buffer, &next, 0, 4, 0);
  EXPECT_EQ(held(buffer), (std::vector<Words>{db(4, 6), db_user(4, 7)}));
}

TEST(AttrLinkCheck, UserDataDuplicatesAndIdentifierFilter) {
  std::ostringstream console;
  auto buffer = empty_buffer();
  int16_t next = 2;
  // The exact repeat of user(11, {1, 2}) is dropped; the same identifier with another payload, and
  // the same payload under another identifier, are both kept.
  attr_link_check(console, element({user(11, {1, 2}), user(11, {1, 2}), user(11, {1, 3}), user(12, {1, 2})}), buffer,
                  &next, 0, 0, 0);
  EXPECT_EQ(held(buffer), (std::vector<Words>{user(11, {1, 2}), user(11, {1, 3}), user(12, {1, 2})}));

  auto filtered = empty_buffer();
  int16_t filtered_next = 2;
  // With 11 as the last argument, user data with identifier 12 is dropped, but the database
  // linkage still passes.
  attr_link_check(console, element({user(12, {1, 2}), user(11, {5}), db(3, 5)}), filtered, &filtered_next, 0, 0, 11);
  EXPECT_EQ(held(filtered), (std::vector<Words>{user(11, {5}), db(3, 5)}));
  // The marker is set even though the first linkage in came through the
  // filtered path, so the place operations attach the set.
  EXPECT_EQ(filtered[1], -1);
}

TEST(AttrLinkCheck, CollectsFromAnotherAttributeBuffer) {
  std::ostringstream console;
  auto source = empty_buffer();
  int16_t source_next = 2;
  attr_link_check(console, element({db(3, 5), db(4, 6)}), source, &source_next, 0, 0, 0);
  auto target = empty_buffer();
  int16_t target_next = 2;
  attr_link_check(console, element({db(4, 6)}), target, &target_next, 0, 0, 0);
  // Collecting a buffer into a buffer adds only what is new.
  EXPECT_EQ(attr_link_check(console, std::span<const int16_t>(source), target, &target_next, 0, 0, 0), 0);
  EXPECT_EQ(held(target), (std::vector<Words>{db(4, 6), db(3, 5)}));
}

TEST(AttrLinkCheck, CompareOnlyWhenNextFreeIsBelowTwo) {
  std::ostringstream console;
  auto buffer = empty_buffer();
  int16_t next = 2;
  attr_link_check(console, element({db(3, 5)}), buffer, &next, 0, 0, 0);
  const auto before = buffer;
  int16_t compare = 0;
  // A next-free value of 0 makes the call compare only: it returns 0 when the linkage is already
  // held and 1 when it is not, and leaves the buffer and the index alone.
  EXPECT_EQ(attr_link_check(console, element({db(3, 5)}), buffer, &compare, 0, 0, 0), 0);
  EXPECT_EQ(attr_link_check(console, element({db(3, 6)}), buffer, &compare, 0, 0, 0), 1);
  EXPECT_EQ(buffer, before);
  EXPECT_EQ(compare, 0);
}

TEST(AttrLinkCheck, FullBufferRefusesTheLinkageAndSaysSo) {
  // Eight words leave room for the two header words and one four-word linkage; the second linkage
  // would need words 6 to 9 and is refused.
  Words buffer(8, 0);
  int16_t next = 2;
  std::ostringstream console;
  const int kept = attr_link_check(console, element({db(3, 5), db(3, 6)}), buffer, &next, 0, 0, 0);
  const std::string out = console.str();
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(held(buffer), (std::vector<Words>{db(3, 5)}));
  EXPECT_EQ(next, 6);
  EXPECT_EQ(out, "\nAttribute buffer full - linkage of 4 words not kept\n");
}

TEST(ResetLinkage, DatabaseRowGetsRevisedLinkValue) {
  std::ostringstream console;
  auto buffer = empty_buffer();
  int16_t next = 2;
  // The entity-3 linkage is the second one, at words 6 to 9, after db(2, 1).
  attr_link_check(console, element({db(2, 1), db(3, 5)}), buffer, &next, 0, 0, 0);
  const int32_t old_link = 5;
  int32_t new_link = 9;
  // The old value matches the stored 5, so the link is rewritten; the returned value gains 1 << 24
  // and is stored as low half 9 in word 8 and high half 0x100 in word 9.
  EXPECT_EQ(reset_linkage(3, buffer, &old_link, 0, &new_link, -1), 1);
  EXPECT_EQ(new_link, 9 + (1 << 24));
  EXPECT_EQ(buffer[8], 9);
  EXPECT_EQ(buffer[9], 0x100);
  EXPECT_EQ(held(buffer)[0], db(2, 1));
}

TEST(ResetLinkage, EntityWordAndInformationBit) {
  auto e = element({db_user(4, 100)});
  const int32_t old_link = 100;
  int32_t new_link = 200;
  // The fourth argument, 8, replaces the entity word, and the last argument, 1, sets kInfoBit in
  // the linkage header at word 20, just past the body.
  EXPECT_EQ(reset_linkage(4, std::span<uint8_t>(e), &old_link, 8, &new_link, 1), 1);
  EXPECT_EQ(new_link, 200);  // user data links are written unchanged
  int32_t link = 0;
  EXPECT_EQ(get_mslink(8, e, &link), 1);
  EXPECT_EQ(link, 200);
  EXPECT_EQ(word_at(e, 20), 0x1005 | kInfoBit);
  // The linkage is found again under its new entity 8; a last argument of 0 then clears the bit.
  EXPECT_EQ(reset_linkage(8, std::span<uint8_t>(e), &old_link, 0, &new_link, 0), 1);
  EXPECT_EQ(word_at(e, 20), 0x1005);
}

TEST(ResetLinkage, OtherValueOrAbsentEntityLeavesTheLink) {
  auto e = element({db(3, 5)});
  const auto before = e;
  const int32_t old_link = 6;
  int32_t new_link = 9;
  // The old value 6 does not match the stored 5, so the call returns 1 for the entity found but
  // leaves both the element and new_link as they were.
  EXPECT_EQ(reset_linkage(3, std::span<uint8_t>(e), &old_link, 0, &new_link, 2), 1);
  EXPECT_EQ(e, before);
  EXPECT_EQ(new_link, 9);
  // Entity 4 is not in the element, so the result is 0.
  EXPECT_EQ(reset_linkage(4, std::span<uint8_t>(e), &old_link, 0, &new_link, 1), 0);
  EXPECT_EQ(e, before);
}

TEST(SetInfo, MarksDatabaseLinkagesOnly) {
  Words buffer = empty_buffer();
  const auto links = std::vector<Words>{db(3, 5), db_user(4, 6), user(11, {1}), db(0, 7)};
  size_t at = 2;
  for (const auto& l : links) {
    std::copy(l.begin(), l.end(), buffer.begin() + static_cast<ptrdiff_t>(at));
    at += l.size();
  }
  // The buffer is laid out by hand: four linkages counted in word 0, and the -1 marker in word 1.
  buffer[0] = 4;
  buffer[1] = -1;
  int16_t out = 5;
  set_info(buffer, &out);
  // The output reads 0 here although it started at 5.
  EXPECT_EQ(out, 0);
  const auto marked = held(buffer);
  EXPECT_EQ(static_cast<uint16_t>(marked[0][0]), 0x0001 | kInfoBit);
  EXPECT_EQ(static_cast<uint16_t>(marked[1][0]), 0x1005 | kInfoBit);
  // user(11, {1}) has header 0x1002 and stays unmarked, as does db(0, 7), whose entity is 0.
  EXPECT_EQ(marked[2][0], 0x1002);
  EXPECT_EQ(marked[3][0], 0x0001);
}

}  // namespace
}  // namespace vornel::toolkit
