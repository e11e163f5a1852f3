// Prints the flavors and identifiers a program sees of itself and its suite, for the flavor tests.
#include "CommonCore/Suite/Suite.h"

#include <iostream>

int main() {
    using namespace ulv;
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
