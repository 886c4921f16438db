/*
 * Appends formatted text to one growing string. Both calls here end in sprintfArgs, which formats
 * into a separate result and appends it only once the whole format has succeeded.
 */
#include "network/VisualBuf.h"

#include "foundation/DebugHelper.h"
#include "network/CommError.h"

namespace rpg {

int VisualBuf::sprintfArgs(std::string_view format, const FormatArg* args, std::size_t count) {
    if (args == nullptr) {
        DebugHelper::LogError("Error: VisualBuf.sprintf: the argument list is missing");
        return CommError::COMM_ERR_ARGUMENT_NULL_EXCEPTION;
    }
    const FormatResult result = StringFormat::FormatArgs(format, std::span(args, count));
    if (!result.ok()) {
        DebugHelper::LogError("Error: " + std::string(result.Message()));
        return CommError::COMM_ERR_INVALID_FORMAT;
    }
    visualBuf += result.text;
    return CommError::COMM_NO_ERROR;
}

int VisualBuf::sprintf(std::string_view format, std::span<const FormatArg> args) {
    // A span is always a list, possibly empty.
    static const FormatArg none{};
    // An empty span may have null data, which sprintfArgs would report as a missing list; the
    // count stays 0.
    return sprintfArgs(format, args.empty() ? &none : args.data(), args.size());
}

} // namespace rpg
