// Every exit status of vornel, named by what ended the run. The driver and
// the front end read them, so a value never changes; several causes share a
// value where users have always seen them together. A shell sees the status
// modulo 256 (-1 as 255, 1000 as 232).
#pragma once

namespace vornel::joiner {

// The run went to its end.
inline constexpr int kExitNormal = 0;

// The command line and the environment; nothing is open yet.
inline constexpr int kExitUsage = -1;              // -h printed the usage text
inline constexpr int kExitOptionConflict = -1;     // options that cannot run together, or a value not among its choices
inline constexpr int kExitIdsBothWays = -2;        // -ID_N2L and -ID_L2N together
inline constexpr int kExitImproperSyntax = 1;      // an argument where an option was expected
inline constexpr int kExitLevelTooHigh = 2;        // -L above level 63
inline constexpr int kExitImproperFlag = 3;        // an unknown option, or a value it refuses
inline constexpr int kExitMissingEnvironment = 4;  // a variable the driver always sets is not set
inline constexpr int kExitBreakTableWithoutIntervals = 5;
inline constexpr int kExitStrictWarnings = 7;  // -strict and a warning about the options
inline constexpr int kExitLabelSize = 79;
inline constexpr int kExitSlopeOption = 101;
inline constexpr int kExitBreakLimits = 111;  // slope-break intervals out of order or missing

// Set-up: the design file, its control block, the database, the point list.
inline constexpr int kExitOutOfMemory = 5;  // the point table cannot be allocated
inline constexpr int kExitDesignNotOpened = 8;
inline constexpr int kExitTcbRead = 9;  // GRAFIC or NDICES cannot be read
inline constexpr int kExitInconsistentDimension = 10;
inline constexpr int kExitMasterUnits = 11;  // EU.MU cannot be read
inline constexpr int kExitUors = 12;         // EU.UOR cannot be read
inline constexpr int kExitPointListNotOpened = 13;
inline constexpr int kExitPointListShort = 14;
inline constexpr int kExitPlanarWeedOf3d = 20;  // 2-D weeding of a 3-D file without -W3
inline constexpr int kExitGlobalOriginX = 24;   // GOXUOR; GOYUOR and GOZUOR follow at 25 and 26
inline constexpr int kExitDatabaseAttach = 87;
inline constexpr int kExitDatabaseDefine = 88;
inline constexpr int kExitColumnList = 89;
inline constexpr int kExitColumnMissing = 90;

// The walk: an element that cannot be read or has been deleted since the
// point list was made, and a far end the point table does not hold.
inline constexpr int kExitChainStartReadFailed = 15;
inline constexpr int kExitLostEndInLinePass = 16;
inline constexpr int kExitRingStartReadFailed = 17;
inline constexpr int kExitLostEndInRingPass = 18;
inline constexpr int kExitRingCandidateDeleted = 19;
inline constexpr int kExitRingStartDeleted = 20;
inline constexpr int kExitCandidateDeleted = 21;
inline constexpr int kExitChainStartDeleted = 22;
inline constexpr int kExitRingCandidateReadFailed = 22;
inline constexpr int kExitCandidateReadFailed = 23;
inline constexpr int kExitRingReturnCandidateDeleted = 29;
inline constexpr int kExitComplexComponentUnreadable = 97;  // a component of a complex chain

// Output.
inline constexpr int kExitDesignWriteFailed = 199;
// The run went to its end, but the database refused a write (an insert or
// an update), or did not keep the run's changes at its end: its messages and
// summary are as they were, and the driver puts the run back.
inline constexpr int kExitDatabaseWriteRefused = 92;
inline constexpr int kExitLabelLimit = 1000;

}  // namespace vornel::joiner
