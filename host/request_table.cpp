/*
 * Maps request codes to the handlers that serve them through one constant table. `find_handler`
 * scans the 34 entries in order and returns the handler of the first entry whose code matches.
 * Several codes share a handler: six vertex placements share `place_vertices`, four text
 * placements share `place_text`, and two ellipse placements share `place_ellipse`. Each handler
 * gets the whole request, so it can tell those codes apart.
 */
#include "host/request_table.h"

#include "host/requests/handlers.h"
#include "protocol/request_codes.h"

namespace vornel::host {

namespace {

struct RequestEntry {
  std::int32_t code;
  RequestHandler handler;
};

// Order matters only if a code appears twice, because the scan stops at the first match.
constexpr RequestEntry kRequestTable[] = {
    {protocol::kOpenRequest, requests::open_design},
    {protocol::kCloseRequest, requests::close_design},
    {protocol::kFlushRequest, requests::flush},
    {protocol::kConnectRequest, requests::connect},
    {protocol::kConfigVariableRequest, requests::config_variable},
    {protocol::kSameDesignFile, requests::same_design_file},
    {protocol::kServerAttachRequest, requests::database_attach},
    {protocol::kDatabaseRequest, requests::database_request},
    {protocol::kPlaceLine, requests::place_line},
    {protocol::kPlaceLineEx, requests::place_line_ex},
    {protocol::kPlaceLineString, requests::place_vertices},
    {protocol::kPlaceCurve, requests::place_vertices},
    {protocol::kPlaceShape, requests::place_vertices},
    {protocol::kPlaceLineStringEx, requests::place_vertices},
    {protocol::kPlaceCurveEx, requests::place_vertices},
    {protocol::kPlaceShapeEx, requests::place_vertices},
    {protocol::kPlaceEllipse, requests::place_ellipse},
    {protocol::kPlaceEllipse3d, requests::place_ellipse},
    {protocol::kPlaceText, requests::place_text},
    {protocol::kPlaceTextNode, requests::place_text},
    {protocol::kPlaceTextEx, requests::place_text},
    {protocol::kPlaceText3d, requests::place_text},
    {protocol::kPlaceBspline, requests::place_bspline},
    {protocol::kOpenComplex, requests::open_complex},
    {protocol::kCloseComplex, requests::close_complex},
    {protocol::kGraphicGroup, requests::graphic_group},
    {protocol::kReadElement, requests::read_element},
    {protocol::kReadElementAt, requests::read_element_at},
    {protocol::kWriteElementAt, requests::write_element_at},
    {protocol::kDeleteElement, requests::delete_element},
    {protocol::kDeleteBatch, requests::delete_batch},
    {protocol::kStrokeElement, requests::stroke_element},
    {protocol::kStrokeBspline, requests::stroke_bspline},
    {protocol::kTextInquiry, requests::text_inquiry},
};

}  // namespace

// A linear scan is enough for 34 entries; each lookup costs at most 34 comparisons.
RequestHandler find_handler(std::int32_t code) {
  for (const RequestEntry& entry : kRequestTable)
    if (entry.code == code) return entry.handler;
  // A null result means that no entry serves the code.
  return nullptr;
}

}  // namespace vornel::host
