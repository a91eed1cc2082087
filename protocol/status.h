#pragma once
// Status codes of the library and the design host: one set for both sides.
// Codes from 900 on are the status table's; their texts are in
// status_texts.cpp. Negative codes are transport errors that reach the
// caller's status word unchanged and have no text.

namespace vornel::protocol {

inline constexpr int kSuccess = 0;

// Transport.
inline constexpr int kQueueFull = -1300;
inline constexpr int kNoFreeBlocks = -1301;
inline constexpr int kMutexTimeout = -1302;
inline constexpr int kNoMessage = -1303;
inline constexpr int kMessageTooLong = -148;
inline constexpr int kNoKeyNoPermission = -138;
inline constexpr int kNoFreeKey = -149;
inline constexpr int kOutOfMemory = -116;
inline constexpr int kKeyHeld = -700;
inline constexpr int kNoTcbName = -150;

// The status table, by the codes the library and the host report.
inline constexpr int kNonexistentRequest = 900;
inline constexpr int kInvalidGraphicGroupNumber = 901;
inline constexpr int kInvalidGraphicGroupCode = 902;
inline constexpr int kTooFewVertices = 904;
inline constexpr int kTooManyVertices = 905;
inline constexpr int kEcmplxBeforeBcmplx = 906;
inline constexpr int kEcmplxIllegalCode = 908;
inline constexpr int kFileRead = 911;
inline constexpr int kFileWrite = 912;
inline constexpr int kThreeDFileTwoDOperation = 917;
inline constexpr int kTwoDFileThreeDOperation = 918;
inline constexpr int kMaximumAttrLinkage = 921;
inline constexpr int kHostTerminated = 924;
inline constexpr int kCommunication = 925;
inline constexpr int kIndfpiInitialization = 926;
inline constexpr int kTcbMapping = 929;
inline constexpr int kRadix50Conversion = 930;
inline constexpr int kElementOffPlane = 933;
inline constexpr int kInvalidElement = 934;
inline constexpr int kTextStringTooLong = 942;
inline constexpr int kInvalidComplexComponent = 944;
inline constexpr int kUnableToOpenDesignFile = 948;
inline constexpr int kCantReadResourceFile = 952;
inline constexpr int kNoDesignFileOpen = 953;
inline constexpr int kDiskFull = 960;
inline constexpr int kInvalidOutputField = 964;
inline constexpr int kBufferTooLarge = 972;
inline constexpr int kBadFileSlot = 974;
inline constexpr int kDeleteComplexElement = 976;
inline constexpr int kCouldNotExecHost = 982;
inline constexpr int kHostTimedOut = 983;
inline constexpr int kNoDatabaseServer = 994;
inline constexpr int kAtEndOfFile = 1011;
inline constexpr int kFileIsReadOnly = 1012;
inline constexpr int kCantWriteAtPosition = 1013;
inline constexpr int kPolesBelowOrder = 1014;

// Codes outside the table (they print as "Unknown").
// Arguments out of range: a B-spline's curve type or flags, a dimension
// other than 2 or 3.
inline constexpr int kInvalidParameters = 1019;
// Close reply of a host that is about to exit.
inline constexpr int kHostExiting = 1021;

}  // namespace vornel::protocol
