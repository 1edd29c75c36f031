// Reading a file's bytes up to a bound: the bound itself is read whole, one
// byte more is refused, and nothing is read beyond that one byte, whatever
// stands at the path (a device without end, a pipe).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/system_statements.h"

namespace fs = std::filesystem;
using platform::readFileBytes;

namespace {
class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "file-bytes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string fileOf(std::size_t size) {
        const fs::path path = dir / ("file" + std::to_string(size));
        std::ofstream(path, std::ios::binary) << std::string(size, 'b');
        return path.string();
    }

    fs::path dir;
};
}  // namespace

TEST_F(FileBytesTest, AFileOfTheBoundIsReadWholeAndOneByteMoreIsRefused) {
    constexpr std::size_t kBound = 70000;  // more than one read's chunk
    struct Case {
        std::size_t size;
        std::optional<std::size_t> read;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {kBound - 1, kBound - 1}, {kBound, kBound}, {kBound + 1, std::nullopt},
                          {3 * kBound, std::nullopt}};
    for (const Case& c : cases) {
        const auto bytes = readFileBytes(fileOf(c.size), kBound);
        ASSERT_EQ(bytes.has_value(), c.read.has_value()) << c.size << " bytes";
        if (bytes) {
            EXPECT_EQ(bytes->size(), *c.read) << c.size << " bytes";
        }
    }
    EXPECT_EQ(readFileBytes(fileOf(0), 0), std::vector<unsigned char>{}) << "an empty file under a bound of nothing";
    EXPECT_EQ(readFileBytes(fileOf(1), 0), std::nullopt);
}

TEST_F(FileBytesTest, ADeviceWithoutEndIsRefusedAtTheBound) {
    for (const std::size_t bound : {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 20}) {
        EXPECT_EQ(readFileBytes("/dev/zero", bound), std::nullopt) << bound;
    }
}

// What is left in the pipe tells how much was read from it.
TEST_F(FileBytesTest, APipeIsReadNoFurtherThanOneBytePastTheBound) {
    constexpr std::size_t kBound = 1000;  // all of it fits in the pipe's buffer
    struct Case {
        std::size_t written;
        bool writerStaysOpen;
        std::optional<std::size_t> read;
        std::size_t left;
    };
    const Case cases[] = {
        {kBound, false, kBound, 0},
        {kBound + 1, true, std::nullopt, 0},
        {kBound + 10, true, std::nullopt, 9},
        {kBound + 10, false, std::nullopt, 9},
    };
    for (const Case& c : cases) {
        const fs::path fifo = dir / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // A reader of the test's own, so that the writer can open and what is
        // left can be read afterwards.
        const int ours = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(ours, 0);
        ASSERT_GE(writer, 0);
        const std::string data(c.written, 'p');
        ASSERT_EQ(::write(writer, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        if (!c.writerStaysOpen) ::close(writer);
        const auto bytes = readFileBytes(fifo.string(), kBound);
        EXPECT_EQ(bytes.has_value(), c.read.has_value()) << c.written;
        if (bytes && c.read) {
            EXPECT_EQ(bytes->size(), *c.read) << c.written;
        }
        char rest[4096];
        const ssize_t left = ::read(ours, rest, sizeof rest);
        EXPECT_EQ(left < 0 ? 0 : static_cast<std::size_t>(left), c.left) << c.written << " written";
        if (c.writerStaysOpen) ::close(writer);
        ::close(ours);
        fs::remove(fifo);
    }
}
