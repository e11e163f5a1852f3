// The running program's bundle identifier, read from its main bundle here in the Kit and handed to
// the Core rules (the suite flavor, the program's own defaults domain) before main() runs.
#include "CommonCore/Suite/Suite.h"
#include "Platform/Bundle/MainBundle.h"

// Nothing refers to this by name: CommonKit's CMakeLists.txt has the linker keep it in every program
// that links CommonKit, so that its initialisation runs before any code of the program asks for the flavor.
extern "C" const bool ulvThisProgramReadsItsMainBundle =
    (ulv::Suite::readBundleIdentifierWith(&ulv::MainBundle::identifier), true);
