/*
 * Builds the runtime's numbered errors, merges several into one and words them for display. The
 * functions in errors pair a fixed number and message with the caller's detail, which gathered
 * joins line by line and reportText puts last.
 */
#include "platform/runtime/runtime_error.h"

#include <algorithm>

namespace platform {

// The base class is initialised first and copies message, so moving it into message_ afterwards is
// harmless.
RuntimeError::RuntimeError(int number, std::string message, std::string detail)
    : std::runtime_error(message), number_(number), message_(std::move(message)), detail_(std::move(detail)) {}

namespace errors {
RuntimeError invalidProcedureCall(std::string d) { return {5, "Invalid procedure call or argument", std::move(d)}; }
RuntimeError overflow(std::string d) { return {6, "Overflow", std::move(d)}; }
RuntimeError outOfMemory(std::string d) { return {7, "Out of memory", std::move(d)}; }
RuntimeError fileNotFound(std::string d) { return {53, "File not found", std::move(d)}; }
RuntimeError permissionDenied(std::string d) { return {70, "Permission denied", std::move(d)}; }
RuntimeError pathFileAccessError(std::string d) { return {75, "Path/File access error", std::move(d)}; }
RuntimeError pathNotFound(std::string d) { return {76, "Path not found", std::move(d)}; }
RuntimeError controlArrayElementMissing(std::string d) { return {340, "Control array element doesn't exist", std::move(d)}; }
RuntimeError objectAlreadyLoaded(std::string d) { return {360, "Object already loaded", std::move(d)}; }
RuntimeError invalidPropertyValue(std::string d) { return {380, "Invalid property value", std::move(d)}; }
RuntimeError invalidPropertyArrayIndex(std::string d) { return {381, "Invalid property array index", std::move(d)}; }
RuntimeError invalidPicture(std::string d) { return {481, "Invalid picture", std::move(d)}; }
}  // namespace errors

// Needs at least one error, since front() is read either way; a single error comes back unchanged.
RuntimeError gathered(const std::vector<RuntimeError>& errors) {
    if (errors.size() == 1) return errors.front();
    std::string lines;
    const std::size_t listed = std::min(errors.size(), kListedErrors);
    for (std::size_t i = 0; i < listed; ++i) lines += (i == 0 ? "" : "\n") + errors[i].detail();
    // With three errors beyond kListedErrors, the last line reads "and 3 more".
    if (errors.size() > listed) lines += "\nand " + std::to_string(errors.size() - listed) + " more";
    // The first error alone decides the number and message; the others survive only as detail
    // lines.
    return {errors.front().number(), errors.front().message(), lines};
}

std::string reportText(const RuntimeError& error) {
    std::string text = "Run-time error '" + std::to_string(error.number()) + "':\n\n" + error.message();
    // Without a detail the text ends at the message: number 6 gives "Run-time error '6':", a blank
    // line, then "Overflow".
    if (!error.detail().empty()) text += "\n\n" + error.detail();
    return text;
}

}  // namespace platform
