// A limit written down a second time.
#pragma once
inline constexpr int kMaxBreakIntervals = 12;
