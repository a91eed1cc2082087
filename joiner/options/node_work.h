// Node points, node rows and identifier transfer between lines and nodes,
// done at every node of the chain-end pass before its chains start.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "joiner/engine/chain.h"
#include "joiner/engine/element_buffer.h"
#include "joiner/engine/element_vertices.h"
#include "joiner/options/diagnostic_flags.h"
#include "joiner/run/point_table.h"
#include "joiner/run/run_context.h"
#include "joiner/run/run_counters.h"

namespace vornel::joiner {

class NodeWork {
 public:
  // Node points take the placement mode of `chain`; the elements of line
  // ends are read into `element`; multiple-node flags go through `flags`.
  NodeWork(const RunContext& run, const PointTable& table, ElementBuffer& element, const ChainAttributes& chain,
           DiagnosticFlags& flags, RunCounters& counters);

  // Before any chain starts at a node of the chain-end pass.
  void work(const Node& node);
  // At the finish: the counts, and the node table's next occurrence back
  // to the catalog.
  void finish();

 private:
  // What the records of one node say about node elements and line ends there.
  struct Tally {
    int node_count = 0;
    int line_count = 0;
    std::int32_t node_mslink = 0;    // of the last node record
    std::int32_t common_mslink = 0;  // all node records' mslink, 0 when they differ
  };
  struct Place {
    const std::int32_t* point = nullptr;  // UOR
    double x = 0;                         // master units
    double y = 0;
  };

  Tally tally(const Node& node) const;
  Place place_of(const Node& node) const;
  void place_node(const Tally& t, const Place& place);
  void update_node_row(const Tally& t, const Place& place);
  void line_ids_to_node(const Node& node, const Tally& t);
  void node_id_to_lines(const Node& node, const Tally& t);
  [[nodiscard]] bool send_update(const Name& table, const sql::Statement& statement);
  [[nodiscard]] bool update_id(const Name& table, const Name& column, const std::string& value, std::int32_t mslink);
  [[nodiscard]] bool read_column(std::int16_t entity, std::int32_t mslink, std::int16_t column, std::string& value);
  [[nodiscard]] bool read_record_element(std::int32_t record);
  [[nodiscard]] std::int32_t line_mslink() const;
  [[nodiscard]] bool is_from_end(std::int32_t record);

  const RunContext run_;
  const PointTable& table_;
  ElementBuffer& element_;
  const ChainAttributes& chain_;
  DiagnosticFlags& flags_;
  RunCounters& counters_;
  // The vertices of a line end's element, to tell its from end.
  CurrentElement line_;
  // The next free mslink of the node table: from QBT_nodeNextOcc, raised by
  // every node placed and written back to the catalog.
  std::int32_t next_occurrence_;
  // The node linkage; each placed node stores its row's mslink in it.
  std::array<std::int16_t, 8> link_;
  std::int32_t nodes_placed_ = 0;
  std::int32_t rows_updated_ = 0;
};

}  // namespace vornel::joiner
