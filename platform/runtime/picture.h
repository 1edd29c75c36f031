#pragma once
// A decoded picture. Its pixels stay in the backend's own form; the runtime only
// needs to hold it and hand it back for drawing.

#include <memory>

#include "platform/runtime/look.h"

namespace platform {

class Picture {
public:
    virtual ~Picture() = default;
    virtual PixelSize size() const = 0;
};

using PicturePtr = std::shared_ptr<const Picture>;

}  // namespace platform
