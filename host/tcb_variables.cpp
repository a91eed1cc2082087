/*
 * Holds the fixed table of TCB variables the host exposes by name, and hands it out either as a
 * span or encoded into resource bytes by `protocol::encode_tcb_variables`. Each record carries a
 * name, the readable flag, a TCB offset and a format word built from an element size and a count.
 */
#include "host/tcb_variables.h"

#include "protocol/tcb_layout.h"

namespace vornel::host {

namespace {

using protocol::format_word;
using protocol::kElementSize1;
using protocol::kElementSize2;
using protocol::kElementSize4;
using protocol::kElementSize8;
constexpr std::uint8_t kReadable = protocol::kTcbVariableReadable;

// The three origin variables are consecutive 8-byte doubles, 8 bytes apart. The two unit names are
// each two 1-byte elements. The other entries are single 2- or 4-byte values.
const protocol::TcbVariableRecord kVariables[] = {
    {"GRAFIC", kReadable, tcb_offset::kGraphicGroup, format_word(kElementSize2, 1)},
    {"NDICES", kReadable, protocol::kTcbDimension.offset, format_word(kElementSize2, 1)},
    {"EU.MU", kReadable, tcb_offset::kSubunitsPerMaster, format_word(kElementSize4, 1)},
    {"EU.UOR", kReadable, tcb_offset::kUorsPerSubunit, format_word(kElementSize4, 1)},
    {"GOXUOR", kReadable, tcb_offset::kGlobalOrigin, format_word(kElementSize8, 1)},
    {"GOYUOR", kReadable, tcb_offset::kGlobalOrigin + 8, format_word(kElementSize8, 1)},
    {"GOZUOR", kReadable, tcb_offset::kGlobalOrigin + 16, format_word(kElementSize8, 1)},
    {"MUNAME", kReadable, tcb_offset::kMasterUnitName, format_word(kElementSize1, 2)},
    {"SUNAME", kReadable, tcb_offset::kSubUnitName, format_word(kElementSize1, 2)},
    {"ACTCLS", kReadable, protocol::kTcbActiveClass.offset, format_word(kElementSize2, 1)},
    {"ACTSYM", kReadable, protocol::kTcbActiveSymbology.offset, format_word(kElementSize4, 1)},
    {"ACTLST", kReadable, protocol::kTcbLineStyle.offset, format_word(kElementSize4, 1)},
};

}  // namespace

std::span<const protocol::TcbVariableRecord> tcb_variables() { return kVariables; }

std::vector<std::uint8_t> tcb_variable_resource() { return protocol::encode_tcb_variables(kVariables); }

}  // namespace vornel::host
