/*
 * Joins a head, the decimal line number and a tail into one CP866 message, with the wording picked
 * by the run's outcome.
 */
#include "app/loss_message.h"

namespace narrowtab {

namespace {

// "Строка "
constexpr char LongLineHead[] = "\x91\xE2\xE0\xAE\xAA\xA0 ";
// " длиннее 1500 знаков: файл не изменён"
constexpr char LongLineTail[] =
    " \xA4\xAB\xA8\xAD\xAD\xA5\xA5 1500 \xA7\xAD\xA0\xAA\xAE\xA2: \xE4\xA0\xA9\xAB \xAD\xA5 "
    "\xA8\xA7\xAC\xA5\xAD\xF1\xAD";
// "В строке "
constexpr char ZeroByteHead[] = "\x82 \xE1\xE2\xE0\xAE\xAA\xA5 ";
// " нулевой байт: файл не изменён"
constexpr char ZeroByteTail[] =
    " \xAD\xE3\xAB\xA5\xA2\xAE\xA9 \xA1\xA0\xA9\xE2: \xE4\xA0\xA9\xAB \xAD\xA5 \xA8\xA7\xAC\xA5\xAD\xF1\xAD";

}  // namespace

std::string lossMessage(const RunResult& result) {
  // Every outcome but LineTooLong gets the zero byte wording, so callers must pass only a result
  // that a line stopped.
  const bool tooLong = result.outcome == RunOutcome::LineTooLong;
  return std::string(tooLong ? LongLineHead : ZeroByteHead) + std::to_string(result.lineNo) +
         (tooLong ? LongLineTail : ZeroByteTail);
}

}  // namespace narrowtab
