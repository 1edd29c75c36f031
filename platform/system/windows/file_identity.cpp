#include <string>

#include "platform/runtime/system_statements.h"

namespace platform {

// On Windows a spelling that differs from a file's listed name in any character
// may open another file: an 8.3 short name such as LONG~QRU.EXE opens the
// long-named file whose short name it is, even beside a file named exactly
// that; other letter case opens another file where (under Wine) the file
// system tells case apart. Only the listed spelling surely opens the listed file.
bool namesAnotherFile(const std::string& path, const std::string& file) { return path != file; }

}  // namespace platform
