#pragma once
// Word wrapping for labels that are not auto-sized. The spaces at a break are
// dropped, so that a centred line is centred on the text it shows.

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

// The lines of `text` no wider than `width` by `measure`, broken at spaces and
// line feeds; no line ends in spaces. A word wider than `width` gets a line of
// its own, which the drawing clips.
std::vector<std::string_view> wrapWords(std::string_view text, int width,
                                        const std::function<int(std::string_view)>& measure);

}  // namespace platform
