// Custom numeric formats of composite formatting ("0.00", "#,##0", "0.#%", "0.0E+00",
// sections "positive;negative;zero", quoted literals and "\\" escapes).
#pragma once

#include "foundation/StandardNumericFormat.h"

#include <string>
#include <string_view>

namespace rpg::internal {

[[nodiscard]] std::string CustomText(Number number, std::string_view format);

} // namespace rpg::internal
