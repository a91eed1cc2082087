// Text labels with a database value (or the mslink, or the elevation) along
// every written piece and at point elements.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "joiner/engine/chain.h"
#include "joiner/engine/element_buffer.h"
#include "joiner/engine/walk_stage.h"
#include "joiner/run/run_context.h"
#include "joiner/run/run_counters.h"

namespace vornel::joiner {

class Labels {
 public:
  Labels(const RunContext& run, const ElementBuffer& element, RunCounters& counters);

  // At a chain start, with the element in the buffer: the label text, and
  // the linkages, graphic group, level and colour the chain's labels take
  // from it, so a chain written at a break is not labelled with the element
  // that broke it.
  void capture();
  // A point element met at a chain start of the line passes.
  void label_point_element(Pass pass);
  // Per piece chain output handles, before its skip test.
  void label_piece(const ChainBuffer& chain, std::int32_t start, std::int32_t last, Pass pass, WriteReason reason);

 private:
  // The label settings that change during a run: the dxf columns of each
  // row, a text element labelled at a point and the etak colour and size
  // replace the options' values for the labels that follow.
  struct Settings {
    std::int16_t level = 0;
    std::int16_t font = 0;
    std::int16_t justification = 0;
    std::int16_t color = 0;
    std::int16_t weight = 0;
    std::int16_t style = 0;
    std::int32_t element_class = 0;
    double angle = 0;
    double size = 0;                          // master units
    std::array<std::int32_t, 2> text_size{};  // UORs
  };

  // What a chain's labels take from its first element.
  struct Source {
    LinkageSet links;
    std::uint16_t graphic_group = 0;
    int level = 0;
    int color = 0;
  };

  std::string label_text();
  void take_dxf_settings(std::int32_t mslink);
  void take_text_settings();
  std::string field_or_empty(std::int32_t mslink, std::int16_t column);
  std::array<std::int32_t, 3> point_position(int type);
  int place_label(std::span<const std::int32_t> vertices, std::int32_t count, bool whole_size);
  void delete_text();

  const RunContext run_;
  const ElementBuffer& element_;
  RunCounters& counters_;
  Settings settings_;
  std::string text_;
  Source source_;
  // The type of the labelled feature's element; -1 once a row's dxf columns
  // set the label settings.
  std::int16_t element_type_ = 0;
  // True while a point element is being labelled.
  bool at_point_element_ = false;
};

}  // namespace vornel::joiner
