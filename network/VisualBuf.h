// A growing text for message dumps, appended to through composite formatting.
#pragma once

#include "foundation/StringFormat.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace rpg {

class VisualBuf {
public:
    // Appends the formatted text and returns 0. A missing argument list (null) gives -22, a malformed
    // format (or a placeholder beyond the arguments) -24; both are logged as "Error: " and the
    // failure's message, and the text stays as it was.
    int sprintfArgs(std::string_view format, const FormatArg* args, std::size_t count);
    int sprintf(std::string_view format, std::span<const FormatArg> args);
    template <typename... Args> int sprintf(std::string_view format, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)..., FormatArg()};
        return sprintfArgs(format, list, sizeof...(Args));
    }

    [[nodiscard]] const std::string& getVisualBuf() const noexcept { return visualBuf; }

private:
    std::string visualBuf;
};

} // namespace rpg
