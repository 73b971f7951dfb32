#pragma once

#include <cstdint>
#include <string>

#include "app/run.h"

namespace narrowtab {

// Exit code of a run that a line of the report stopped: the input cannot be
// handled (EX_DATAERR of sysexits.h).
inline constexpr int ExitDataError = 65;

// The message of a run stopped by a line that the line layer would cut, as
// CP866 bytes with no line end: "Строка 17 длиннее 1500 знаков: файл не
// изменён" for LineTooLong, "В строке 17 нулевой байт: файл не изменён" for
// ZeroByte.
std::string lossMessage(const RunResult& result);

}  // namespace narrowtab
