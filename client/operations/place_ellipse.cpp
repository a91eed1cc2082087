// Ellipses: eldfpi in two-dimensional files (rotation in degrees), eldfp3 in
// three-dimensional ones (rotation matrix).

#include "client/operations/request_fields.h"
#include "protocol/status.h"

namespace vornel::client {

namespace {

// Both ellipse entry points build their request here; the code alone selects the 3D field layout,
// which has a centre z and a rotation matrix in place of the angle.
int ellipse_request(std::int32_t code, const std::int16_t* mode_pair, const std::int16_t* level,
                    const Symbology* symbology, const double* axes, const double* centre, const double* rotation,
                    const double* matrix, std::int16_t* status, const std::int16_t* attributes) {
  bool too_long = false;
  const auto words = attribute_words(attributes, too_long);
  // Attributes are checked before the layout is chosen, so an over-long linkage fails the same way
  // in either dimension.
  if (too_long) return set_status(status, protocol::kMaximumAttrLinkage);
  const bool three_d = code == protocol::kPlaceEllipse3d;
  const protocol::EllipseFields& fields = three_d ? protocol::kEllipse3dFields : protocol::kEllipseFields;
  auto request = placement_request(code, fields.payload, fields.attributes, words);
  put_mode_and_level(request, fields.head, mode_pair, level);
  put_symbology(request, fields.head.symbology, symbology_or_active(symbology));
  // Null axes place a degenerate ellipse with both axes zero rather than failing.
  request.put(fields.primary, axes != nullptr ? axes[0] : 0.0);
  request.put(fields.secondary, axes != nullptr ? axes[1] : 0.0);
  // In a 2D layout only x and y of the centre are read; in 3D the caller must supply three values.
  for (std::size_t i = 0; i < (three_d ? 3u : 2u); ++i)
    request.put(fields.centre[i], centre != nullptr ? centre[i] : 0.0);
  if (three_d) {
    for (std::size_t i = 0; i < 9; ++i)
      request.put(fields.matrix[i], matrix != nullptr ? matrix[i] : (i % 4 == 0 ? 1.0 : 0.0));
  } else {
    // The angle is passed through unchanged, so it stays in degrees; a null angle means no
    // rotation.
    request.put(fields.rotation, rotation != nullptr ? *rotation : 0.0);
  }
  LineStyleGuard style(symbology != nullptr);
  return set_status(status, send(request));
}

}  // namespace

int eldfpi(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology, const double* axes,
           const double* centre, const double* rotation, std::int16_t* status, const std::int16_t* attributes) {
  // The dimension of the open file decides which entry point is allowed, so a caller must use
  // eldfp3 in a 3D file.
  if (three_dimensional()) return set_status(status, protocol::kThreeDFileTwoDOperation);
  return ellipse_request(protocol::kPlaceEllipse, mode_pair, level, symbology, axes, centre, rotation, nullptr, status,
                         attributes);
}

int eldfp3(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology, const double* axes,
           const double* centre, std::int16_t* status, const std::int16_t* attributes, const double* matrix) {
  // The 3D form takes no angle; its orientation comes only from the matrix.
  if (!three_dimensional()) return set_status(status, protocol::kTwoDFileThreeDOperation);
  return ellipse_request(protocol::kPlaceEllipse3d, mode_pair, level, symbology, axes, centre, nullptr, matrix, status,
                         attributes);
}

}  // namespace vornel::client
