// A person's own development copies of suite apps, started outside the test's sandbox before the test
// begins: whatever the test's hub sets up, uninstalls or quits, they must still run, sent no signal.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "TestSupport/Bystander.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ulv::marrowick {

class PersonsCopies {
public:
    explicit PersonsCopies(std::initializer_list<Suite::App> apps) {
        for (Suite::App app : apps)
            copies_.push_back(std::make_unique<test::Bystander>(ULV_BYSTANDER_PROBE,
                                                                Suite::identifier(app, Suite::Flavor::development),
                                                                std::string(Suite::name(app)), std::string(Suite::rawValue(app))));
    }

    // "" while every copy runs untouched; else what befell each one that was not.
    std::string disturbed() {
        std::string what;
        for (const auto& copy : copies_)
            if (auto its = copy->disturbed(); !its.empty()) what += its + "\n";
        return what;
    }

private:
    std::vector<std::unique_ptr<test::Bystander>> copies_;
};

}  // namespace ulv::marrowick
