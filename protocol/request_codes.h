#pragma once
// Every request the library sends and the host serves, by its code.

#include <cstdint>

namespace vornel::protocol {

enum RequestCode : std::int32_t {
  // Opening and closing.
  kOpenRequest = 1,
  kCloseRequest = 2,
  kFlushRequest = 62,
  kConnectRequest = 63,
  kConfigVariableRequest = 134,
  // Our own: the client's mapping of the design file is the host's file.
  kSameDesignFile = 200,
  // Placing elements.
  kOpenComplex = 3,
  kCloseComplex = 4,
  kPlaceLine = 5,
  kPlaceLineString = 6,
  kPlaceCurve = 7,
  kPlaceShape = 8,
  kPlaceEllipse = 11,
  kPlaceEllipse3d = 12,
  kPlaceText = 13,
  kPlaceTextNode = 14,
  kPlaceText3d = 15,
  kGraphicGroup = 20,
  kPlaceLineEx = 30,
  kPlaceLineStringEx = 31,
  kPlaceCurveEx = 32,
  kPlaceShapeEx = 33,
  kPlaceTextEx = 38,
  kPlaceBspline = 141,
  // Reading, rewriting, deleting and stroking elements.
  kReadElement = 18,
  kTextInquiry = 25,
  kDeleteElement = 26,
  kStrokeElement = 78,
  kReadElementAt = 125,
  kWriteElementAt = 126,
  kStrokeBspline = 150,
  // Our own: deletes in one request, answered once all are stored.
  kDeleteBatch = 201,
  // The database server.
  kServerAttachRequest = 93,
  kDatabaseRequest = 176,
};

// True for the requests that work on design elements alone: the host serves
// them without its database server, so statements queued for the database
// need not go ahead of them.
constexpr bool works_on_elements_only(std::int32_t code) {
  switch (code) {
    case kFlushRequest:
    case kOpenComplex:
    case kCloseComplex:
    case kPlaceLine:
    case kPlaceLineString:
    case kPlaceCurve:
    case kPlaceShape:
    case kPlaceEllipse:
    case kPlaceEllipse3d:
    case kPlaceText:
    case kPlaceTextNode:
    case kPlaceText3d:
    case kGraphicGroup:
    case kPlaceLineEx:
    case kPlaceLineStringEx:
    case kPlaceCurveEx:
    case kPlaceShapeEx:
    case kPlaceTextEx:
    case kPlaceBspline:
    case kReadElement:
    case kTextInquiry:
    case kDeleteElement:
    case kStrokeElement:
    case kReadElementAt:
    case kWriteElementAt:
    case kStrokeBspline:
    case kDeleteBatch:
      return true;
    default:
      return false;
  }
}

// Operations of the database request (176).
enum DatabaseOperation : std::int32_t {
  kExecuteStatement = 3,  // one SQL statement
  kConnectDatabase = 5,   // connect to the database the text names
  kMakeActive = 6,        // the row a select finds becomes the active entity
  kAttachActive = 10,     // linkage of the active entity (a new row when null)
  kLinkageMode = 23,      // "NEW": attaching makes a new row
  kNullActive = 32,       // a null active entity for an entity number
  kGetField = 34,         // one column of one row as text
  kFieldNames = 44,       // column names of a table
  // Our own: several statements in one request, a status for each.
  kExecuteStatements = 101,
  // Our own: one statement as its shape and typed values (typed_statement.h),
  // and several of them in one request, a status for each.
  kExecuteTypedStatement = 102,
  kExecuteTypedStatements = 103,
};

}  // namespace vornel::protocol
