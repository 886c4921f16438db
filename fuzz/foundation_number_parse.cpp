// The lenient number texts of table cells, attributes and server answers, in every width, with
// the rules that tie the widths together checked.
#include "fuzz/support/FuzzSupport.h"

#include "foundation/ConfigTable.h"
#include "foundation/NumberParse.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = rpgfuzz::AsText(data, size);
    const auto i32 = rpg::ParseInt32(text);
    const auto i64 = rpg::ParseInt64(text);
    const auto u32 = rpg::ParseUInt32(text);
    const auto u64 = rpg::ParseUInt64(text);
    const auto f = rpg::ParseFloat(text);
    const auto d = rpg::ParseDouble(text);
    (void)rpg::ParseConfigInt(text);
    (void)rpg::ParseConfigFloat(text);
    // A value that fits a narrow type reads the same in the wide one, and an integer text is a
    // floating-point text too.
    if (i32 && (!i64 || *i64 != *i32)) std::abort();
    if (u32 && (!u64 || *u64 != *u32)) std::abort();
    if (i64 && !d) std::abort();
    if (f.has_value() != d.has_value()) std::abort();
    if (d && !std::isnan(*d) && std::isnan(*f)) std::abort();
    return 0;
}
