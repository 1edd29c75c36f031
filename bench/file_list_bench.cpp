// The file list's re-read against the bare read and sort of the same directory
// of program files.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bare_directory_read.h"
#include "platform/runtime/file_list_box.h"
#include "scratch_directory.h"
#include "side_by_side.h"

namespace {

// One directory of `count` program files per count, made on first use.
const bench::ScratchDirectory& programDirectory(long count) {
    static std::map<long, std::unique_ptr<bench::ScratchDirectory>> made;
    auto& directory = made[count];
    if (!directory) {
        directory = std::make_unique<bench::ScratchDirectory>("bench-programs-" + std::to_string(count));
        bench::makeNumberedFiles(directory->path(), count, "Prog", ".exe", true);
    }
    return *directory;
}

void FileListReRead(benchmark::State& state) {
    const std::string directory = programDirectory(state.range(0)).path().string();
    platform::FileListBox list;
    list.setPath(directory);
    list.setPattern("*.exe");
    bench::timeSideBySide(
        state, [] {},
        [&] {
            list.Refresh();
            benchmark::DoNotOptimize(list.ListCount());
        },
        [&] { benchmark::DoNotOptimize(bench::bareSortedNames(directory)); });
}

}  // namespace

BENCHMARK(FileListReRead)->Arg(10)->Arg(1000)->Arg(10000)->Arg(32767)->UseManualTime()->Unit(benchmark::kMicrosecond);
