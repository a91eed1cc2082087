/*
 * Gives each slope piece its own break-table row by setting up an active entity and attaching it
 * as a new row. With a new break table, the active entity is that table's null record, and the
 * attached row's key column is then set to the chain's mslink. Without one, the chain's row in the
 * current break table is selected as the active entity, so the attached row copies it. The new
 * row's linkage then replaces the piece's linkages or is swapped into them.
 */
#include "joiner/output/break_table_row.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "client/database/database.h"
#include "joiner/console_print.h"
#include "joiner/run/database_rows.h"
#include "protocol/database_requests.h"
#include "toolkit/linkage/get_mslink.h"
#include "toolkit/linkage/reset_linkage.h"

namespace vornel::joiner {
namespace {

constexpr std::int32_t kSelect = 6;
constexpr std::int32_t kAttachActive = 10;

}  // namespace

void BreakTableRows::add_row(LinkageSet& links) {
  const WeedingSettings& cfg = run_.cfg;
  // On the first piece after start_chain, or on every piece when there is no new break table, the
  // chain's mslink is read from the current table's linkage in `links`, and is 0 when none is
  // found.
  if (first_piece_ || cfg.newbrkTabEnt == 0) {
    std::int32_t found_link = 0;
    const int found = toolkit::get_mslink_attrib(cfg.curbrkTabEnt, links.words, &found_link);
    chain_mslink_ = found != 0 ? found_link : 0;
    first_piece_ = false;
  }

  std::int16_t status = 0;
  if (cfg.newbrkTabEnt != 0) {
    client::db_nulrec(&cfg.newbrkTabEnt, &status);
  } else {
    // The select is sent as request 6 so the chain's row becomes the active entity.
    status = send_statement(format_statement("select * from %s where mslink=%ld;", cfg.curbrkTabName.c_str(),
                                             static_cast<long>(chain_mslink_)),
                            kSelect);
    if (status != 0) {
      print(run_.out, "\nError setting active entity for mslink=%ld in table %s\n AE will be set to null record",
            static_cast<long>(chain_mslink_), cfg.curbrkTabName.c_str());
      client::db_nulrec(&cfg.curbrkTabEnt, &status);
    }
  }
  if (status != 0) {
    print(run_.out, "\n Error %d setting up/defining Active Entity for linear element", status);
    return;
  }

  std::array<char, protocol::kActiveReplyBytes> reply{};
  std::int32_t length = 0;
  const std::int32_t attach = kAttachActive;
  // Request 10 attaches the active entity as a new row; on failure `links` stays as it was.
  client::db_std_request(reply.data(), &attach, &length, &status);
  if (status != 0) {
    print(run_.out, "\nError - unable to attach ae - no db attachment performed");
    return;
  }
  // The reply begins with the new row's linkage; as an attribute buffer it
  // is one linkage behind the count and marker words. A reply without the
  // linkage leaves the new mslink 0.
  std::array<std::int16_t, 2 + protocol::kActiveLinkageWords> row_links{1, -1};
  std::memcpy(row_links.data() + 2, reply.data(), protocol::kActiveLinkageWords * 2);
  std::int32_t new_mslink = 0;
  if (cfg.newbrkTabEnt != 0) {
    toolkit::get_mslink_attrib(cfg.newbrkTabEnt, row_links, &new_mslink);
    // The piece carries only the new row: `links` becomes the count, marker and linkage words,
    // with next_free just past them.
    links.clear();
    std::copy(row_links.begin(), row_links.end(), links.words.begin());
    links.next_free = static_cast<std::int16_t>(row_links.size());
    // A refused update is printed; the piece still carries the new row.
    const char* table = cfg.newbrkTabName.c_str();
    run_.updates.queue_row_update(
        table, sql::Statement("update % set %=% where mslink=%;", sql::Name{table}, sql::Name{cfg.newbrkColKey.c_str()},
                              sql::Integer{chain_mslink_}, sql::Integer{new_mslink}));
  } else {
    toolkit::get_mslink_attrib(cfg.curbrkTabEnt, row_links, &new_mslink);
    // The chain's mslink in `links` is swapped for the new row's, and the other linkages are kept.
    toolkit::reset_linkage(cfg.curbrkTabEnt, links.words, &chain_mslink_, 0, &new_mslink, 0);
  }
}

}  // namespace vornel::joiner
