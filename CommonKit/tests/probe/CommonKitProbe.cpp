// A program the live tests place inside a temporary bundle, to see the app's description, its log
// and its crash handling as a bundled program does. The first argument names what to do.
#include "CommonKit/AppInfo.h"
#include "CommonKit/Log.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/PropertyList/PropertyList.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

using namespace ulv;

void printInfo() {
    std::cout << "name=" << AppInfo::name() << '\n'
              << "codeName=" << AppInfo::codeName() << '\n'
              << "bundleID=" << AppInfo::bundleID().value_or("(none)") << '\n'
              << "version=" << AppInfo::version() << '\n'
              << "commit=" << AppInfo::commit().value_or("(none)") << '\n'
              << "versionAndCommit=" << AppInfo::versionAndCommit() << '\n';
}

// Gives the bundle new information values, as an update in place would.
void rewriteInfo() {
    std::string path = *MainBundle::bundlePath() + "/Contents/Info.plist";
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Plist info = *PropertyList::read(bytes);
    Plist::Dictionary changed = *info.asDictionary();
    changed["SuiteAppName"] = Plist("Renamed");
    changed["SuiteCodeName"] = Plist("Recoded");
    changed["CFBundleShortVersionString"] = Plist("9.9");
    changed["SourceCommit"] = Plist("ffff00");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << *PropertyList::writeXml(Plist(changed));
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "info") {
        printInfo();
    } else if (what == "info-rewritten") {
        printInfo();
        rewriteInfo();
        printInfo();
    } else if (what == "log") {
        std::cout << "file=" << Log::file().value_or("(none)") << '\n';
        log("plain line");
        Log::write("line of a party", "App");
        log(LogMessage("home is ", std::string("~/private"), ", count ", 3));
        Log::setPrefix("P: ");
        Log::write("prefixed line", "Shading");
        log("prefixed without party");
    } else if (what == "log-after-none") {
        log("before none");
        Log::setFile(std::nullopt);
        log("after none");
        std::cout << "file=" << Log::file().value_or("(none)") << '\n';
    } else if (what == "trim" && argc > 2) {
        Log::trim(std::stoul(argv[2]));
        log("after trim");
    } else {
        std::cerr << "unknown request\n";
        return 2;
    }
    return 0;
}
