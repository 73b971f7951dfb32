#pragma once

namespace narrowtab {

// Makes SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (on Windows Ctrl-C and
// Ctrl-Break) ask the run to stop rather than end the process: the run looks
// at the request between blocks of its transfers, finishes what keeps every
// file whole and ends with exit code 130. For the modern invocation; the original one ends
// at once (installInterruptHandlers).
void installStopRequestHandlers();

// A stop was asked for. The one piece of process-wide state: a signal
// handler can reach nothing else.
bool stopRequested();

}  // namespace narrowtab
