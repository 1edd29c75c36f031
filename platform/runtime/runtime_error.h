#pragma once
// The runtime's one error model: a run-time error carries the classic number and
// message of this family of runtimes, plus an optional detail (usually the path
// involved) that makes the report useful to a player.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, std::string message, std::string detail = {});

    int number() const { return number_; }
    const std::string& message() const { return message_; }
    const std::string& detail() const { return detail_; }

private:
    int number_;
    std::string message_;
    std::string detail_;
};

// The errors this runtime raises, by their classic numbers.
namespace errors {
RuntimeError invalidProcedureCall(std::string detail = {});   // 5
RuntimeError overflow(std::string detail = {});               // 6
RuntimeError outOfMemory(std::string detail = {});            // 7
RuntimeError fileNotFound(std::string detail = {});           // 53
RuntimeError permissionDenied(std::string detail = {});       // 70
RuntimeError pathFileAccessError(std::string detail = {});    // 75
RuntimeError pathNotFound(std::string detail = {});           // 76
RuntimeError controlArrayElementMissing(std::string detail = {});  // 340
RuntimeError objectAlreadyLoaded(std::string detail = {});    // 360
RuntimeError invalidPropertyValue(std::string detail = {});   // 380
RuntimeError invalidPropertyArrayIndex(std::string detail = {});  // 381
RuntimeError invalidPicture(std::string detail = {});         // 481
}  // namespace errors

// "Run-time error '53':", a blank line, the message, and the detail when there is one.
std::string reportText(const RuntimeError& error);

// A file that the system would not delete alone, such as a link it can only
// open at what it leads to: it is kept and reported, and is no reason to keep
// the files after it.
class FileKept : public RuntimeError {
public:
    explicit FileKept(RuntimeError error) : RuntimeError(std::move(error)) {}
};

// At most this many errors of one report are listed one by one; the rest are counted.
inline constexpr std::size_t kListedErrors = 10;

// The one report of errors found together: a single error as it is; several
// as the first one's error with one line of detail each, the first
// kListedErrors of them, then how many more.
RuntimeError gathered(const std::vector<RuntimeError>& errors);

// Raised by End: unwinds the running handler at once; the runtime then stops.
struct EndStatement {};

}  // namespace platform
