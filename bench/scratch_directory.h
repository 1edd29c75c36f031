#pragma once
// Directories of many small files, made for a benchmark and removed after it.

#include <filesystem>
#include <string>

namespace bench {

// A fresh directory under the system's temporary one, removed with everything
// in it when this goes.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// `count` empty files in `directory`, named `prefix` + a five-digit number from
// 00001 + `suffix`; executable when asked.
void makeNumberedFiles(const std::filesystem::path& directory, long count, const std::string& prefix,
                       const std::string& suffix, bool executable);

}  // namespace bench
