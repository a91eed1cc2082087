#pragma once
// The pictures dgntool writes, as the bytes of a PNG or SVG file: a design
// file's linework, or what a run changed with a legend above it. Given the
// levels of the kinds of flag, both draw each kind in its own colour and name
// the kinds they show in the legend.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/render/change_set.h"
#include "tools/render/design_reading.h"
#include "tools/render/flag_key.h"
#include "tools/render/level_list.h"

namespace vornel::render {

enum class PictureFormat : std::uint8_t { png, svg };

// By the name's suffix, ".png" or ".svg" in any case.
std::optional<PictureFormat> picture_format_of(std::string_view path);

inline constexpr int kDefaultWidth = 1200;
inline constexpr int kSmallestWidth = 16;
inline constexpr int kLargestWidth = 8192;
// A picture is never taller than the widest; with the legend's band on top.
inline constexpr int kTallestDrawing = 8192;
// Room between the drawing and the picture's edge, in pixels.
inline constexpr double kPictureMargin = 12.0;

struct PictureRequest {
  PictureFormat format = PictureFormat::png;
  int width = kDefaultWidth;
  LevelSet levels = all_levels();
};

// Both return no bytes when the picture cannot be made (no memory for the
// image, or the encoder failed).

// The live elements of the levels requested, in level colours. When some of
// them are flags of a kind `flags` knows, a legend of those kinds stands in a
// band along the top; otherwise there is no band.
std::vector<std::uint8_t> design_picture(const Design& design, const PictureRequest& request,
                                         const FlagKey& flags = FlagKey{});

// The changes, with the legend in a band along the top.
std::vector<std::uint8_t> change_picture(const ChangeSet& changes, const PictureRequest& request,
                                         const FlagKey& flags = FlagKey{});

}  // namespace vornel::render
