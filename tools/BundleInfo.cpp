// Writes a bundle's Info.plist from key=value arguments, as an XML property list.
#include "Platform/PropertyList/PropertyList.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ulv-bundle-info <Info.plist> key=value...\n");
        return 2;
    }
    ulv::Plist::Dictionary info;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "ulv-bundle-info: \"%s\" is not key=value\n", argv[i]);
            return 2;
        }
        info[arg.substr(0, eq)] = ulv::Plist(arg.substr(eq + 1));
    }
    auto xml = ulv::PropertyList::writeXml(ulv::Plist(std::move(info)));
    if (!xml) {
        std::fprintf(stderr, "ulv-bundle-info: a value holds a character XML cannot carry\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << *xml;
    out.close();
    if (!out) {
        std::fprintf(stderr, "ulv-bundle-info: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
