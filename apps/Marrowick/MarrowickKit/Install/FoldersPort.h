// The managed apps' door to where the suite's apps live and to installing them, as the running hub has it.
#pragma once

#include "MarrowickKit/Neighbours/Neighbours.h"

namespace ulv::marrowick {

// The suite folders, the one install road and the staged quitter behind the managed apps' port.
SuiteFoldersPort liveFoldersPort();

}  // namespace ulv::marrowick
