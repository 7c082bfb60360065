#pragma once

namespace nuvaro {

// Lowers the priority of the calling thread alone, so that a long read of the log never keeps
// the event loop's thread from a processor. Failing that is harmless.
void LowerThisThreadsPriority();

}  // namespace nuvaro
