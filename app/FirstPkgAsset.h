// The list of the first package's content, read from the built-in resource "firstpkgres".
#pragma once

#include <string>
#include <vector>

namespace rpg {

struct FirstPkgAsset {
    std::vector<std::string> pkgResList;
};

} // namespace rpg
