#pragma once
// A report line written to a standard error that nobody reads any more (a pipe
// whose reader has gone) is lost, and the launcher goes on: by default the
// write would end it silently, before the report box could come.

namespace platform {

// Before anything is written.
void outliveClosedStderr();

}  // namespace platform
