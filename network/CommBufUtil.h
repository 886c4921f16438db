// The pretty-printer of message dumps: named fields appended to a VisualBuf, one indent step
// being four spaces. Every printer stops at, and returns, the first non-zero result.
#pragma once

#include "foundation/StringFormat.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace rpg {

class VisualBuf;

class CommBufUtil {
public:
    // The text `times` times (no indent of its own).
    static int printMultiStr(VisualBuf& buffer, std::string_view text, int times);

    // "name<sep>" with withSep, else "name: ".
    static int printVariable(VisualBuf& buffer, int indent, char separator, std::string_view name, bool withSep);
    // "name[i]<sep>" or "name[i]: ".
    static int printVariable(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                             bool withSep);
    // "name: ", the formatted value, the separator.
    static int printVariable(VisualBuf& buffer, int indent, char separator, std::string_view name,
                             std::string_view format, std::span<const FormatArg> arguments);
    static int printVariable(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                             std::string_view format, std::span<const FormatArg> arguments);
    // "name[0:count]: ", no separator.
    static int printArray(VisualBuf& buffer, int indent, char separator, std::string_view name, std::int64_t count);
    // "name: <bytes up to the first zero, as ASCII><sep>".
    static int printString(VisualBuf& buffer, int indent, char separator, std::string_view name,
                           std::span<const std::uint8_t> bytes);
    static int printString(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                           std::span<const std::uint8_t> bytes);
    // No indent: "name:  " then every unit up to the first zero as "0xXXXX", then the separator.
    static int printWString(VisualBuf& buffer, int indent, char separator, std::string_view name,
                            std::span<const std::uint16_t> units);
    // No indent: "name[i]" then every unit as "0xXXXX", then the separator.
    static int printWString(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                            std::span<const std::uint16_t> units);

    static int printIP(VisualBuf& buffer, int indent, char separator, std::string_view name, std::uint32_t ip);
    static int printIP(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                       std::uint32_t ip);
    static int printTime(VisualBuf& buffer, int indent, char separator, std::string_view name, std::uint32_t time);
    static int printTime(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                         std::uint32_t time);
    static int printDate(VisualBuf& buffer, int indent, char separator, std::string_view name, std::uint32_t date);
    static int printDate(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                         std::uint32_t date);
    static int printDateTime(VisualBuf& buffer, int indent, char separator, std::string_view name,
                             std::uint64_t dateTime);
    static int printDateTime(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                             std::uint64_t dateTime);
};

} // namespace rpg
