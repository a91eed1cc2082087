/*
 * Turns a status code into the text shown to the user. kStatusTable pairs each code of the status
 * table with its message, in ascending order of code. Compile-time checks keep the table sorted,
 * require an entry for each named table code listed in them, and keep kInvalidParameters and
 * kHostExiting out. status_message finds a code by binary search and falls back to "Unknown".
 * status_text adds the "ERROR (code): " prefix and gives success an empty string.
 */
#include "protocol/status_texts.h"

#include "protocol/status.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace vornel::protocol {

namespace {

// One row of the table: a status code and its message. The message is a string literal that lives
// for the whole program, so status_message can hand it out as a string_view.
struct StatusEntry {
  int code;
  const char* text;
};

// Codes from the library and the host alike, in ascending order.
constexpr StatusEntry kStatusTable[] = {
    {900, "Nonexistent request"},
    {901, "Invalid graphic group number"},
    {902, "Invalid graphic group code"},
    {903, "GG descriptor > 743 words"},
    {904, "Too few vertices"},
    {905, "Too many vertices"},
    {906, "ECMPLX before BCMPLX"},
    {908, "ECMPLX Illegal element code"},
    {909, "Can't find TCB variable"},
    {911, "File read"},
    {912, "File write"},
    {913, "EDFILL - 1"},
    {914, "EDFILL - 2"},
    {915, "EDFILL - 3"},
    {916, "EDFILL - 4"},
    {917, "3D file, 2D subroutine"},
    {918, "2D file, 3D subroutine"},
    {920, "Illegal terminal number"},
    {921, "Maximum attr linkage"},
    {922, "Second attr linkage"},
    {924, "Design host Terminated"},
    {925, "Communication"},
    {926, "Indfpi initialization"},
    {927, "Move request error"},
    {928, "dedfpi"},
    {929, "TCB mapping"},
    {930, "Radix 50 conversion"},
    {931, "Cell library open"},
    {932, "Font Library open"},
    {933, "Element off dgn plane"},
    {934, "Invalid element"},
    {936, "Scanner not loaded"},
    {938, "No cell lib attached"},
    {939, "Cell not found"},
    {940, "Cell nest > 4"},
    {941, "Invalid cell"},
    {942, "Text string too long"},
    {943, "Too many strings in node"},
    {944, "Invalid complex component"},
    {945, "Unclosed complex shape"},
    {948, "Unable to open design file"},
    {949, "Unable to open cell library"},
    {952, "Cant find or read dgnhost.rsc"},
    {953, "No design file open"},
    {954, "Invalid cell name"},
    {955, "Invalid cell type"},
    {956, "Cell already exists"},
    {957, "3D dgn, 2D file"},
    {958, "Scan error in bldcel"},
    {959, "Path lost to dgn file"},
    {960, "Design file disk is full"},
    {961, "Invalid dgnhost.rsc file"},
    {962, "No graphics handler loaded"},
    {963, "No input handler loaded"},
    {964, "Invalid output field"},
    {967, "Invalid reference file operation"},
    {970, "Reference file not used"},
    {971, "Out of reference clipping points"},
    {972, "Block operation buffer too large"},
    {973, "Shared memory not open"},
    {974, "Bad File Slot"},
    {975, "Maximum number of shared memory"},
    {976, "Attempt to delete complex element"},
    {977, "Illegal reference file operation"},
    {978, "Insufficient memory"},
    {980, "Text size exceeds maximum"},
    {981, "Bad resource file dgnhost.rsc"},
    {982, "Could not exec design host"},
    {983, "Timed out waiting for design host"},
    {984, "No fence for fence patterning"},
    {985, "Invalid pattern spacing (zero)"},
    {986, "Attempt to pattern hole"},
    {987, "Invalid type for patterning"},
    {988, "Nonplanar pattern element"},
    {989, "No elements in hilite"},
    {990, "Must initialize dynamics first"},
    {991, "No tutorial active"},
    {992, "User has dynamics off"},
    {993, "No application message queue"},
    {994, "No message queue to database server"},
    {995, "Invalid raster format"},
    {996, "Must call start_raster"},
    {998, "No asynch event pending"},
    {999, "Unexpected asynch event type"},
    {1000, "No asynch event handler"},
    {1001, "Invalid dimension specification"},
    {1002, "Bad screen number"},
    {1003, "Bad format specifiedr"},
    {1004, "Invalid input queue element"},
    {1005, "Command table not found"},
    {1006, "Invalid command table format"},
    {1007, "In asynch handler"},
    {1008, "Cell scale too large"},
    {1009, "Cell size too large"},
    {1010, "Element is not a cell header"},
    {1011, "At end of file"},
    {1012, "File is read-only"},
    {1013, "Can't write element at given position"},
    {1014, "Number of poles must be >= the order"},
};

// status_message searches the table by halves.
static_assert(std::is_sorted(std::begin(kStatusTable), std::end(kStatusTable),
                             [](const StatusEntry& a, const StatusEntry& b) { return a.code < b.code; }));

// A linear scan that can run at compile time. Only the static_asserts below use it, so its cost
// never reaches run time.
constexpr bool in_table(int code) {
  for (const StatusEntry& entry : kStatusTable)
    if (entry.code == code) return true;
  return false;
}

// Every named code of the table has its text here.
static_assert(in_table(kNonexistentRequest) && in_table(kInvalidGraphicGroupNumber) &&
              in_table(kInvalidGraphicGroupCode) && in_table(kTooFewVertices) && in_table(kTooManyVertices) &&
              in_table(kEcmplxBeforeBcmplx) && in_table(kEcmplxIllegalCode) && in_table(kFileRead) &&
              in_table(kFileWrite) && in_table(kThreeDFileTwoDOperation) && in_table(kTwoDFileThreeDOperation) &&
              in_table(kMaximumAttrLinkage) && in_table(kHostTerminated) && in_table(kCommunication) &&
              in_table(kIndfpiInitialization) && in_table(kTcbMapping) && in_table(kRadix50Conversion) &&
              in_table(kElementOffPlane) && in_table(kInvalidElement) && in_table(kTextStringTooLong) &&
              in_table(kInvalidComplexComponent) && in_table(kUnableToOpenDesignFile) &&
              in_table(kCantReadResourceFile) && in_table(kNoDesignFileOpen) && in_table(kDiskFull) &&
              in_table(kInvalidOutputField) && in_table(kBufferTooLarge) && in_table(kBadFileSlot) &&
              in_table(kDeleteComplexElement) && in_table(kCouldNotExecHost) && in_table(kHostTimedOut) &&
              in_table(kNoDatabaseServer) && in_table(kAtEndOfFile) && in_table(kCantWriteAtPosition) &&
              in_table(kPolesBelowOrder));
// These two codes must stay out of the table so that they print as "Unknown", as status.h says.
static_assert(!in_table(kInvalidParameters) && !in_table(kHostExiting));

}  // namespace

// lower_bound returns the first entry whose code is not below `code`, and a match needs that entry
// to exist and to equal it. For 907 it stops at 908, which differs, so the result is "Unknown".
// For 1019 it runs past the last entry, 1014, and returns end, also "Unknown". Negative transport
// codes land on the first entry, 900, and likewise get "Unknown".
std::string_view status_message(int code) {
  const StatusEntry* end = std::end(kStatusTable);
  const StatusEntry* found =
      std::lower_bound(std::begin(kStatusTable), end, code, [](const StatusEntry& e, int c) { return e.code < c; });
  // The text is a string literal, so the returned view stays valid after the call.
  return found != end && found->code == code ? found->text : "Unknown";
}

// Status 0 (kSuccess) gives an empty string rather than a prefixed message. Any other code gets
// the prefix even without a text: 925 gives "ERROR (925): Communication", and -1300 gives "ERROR
// (-1300): Unknown".
std::string status_text(int code) {
  if (code == 0) return {};
  // 32 bytes hold the longest prefix. "ERROR (" and "): " add 10 characters to the at most 11 of
  // an int, plus the terminating NUL.
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "ERROR (%d): ", code);
  return std::string(prefix) + std::string(status_message(code));
}

}  // namespace vornel::protocol
