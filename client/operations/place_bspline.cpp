// B-spline curves: poles, optional weights and knots in fixed areas of one
// request.

#include "client/operations/request_fields.h"
#include "protocol/status.h"

namespace vornel::client {

int bcdfpi(const std::int16_t* mode_pair, const std::int16_t* level, const Symbology* symbology,
           const std::int16_t* curve_type, const std::int16_t* order, const std::int16_t* flag_a,
           const std::int16_t* rational, const std::int16_t* flag_c, const std::int16_t* flag_d,
           const std::int16_t* pole_count, const std::int16_t* knot_count, const std::int32_t* poles,
           const double* weights, const double* knots, const std::int16_t* attributes, std::int16_t* status) {
  // A missing argument reads as zero, so a null rational or knot count simply leaves the weights
  // or knots out, and a null pole count is rejected below as too few poles.
  auto value = [](const std::int16_t* p) { return p != nullptr ? *p : std::int16_t{0}; };
  const std::int16_t type = value(curve_type), a = value(flag_a), r = value(rational), c = value(flag_c),
                     d = value(flag_d), n = value(pole_count), k = value(knot_count), o = value(order);
  auto flag = [](std::int16_t f) { return f == 0 || f == 1; };
  // The curve type must lie in 0..7 and each of the four flags must be 0 or 1; for example,
  // rational = 2 is refused before anything is built.
  if (type < 0 || type > 7 || !flag(a) || !flag(r) || !flag(c) || !flag(d))
    return set_status(status, protocol::kInvalidParameters);
  // When flag_a is 1 (it is written into the closed field), the pole count must be 1..100 and the
  // order may not exceed it; for example, n = 5 with order 6 is refused.
  if (a == 1 && (n < 1 || n > 100 || o > n || n > 101)) return set_status(status, protocol::kPolesBelowOrder);
  const protocol::BsplineFields& fields = protocol::kBsplineFields;
  // The request has room for 101 poles, weights and knots; more would overrun it.
  if (n < 1 || poles == nullptr) return set_status(status, protocol::kPolesBelowOrder);
  // fields.max_poles caps both counts because the request has one fixed area each for poles,
  // weights and knots.
  const auto most = static_cast<std::int16_t>(fields.max_poles);
  // A knot count of zero is allowed and means no knots are written; a negative count is refused
  // together with oversized ones.
  if (n > most || k < 0 || k > most) return set_status(status, protocol::kTooManyVertices);
  bool too_long = false;
  // The attribute linkage is measured before the request exists, so an over-long linkage costs no
  // allocation.
  const auto words = attribute_words(attributes, too_long);
  if (too_long) return set_status(status, protocol::kMaximumAttrLinkage);
  auto request = placement_request(protocol::kPlaceBspline, fields.payload, fields.attributes, words);
  put_mode_and_level(request, fields.head, mode_pair, level);
  put_symbology(request, fields.head.symbology, symbology_or_active(symbology));
  request.put(fields.curve_type, type);
  request.put(fields.order, o);
  request.put(fields.closed, a);
  request.put(fields.rational, r);
  request.put(fields.flag_c, c);
  request.put(fields.flag_d, d);
  request.put(fields.pole_count, n);
  request.put(fields.knot_count, k);
  const std::size_t stride = coordinates_per_point();
  // The poles are n points of coordinates_per_point() int32 values each; for example, n = 4 with
  // three coordinates copies 12 values.
  for (std::size_t i = 0; i < static_cast<std::size_t>(n) * stride; ++i) request.put(fields.poles[i], poles[i]);
  // Weights, one double per pole, are written only for a rational curve whose caller supplied
  // them.
  if (r > 0 && weights != nullptr)
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) request.put(fields.weights[i], weights[i]);
  if (k > 0 && knots != nullptr)
    for (std::size_t i = 0; i < static_cast<std::size_t>(k); ++i) request.put(fields.knots[i], knots[i]);
  // The guard is told whether the caller gave its own symbology, and it lives until send has
  // returned.
  LineStyleGuard style(symbology != nullptr);
  return set_status(status, send(request));
}

}  // namespace vornel::client
