// Prints the flavors and identifiers a program sees of itself and its suite, for the flavor tests:
// it reads its main bundle as every program's Kit side does, and hands that to the Core rules.
#include "CommonCore/Suite/Suite.h"
#include "Platform/Bundle/MainBundle.h"

#include <iostream>

int main() {
    using namespace ulv;
    Suite::readBundleIdentifierWith(&MainBundle::identifier);
    auto flavorName = [](Suite::Flavor f) {
        switch (f) {
        case Suite::Flavor::release: return "release";
        case Suite::Flavor::development: return "development";
        case Suite::Flavor::test: return "test";
        }
        return "?";
    };
    std::cout << "own=" << flavorName(Suite::ownFlavor()) << '\n'
              << "suite=" << flavorName(Suite::flavor()) << '\n'
              << "hub=" << Suite::hub() << '\n'
              << "first=" << Suite::apps().front().bundleID << '\n';
    return 0;
}
