// The stand-in boards app as the tests run it: from a bundle of the boards app's own identifier in
// the test's sandbox, so that the desk takes it for the boards app.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "TestSupport/Sandbox.h"
#include "TestSupport/TemporaryBundle.h"

#include <string>

namespace ulv::orrelan {

// The executable to run, with the boards app's identifier as its argument.
inline std::string boardsAppIn(const ulv::test::Sandbox& sandbox) {
    return ulv::test::TemporaryBundle::make(sandbox.path() + "/Apps", "Tamsory", "Gorrish", ULV_BOARDS_STAND_IN,
                                            ulv::test::TemporaryBundle::suiteAppInfo(Suite::gorrish(), "Tamsory", "Gorrish"));
}

}  // namespace ulv::orrelan
