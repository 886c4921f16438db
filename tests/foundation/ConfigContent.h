// The configuration content fixture moved to tests/fixtures; this name stays for its users.
#pragma once

#include "tests/fixtures/ConfigContent.h"
