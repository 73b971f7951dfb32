#pragma once

#include "io/run_error.h"

namespace narrowtab::sites {

// Every place in a run that asks for a file operation, each with its own
// location in the failure line. The unit tells the pass.

// Run sequence.
inline constexpr Site OpenSource{0x0001, 0x0010};
inline constexpr Site RewindSource{0x0001, 0x0020};
inline constexpr Site CreateWork{0x0001, 0x0030};
inline constexpr Site SyncWork{0x0001, 0x0040};
inline constexpr Site ReopenWork{0x0001, 0x0050};
inline constexpr Site EmptySource{0x0001, 0x0060};
inline constexpr Site CopyAtEnd{0x0001, 0x0070};
inline constexpr Site CopyRead{0x0001, 0x0080};
inline constexpr Site CopyWrite{0x0001, 0x0090};
inline constexpr Site SyncSource{0x0001, 0x00A0};
inline constexpr Site CloseSource{0x0001, 0x00B0};
inline constexpr Site EraseWork{0x0001, 0x00C0};
inline constexpr Site CopyKernel{0x0001, 0x00D0};

// Table location.
inline constexpr Site LocateRead{0x0002, 0x0010};
inline constexpr Site LocateAtEnd{0x0002, 0x0020};
inline constexpr Site HeaderRead{0x0002, 0x0030};
inline constexpr Site LocateRewind{0x0002, 0x0040};

// Cell grid.
inline constexpr Site GridSkipRead{0x0003, 0x0010};
inline constexpr Site GridRowRead{0x0003, 0x0020};

// Body verification.
inline constexpr Site BodyRead{0x0004, 0x0010};

// Output pass.
inline constexpr Site OutputAtEnd{0x0005, 0x0010};
inline constexpr Site OutputRead{0x0005, 0x0020};
inline constexpr Site OutputWrite{0x0005, 0x0030};

// The modern run: reading the report, the work file or the new output file,
// the copy back.
inline constexpr Site ModernOpenReport{0x0010, 0x0010};
inline constexpr Site ModernReadReport{0x0010, 0x0020};
inline constexpr Site ModernCreateWork{0x0010, 0x0030};
inline constexpr Site ModernWriteWork{0x0010, 0x0040};
inline constexpr Site ModernSyncWork{0x0010, 0x0050};
inline constexpr Site ModernCloseWork{0x0010, 0x0060};
inline constexpr Site ModernReopenWork{0x0010, 0x0070};
inline constexpr Site ModernReadWork{0x0010, 0x0080};
inline constexpr Site ModernOpenForCopy{0x0010, 0x0090};
inline constexpr Site ModernWriteReport{0x0010, 0x00A0};
inline constexpr Site ModernSyncReport{0x0010, 0x00B0};
inline constexpr Site ModernCloseReport{0x0010, 0x00C0};
inline constexpr Site ModernEraseWork{0x0010, 0x00D0};
inline constexpr Site ModernSetMode{0x0010, 0x00E0};
inline constexpr Site ModernRename{0x0010, 0x00F0};
inline constexpr Site ModernWriteOutput{0x0010, 0x0100};
inline constexpr Site ModernCopyBack{0x0010, 0x0110};
inline constexpr Site ModernCutReport{0x0010, 0x0120};
inline constexpr Site ModernCreateBackup{0x0010, 0x0130};
inline constexpr Site ModernWriteBackup{0x0010, 0x0140};
inline constexpr Site ModernSyncBackup{0x0010, 0x0150};

}  // namespace narrowtab::sites
