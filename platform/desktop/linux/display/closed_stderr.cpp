#include "platform/desktop/linux/display/closed_stderr.h"

#include <signal.h>

namespace platform {

// The programs the launcher starts get every signal's default handling back
// (platform/system/posix/program_start.cpp), so ignoring it here changes nothing for them.
void outliveClosedStderr() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
