#pragma once

#include "io/run_error.h"

namespace narrowtab::sites {

// Every place in a run that asks for a file operation, each with its own
// location in the failure line. The unit tells the pass.

// Run sequence.
inline constexpr Site kOpenSource{0x0001, 0x0010};
inline constexpr Site kRewindSource{0x0001, 0x0020};
inline constexpr Site kCreateWork{0x0001, 0x0030};
inline constexpr Site kSyncWork{0x0001, 0x0040};
inline constexpr Site kReopenWork{0x0001, 0x0050};
inline constexpr Site kEmptySource{0x0001, 0x0060};
inline constexpr Site kCopyAtEnd{0x0001, 0x0070};
inline constexpr Site kCopyRead{0x0001, 0x0080};
inline constexpr Site kCopyWrite{0x0001, 0x0090};
inline constexpr Site kSyncSource{0x0001, 0x00A0};
inline constexpr Site kCloseSource{0x0001, 0x00B0};
inline constexpr Site kEraseWork{0x0001, 0x00C0};

// Table location.
inline constexpr Site kLocateRead{0x0002, 0x0010};
inline constexpr Site kLocateAtEnd{0x0002, 0x0020};
inline constexpr Site kHeaderRead{0x0002, 0x0030};
inline constexpr Site kLocateRewind{0x0002, 0x0040};

// Cell grid.
inline constexpr Site kGridSkipRead{0x0003, 0x0010};
inline constexpr Site kGridRowRead{0x0003, 0x0020};

// Body verification.
inline constexpr Site kBodyRead{0x0004, 0x0010};

// Output pass.
inline constexpr Site kOutputAtEnd{0x0005, 0x0010};
inline constexpr Site kOutputRead{0x0005, 0x0020};
inline constexpr Site kOutputWrite{0x0005, 0x0030};

}  // namespace narrowtab::sites
