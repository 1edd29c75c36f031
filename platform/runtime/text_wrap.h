#pragma once
// Word wrapping for labels that are not auto-sized. The spaces at a break are
// dropped, so that a centred line is centred on the text it shows.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines of `text` no wider than `width` by `measure`, broken at spaces and
// line feeds; no line ends in spaces. A word wider than `width` gets a line of
// its own, which the drawing clips.
std::vector<std::string_view> wrapWords(std::string_view text, int width,
                                        const std::function<int(std::string_view)>& measure);

// The same, but a word wider than `width` is broken where it must be, so that
// nothing is lost off the edge of a box: after the last slash, backslash,
// hyphen, underscore, dot or comma that fits, where that keeps at least half
// of what fits on the line, else after the last whole character that fits
// (at least one). The rest of a broken word goes on with the words after it.
std::vector<std::string_view> wrapBreakingWords(std::string_view text, int width,
                                                const std::function<int(std::string_view)>& measure);

// `text` with line feeds put into each word (a run of characters with no
// space, tab or line break) wider than `width`, where wrapBreakingWords would
// break it; all else as it is. For a box that wraps at spaces itself but
// would run a word that does not fit off its edge, or grow as wide as it.
std::string breakLongWords(std::string_view text, int width, const std::function<int(std::string_view)>& measure);

}  // namespace platform
