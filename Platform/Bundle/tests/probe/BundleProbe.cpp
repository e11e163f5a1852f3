// Prints what the main bundle says about the program, one "field=value" line each, for the bundle tests.
#include "Platform/Bundle/MainBundle.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace ulv;
    auto show = [](const char* field, const std::optional<std::string>& value) {
        std::cout << field << '=' << (value ? *value : "(none)") << '\n';
    };
    // "helpers": the helper programs it finds instead.
    if (argc > 1 && std::string(argv[1]) == "helpers") {
        show("helper", MainBundle::auxiliaryExecutablePath("Helper"));
        show("plain", MainBundle::auxiliaryExecutablePath("Plain"));
        show("folder", MainBundle::auxiliaryExecutablePath("Folder"));
        show("missing", MainBundle::auxiliaryExecutablePath("Absent"));
        show("outside", MainBundle::auxiliaryExecutablePath("../Info.plist"));
        return 0;
    }
    show("path", MainBundle::bundlePath());
    show("info", MainBundle::infoDictionary() ? std::optional<std::string>("yes") : std::nullopt);
    show("identifier", MainBundle::identifier());
    show("name", MainBundle::stringForKey("CFBundleName"));
    show("build", MainBundle::stringForKey("BuildNumber"));
    show("icon", MainBundle::resourcePath("MenuBarIcon", "svg"));
    show("missing", MainBundle::resourcePath("Absent", "txt"));
    return 0;
}
