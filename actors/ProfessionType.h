// The profession kinds of jobs, heroes and fellows: one definition, in the foundation.
#pragma once

#include "foundation/ProfessionType.h"
