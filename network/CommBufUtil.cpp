/*
 * Appends named fields to a VisualBuf as readable text, so that a message can be dumped for people
 * to read. Apart from printMultiStr, each printer is a Chain of small steps run in order, usually
 * indent, label, value and separator. The value step either formats directly or hands a packed
 * address, time or date to CommTypeUtil. No state is kept here; the caller's buffer carries the
 * output from step to step. Nothing here takes back text already appended, so a non-zero result
 * can leave a partial line in the buffer.
 */
#include "network/CommBufUtil.h"

#include "network/CommError.h"
#include "network/CommTypes.h"
#include "network/VisualBuf.h"

#include <string>

namespace rpg {

namespace {

// One indent level. printMultiStr repeats it, so an indent of 2 puts eight spaces before the name.
constexpr std::string_view kIndent = "    ";

// Runs the steps in order and stops at the first non-zero result.
template <typename... Steps> int Chain(Steps&&... steps) {
    // Starting from zero lets the first step run. The comma fold then goes strictly left to right,
    // and once result is non-zero the remaining steps are not called. With steps that would return
    // 0, -1 and 0, the third never runs and Chain returns -1.
    int result = CommError::COMM_NO_ERROR;
    ((result = result == CommError::COMM_NO_ERROR ? steps() : result), ...);
    return result;
}

// The parentheses matter: they make one copy of the character, while braces would build a
// two-character string from the value 1 and the separator.
std::string Sep(char separator) {
    return std::string(1, separator);
}

int NameLabel(VisualBuf& buffer, std::string_view name) {
    return buffer.sprintf("{0}: ", name);
}

// The label shared by the indexed printers: name "hp" with arrIdx 2 gives "hp[2]: ". The index is
// only printed, never used to reach into an array.
int IndexedLabel(VisualBuf& buffer, std::string_view name, int arrIdx) {
    return buffer.sprintf("{0}[{1:d}]: ", name, arrIdx);
}

int Separator(VisualBuf& buffer, char separator) {
    return buffer.sprintf("{0}", Sep(separator));
}

// Copies bytes until the first zero or the end of the span, so an unterminated field is still read
// within its bounds. The bytes 0x41, 0xE9, 0x00, 0x42 give "A?": the second is not ASCII and the
// last lies behind the zero.
std::string AsciiUpToZero(std::span<const std::uint8_t> bytes) {
    const auto n = static_cast<std::size_t>(CommTypeUtil::cstrlen(bytes));
    std::string text;
    text.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes beyond ASCII show as "?", as an ASCII decoder shows them.
        text.push_back(bytes[i] < 0x80 ? static_cast<char>(bytes[i]) : '?');
    }
    return text;
}

// Writes the units with nothing between them, so 0x0041, 0x0042, 0 comes out as "0x00410x0042". An
// empty span, or one that starts with zero, appends nothing and still counts as success.
int Units(VisualBuf& buffer, std::span<const std::uint16_t> units) {
    const auto n = static_cast<std::size_t>(CommTypeUtil::wstrlen(units));
    for (std::size_t i = 0; i < n; ++i) {
        const int result = buffer.sprintf("0x{0:X4}", units[i]);
        if (result != CommError::COMM_NO_ERROR) {
            return result;
        }
    }
    return CommError::COMM_NO_ERROR;
}

} // namespace

// A zero or negative count appends nothing and returns success, so an indent of 0 needs no special
// case in the printers.
int CommBufUtil::printMultiStr(VisualBuf& buffer, std::string_view text, int times) {
    for (int i = 0; i < times; ++i) {
        // The text goes in as an argument, not as the format itself, so its content does not have
        // to be a valid format string.
        const int result = buffer.sprintf("{0}", text);
        if (result != CommError::COMM_NO_ERROR) {
            return result;
        }
    }
    return CommError::COMM_NO_ERROR;
}

// Writes only the start of a field, without a value. With withSep the separator takes the place of
// ": ", so the separator argument has no effect when withSep is false.
int CommBufUtil::printVariable(VisualBuf& buffer, int indent, char separator, std::string_view name, bool withSep) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); },
                 [&] { return withSep ? buffer.sprintf("{0}{1}", name, Sep(separator)) : NameLabel(buffer, name); });
}

int CommBufUtil::printVariable(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                               bool withSep) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); },
                 [&] {
                     return withSep ? buffer.sprintf("{0}[{1:d}]{2}", name, arrIdx, Sep(separator))
                                    : IndexedLabel(buffer, name, arrIdx);
                 });
}

// The caller's format gets its own append call, so its placeholders count from {0} over arguments
// alone and are not shifted by the name.
int CommBufUtil::printVariable(VisualBuf& buffer, int indent, char separator, std::string_view name,
                               std::string_view format, std::span<const FormatArg> arguments) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); }, [&] { return NameLabel(buffer, name); },
                 [&] { return buffer.sprintf(format, arguments); }, [&] { return Separator(buffer, separator); });
}

int CommBufUtil::printVariable(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                               std::string_view format, std::span<const FormatArg> arguments) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); },
                 [&] { return IndexedLabel(buffer, name, arrIdx); }, [&] { return buffer.sprintf(format, arguments); },
                 [&] { return Separator(buffer, separator); });
}

// The separator parameter is unnamed because it is not used. With indent 1, name "items" and count
// 3 the result is "    items[0:3]: ", ready for the elements to follow.
int CommBufUtil::printArray(VisualBuf& buffer, int indent, char, std::string_view name, std::int64_t count) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); },
                 [&] { return buffer.sprintf("{0}[0:{1:d}]: ", name, count); });
}

// Label, text and separator go out in one append call after the indent, unlike the printers that
// use a separate step for each.
int CommBufUtil::printString(VisualBuf& buffer, int indent, char separator, std::string_view name,
                             std::span<const std::uint8_t> bytes) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); },
                 [&] { return buffer.sprintf("{0}: {1}{2}", name, AsciiUpToZero(bytes), Sep(separator)); });
}

int CommBufUtil::printString(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                             std::span<const std::uint8_t> bytes) {
    return Chain(
        [&] { return printMultiStr(buffer, kIndent, indent); },
        [&] { return buffer.sprintf("{0}[{1:d}]: {2}{3}", name, arrIdx, AsciiUpToZero(bytes), Sep(separator)); });
}

// The indent parameter is accepted but ignored, so a caller that wants indentation has to write it
// first, for example with printMultiStr.
int CommBufUtil::printWString(VisualBuf& buffer, int, char separator, std::string_view name,
                              std::span<const std::uint16_t> units) {
    return Chain([&] { return buffer.sprintf("{0}:  ", name); }, [&] { return Units(buffer, units); },
                 [&] { return Separator(buffer, separator); });
}

// Has neither indent nor colon: name "s", index 2 and the single unit 0x0041 give "s[2]0x0041" and
// then the separator.
int CommBufUtil::printWString(VisualBuf& buffer, int, char separator, std::string_view name, int arrIdx,
                              std::span<const std::uint16_t> units) {
    return Chain([&] { return buffer.sprintf("{0}[{1:d}]", name, arrIdx); }, [&] { return Units(buffer, units); },
                 [&] { return Separator(buffer, separator); });
}

// Any 32-bit value has a dotted form, so this step can fail only through the append itself, unlike
// the time and date printers below.
int CommBufUtil::printIP(VisualBuf& buffer, int indent, char separator, std::string_view name, std::uint32_t ip) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); }, [&] { return NameLabel(buffer, name); },
                 [&] { return CommTypeUtil::IP2Str(buffer, ip); }, [&] { return Separator(buffer, separator); });
}

int CommBufUtil::printIP(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                         std::uint32_t ip) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); },
                 [&] { return IndexedLabel(buffer, name, arrIdx); }, [&] { return CommTypeUtil::IP2Str(buffer, ip); },
                 [&] { return Separator(buffer, separator); });
}

// An invalid packed time makes Time2Str return its error after the label has been written, so the
// line then ends at "name: " with no separator.
int CommBufUtil::printTime(VisualBuf& buffer, int indent, char separator, std::string_view name, std::uint32_t time) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); }, [&] { return NameLabel(buffer, name); },
                 [&] { return CommTypeUtil::Time2Str(buffer, time); }, [&] { return Separator(buffer, separator); });
}

int CommBufUtil::printTime(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                           std::uint32_t time) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); },
                 [&] { return IndexedLabel(buffer, name, arrIdx); },
                 [&] { return CommTypeUtil::Time2Str(buffer, time); }, [&] { return Separator(buffer, separator); });
}

// CommDate2Str checks the date before it appends, so an invalid one leaves just the indent and
// label, and its error becomes the result.
int CommBufUtil::printDate(VisualBuf& buffer, int indent, char separator, std::string_view name, std::uint32_t date) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); }, [&] { return NameLabel(buffer, name); },
                 [&] { return CommTypeUtil::CommDate2Str(buffer, date); },
                 [&] { return Separator(buffer, separator); });
}

int CommBufUtil::printDate(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                           std::uint32_t date) {
    return Chain(
        [&] { return printMultiStr(buffer, kIndent, indent); }, [&] { return IndexedLabel(buffer, name, arrIdx); },
        [&] { return CommTypeUtil::CommDate2Str(buffer, date); }, [&] { return Separator(buffer, separator); });
}

// Takes the 64-bit form with the date in the low half. If either half is invalid, the value and
// the separator are both left out.
int CommBufUtil::printDateTime(VisualBuf& buffer, int indent, char separator, std::string_view name,
                               std::uint64_t dateTime) {
    return Chain([&] { return printMultiStr(buffer, kIndent, indent); }, [&] { return NameLabel(buffer, name); },
                 [&] { return CommTypeUtil::CommDateTime2Str(buffer, dateTime); },
                 [&] { return Separator(buffer, separator); });
}

int CommBufUtil::printDateTime(VisualBuf& buffer, int indent, char separator, std::string_view name, int arrIdx,
                               std::uint64_t dateTime) {
    return Chain(
        [&] { return printMultiStr(buffer, kIndent, indent); }, [&] { return IndexedLabel(buffer, name, arrIdx); },
        [&] { return CommTypeUtil::CommDateTime2Str(buffer, dateTime); }, [&] { return Separator(buffer, separator); });
}

} // namespace rpg
