// A program laid out as a bundle in a test's folder, so that it runs with the description a test gives it.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <string>

namespace ulv::test {

struct TemporaryBundle {
    // Lays out <folder>/<name>.app with Contents/Info.plist written from `info` and `program` copied to
    // Contents/MacOS/<executableName> (replacing an earlier copy); gives the executable's path.
    static std::string make(const std::string& folder, const std::string& name, const std::string& executableName,
                            const std::string& program, const Plist::Dictionary& info);
    // Copies the built bundle `bundle` to `to` (a path ending in .app) under `identifier` in place of its own,
    // so that what a test starts from the copy meets no program of another test; false when its Info.plist
    // holds no dictionary.
    static bool copy(const std::string& bundle, const std::string& to, const std::string& identifier);
    // As copy(), with every file but the Info.plist a hard link to the built one (`to` must be on the
    // same file system): a whole program's bundle laid out at the cost of its folders.
    static bool link(const std::string& bundle, const std::string& to, const std::string& identifier);
    // The description of a suite app: its identifier, executable, names and code name.
    static Plist::Dictionary suiteAppInfo(const std::string& bundleID, const std::string& displayName,
                                          const std::string& codeName);
};

}  // namespace ulv::test
