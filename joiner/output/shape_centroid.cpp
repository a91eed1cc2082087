/*
 * Finds the centroid of a closed chain piece with XYcord_in and places it by centroid_type: 3
 * places a zero-length line, 17 a one-character text and 7 a text node, both texts only in 2-D.
 * Any other type places nothing. Every path, including the ones that place nothing, still resets
 * the graphic group and clears the output linkages before returning.
 */
#include "joiner/output/shape_centroid.h"

#include <array>

#include "client/operations/operations.h"
#include "format/element_view.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/run/host_status.h"
#include "toolkit/centroid/xycord_in.h"

namespace vornel::joiner {

void place_shape_centroid(const RunContext& run, const ChainBuffer& chain, std::int32_t s, std::int32_t n,
                          const ElementBuffer& element, ChainAttributes& attributes, bool report_failures) {
  const ShapeSettings& cfg = run.cfg;
  const int d = run.dimen();
  toolkit::CentroidPoint centre;
  toolkit::XYcord_in(run.out, &centre, static_cast<std::int16_t>(n), chain.piece(s, n), static_cast<std::int16_t>(d),
                     diag);

  // In 3-D the point takes the elevation of the piece's first vertex, so it
  // lies on the outline's plane.
  const std::array<std::int32_t, 3> point{centre.x, centre.y, d == 3 ? chain.vertex(s)[2] : 0};
  const format::ElementView view = element.view();
  const format::LineSymbology line = view.symbology();
  client::Symbology symbology;
  symbology.style = static_cast<std::int16_t>(line.style);
  symbology.weight = static_cast<std::int16_t>(line.weight);
  symbology.color = static_cast<std::int16_t>(line.color);
  // A centroid_level of 1 or more overrides the level. Zero or less keeps the element's own level,
  // so with centroid_level 0 and the element on level 12 the point goes on level 12.
  const auto level = static_cast<std::int16_t>(cfg.centroid_level >= 1 ? cfg.centroid_level : view.level());
  const std::int16_t* mode = attributes.placement.data();
  const std::int16_t* links = attributes.output_links.words.data();
  std::int16_t status = 0;
  const double angle = 0;
  switch (cfg.centroid_type) {
    case 3: {
      std::array<std::int32_t, 6> ends{};
      // Both ends of the line are the same point, so its d coordinates are written twice. In 2-D
      // with the point at 100,200, ends becomes {100,200,100,200,0,0}.
      for (std::size_t i = 0; i < static_cast<std::size_t>(d); ++i)
        ends[i] = ends[static_cast<std::size_t>(d) + i] = point[i];
      client::lndfpi(mode, &level, &symbology, ends.data(), &status, links);
      if (status != 0 && report_failures) print(run.out, "\nError %d placing POINT\n", status);
      break;
    }
    case 17:
    case 7: {
      // In 3-D no text is placed. The graphic group reset and linkage clearing below still run.
      if (d != 2) break;
      client::TextParameters parameters;
      parameters.width = run.setup.centroid_text_size_uor[0];
      parameters.height = run.setup.centroid_text_size_uor[1];
      client::TextSymbology text_symbology;
      text_symbology.symbology = symbology;
      if (cfg.centroid_type == 17) {
        // Type 17 places a single "?" character at the centroid, unrotated since angle is 0.
        parameters.character_count = 1;
        client::txdfpi(mode, &angle, &level, &parameters, &text_symbology, point.data(), &status, "?", links);
      } else {
        client::NodeParameters node;
        node.node_number = cfg.text_node_params.param;
        client::tndfpi(mode, &angle, &level, &node, &parameters, &text_symbology, point.data(), &status, nullptr,
                       links);
        if (status != 0 && report_failures) print(run.out, "\nError %d placing TEXTNODE\n", status);
      }
      break;
    }
    default:
      break;
  }
  // This runs after the switch whether or not anything was placed, so the boundary that follows
  // never carries the centroid's linkages.
  reset_graphic_group(run);
  attributes.output_links.clear();
}

}  // namespace vornel::joiner
