// The whole cleanup handler, on the headless backend, against a bare read of
// the directory and the unlinks of its names in order. The default mission
// files are made again before every run of either, untimed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bare_directory_read.h"
#include "platform/headless/headless_backend.h"
#include "scratch_directory.h"
#include "side_by_side.h"
#include "window/form1.h"

namespace {

// The launcher's home for one benchmark: the current directory while it
// lasts, as the launcher's start-up needs.
class GameDirectory {
public:
    GameDirectory() : home_("bench-game"), previous_(std::filesystem::current_path()) {
        std::filesystem::create_directory(savedata());
        std::filesystem::current_path(home_.path());
    }
    ~GameDirectory() { std::filesystem::current_path(previous_); }
    GameDirectory(const GameDirectory&) = delete;
    GameDirectory& operator=(const GameDirectory&) = delete;

    std::filesystem::path savedata() const { return home_.path() / "Savedata"; }

private:
    bench::ScratchDirectory home_;
    std::filesystem::path previous_;
};

void ClearDefaultMissions(benchmark::State& state) {
    GameDirectory game;
    const std::string savedata = game.savedata().string();
    platform::HeadlessBackend backend;
    Form1 form(backend);
    form.run();
    bench::timeSideBySide(
        state, [&] { bench::makeNumberedFiles(game.savedata(), state.range(0), "Default", ".msn", false); },
        [&] { form.Label3_Click(); },
        [&] {
            for (const std::string& name : bench::bareSortedNames(savedata)) ::unlink((savedata + "/" + name).c_str());
        });
}

}  // namespace

BENCHMARK(ClearDefaultMissions)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
