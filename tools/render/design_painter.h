#pragma once
// Paints elements with Qt's painter, in picture coordinates given by a
// transform from design coordinates (see view_frame.h). Line widths are in
// pixels whatever the scale; a flag too small to see at the scale gets a
// ring of a few pixels around its centre so that it is never lost.

#include <QColor>
#include <QPainter>
#include <QTransform>
#include <vector>

#include "tools/render/change_set.h"
#include "tools/render/design_reading.h"
#include "tools/render/flag_key.h"
#include "tools/render/level_list.h"

namespace vornel::render {

// Colours of the change picture.
inline const QColor kUnchangedColour{185, 185, 185};
inline const QColor kJoinedColour{245, 150, 20};
inline const QColor kAddedColour{20, 80, 220};
inline const QColor kFlagColour{215, 0, 70};
// The halo under highlighted flags.
inline const QColor kFlagHalo{255, 225, 80};

inline constexpr double kLineWidth = 2.0;
inline constexpr double kFlagWidth = 2.5;
inline constexpr double kJoinedWidth = 6.0;
inline constexpr double kSmallestFlagRadius = 5.0;

// One element in one colour; a flag with a halo when `highlight` is set.
void paint_element(QPainter& painter, const DrawnElement& element, const QTransform& to_picture, const QColor& colour,
                   double width, bool highlight = false);

// The live elements of the levels chosen, each in its level's colour; flags
// on a level of `flags` in their kind's colour.
void paint_design(QPainter& painter, const Design& design, const QTransform& to_picture, const LevelSet& levels,
                  bool highlight_flags, const FlagKey& flags = FlagKey{});

// What changed: unchanged linework in grey under the joined pieces as they
// were (wide, orange), the new chains over them (blue) and the flags on top,
// in their kind's colour when `flags` knows their level.
void paint_changes(QPainter& painter, const ChangeSet& changes, const QTransform& to_picture, const LevelSet& levels,
                   const FlagKey& flags = FlagKey{});

}  // namespace vornel::render
