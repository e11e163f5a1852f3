// A program laid out as a bundle in a test's folder, so that it runs with the description a test gives it.
#include "TestSupport/TemporaryBundle.h"

#include "Platform/PropertyList/PropertyList.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ulv::test {

std::string TemporaryBundle::make(const std::string& folder, const std::string& name, const std::string& executableName,
                                  const std::string& program, const Plist::Dictionary& info) {
    namespace fs = std::filesystem;
    const std::string app = folder + "/" + name + ".app";
    fs::create_directories(app + "/Contents/MacOS");
    auto xml = PropertyList::writeXml(Plist(info));
    if (!xml) throw std::runtime_error("the Info.plist of " + app + " could not be written");
    std::ofstream(app + "/Contents/Info.plist", std::ios::trunc) << *xml;
    const std::string executable = app + "/Contents/MacOS/" + executableName;
    fs::copy_file(program, executable, fs::copy_options::overwrite_existing);
    fs::permissions(executable, fs::perms::owner_all);
    return executable;
}

namespace {

// The Info.plist of the laid-out bundle under `identifier`, written as a file of its own: the one it
// replaces may be a link to the built bundle's.
bool identify(const std::string& to, const std::string& identifier) {
    const std::string infoFile = to + "/Contents/Info.plist";
    std::ifstream in(infoFile, std::ios::binary);
    auto info = PropertyList::read(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!info || !info->asDictionary()) return false;
    auto changed = *info->asDictionary();
    changed["CFBundleIdentifier"] = Plist(identifier);
    auto xml = PropertyList::writeXml(Plist(changed));
    if (!xml) return false;
    std::filesystem::remove(infoFile);
    std::ofstream(infoFile, std::ios::trunc) << *xml;
    return true;
}

}  // namespace

bool TemporaryBundle::copy(const std::string& bundle, const std::string& to, const std::string& identifier) {
    std::filesystem::copy(bundle, to, std::filesystem::copy_options::recursive);
    return identify(to, identifier);
}

bool TemporaryBundle::link(const std::string& bundle, const std::string& to, const std::string& identifier) {
    namespace fs = std::filesystem;
    fs::copy(bundle, to, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    return identify(to, identifier);
}

Plist::Dictionary TemporaryBundle::suiteAppInfo(const std::string& bundleID, const std::string& displayName,
                                                const std::string& codeName) {
    return {{"CFBundleIdentifier", Plist(bundleID)}, {"CFBundleExecutable", Plist(codeName)},
            {"CFBundleName", Plist(displayName)},    {"SuiteAppName", Plist(displayName)},
            {"SuiteCodeName", Plist(codeName)}};
}

}  // namespace ulv::test
