#include "platform/runtime/file_list_box.h"

#include "platform/runtime/directory_listing.h"
#include "platform/runtime/runtime_error.h"

namespace platform {

void FileListBox::setPath(std::string path) {
    path_ = std::move(path);
    Refresh();
}

void FileListBox::setPattern(std::string pattern) {
    pattern_ = std::move(pattern);
    Refresh();
}

void FileListBox::Refresh() {
    names_.clear();
    names_ = listMatchingFiles(path_, pattern_);
}

Integer FileListBox::ListCount() const { return toInteger(static_cast<long long>(names_.size())); }

const std::string& FileListBox::List(Integer index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) throw errors::invalidPropertyArrayIndex();
    return names_[static_cast<std::size_t>(index)];
}

}  // namespace platform
