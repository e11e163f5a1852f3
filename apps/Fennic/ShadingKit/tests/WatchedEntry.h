// An entry of one rolled-up window as the engine keeps it, with its strip's text and corner beside
// it, for the tests of the watch.
#pragma once

#include "ShadingKit/Access/ShadeWindow.h"
#include "ShadingKit/Watch/ShadeWatch.h"

#include "ShadingCore/Life/ShadeLife.h"

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/PropertyList/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv::test {

struct TestEntry {
    std::uint64_t id = 0;
    std::shared_ptr<ShadeWindow> window;
    std::int32_t pid = 0;
    std::string appName = "Notes";
    Size size{640, 400};
    Point originalPosition{100, 100};
    Point parkedPosition;
    std::int64_t reparkAttempts = 0;
    std::optional<std::uint32_t> windowID;
    std::optional<double> appLaunchTime = 1000;
    std::optional<std::string> bundleID = "com.example.notes";
    Date shadedAt;
    Date skipUntil{-1e300};
    bool reportedUnreachable = false;
    bool saidElementRemade = false;
    bool inDock = false;
    ShadeLife<int> life;
    // The strip's, as the engine would keep them.
    std::string stripTitle = "Notes";
    Point stripCorner{100, 80};
    std::optional<bool> keptOnAScreen;
};

// What the engine does with its entries when the watch asks, kept for the test to look at.
struct Engine {
    std::vector<std::shared_ptr<TestEntry>> entries;
    std::vector<std::uint64_t> dropped, unshaded;
    int saves = 0;
    ShadeWatch<TestEntry>* watch = nullptr;  // told when an entry goes

    ShadeWatch<TestEntry>::Host host() {
        return ShadeWatch<TestEntry>::Host{
            .entries = [this]() -> const std::vector<std::shared_ptr<TestEntry>>& { return entries; },
            .drop = [this](const std::shared_ptr<TestEntry>& e) {
                std::erase(entries, e);
                dropped.push_back(e->id);
                if (watch) watch->stopWatching(e);
            },
            .saveParked = [this] { ++saves; },
            .unshadeQuietly = [this](const std::shared_ptr<TestEntry>& e) { unshaded.push_back(e->id); },
            .recordOf = [](const TestEntry& e) {
                return ParkedRecord::ofShaded(e.pid, e.windowID, e.appLaunchTime.value_or(0), e.parkedPosition, e.size,
                                              e.stripCorner, e.bundleID, e.inDock);
            },
            .stripTitle = [](const TestEntry& e) { return e.stripTitle; },
            .setStripTitle = [](const TestEntry& e, const std::string& t) { const_cast<TestEntry&>(e).stripTitle = t; },
            .stripCorner = [](const TestEntry& e) { return e.stripCorner; },
            .keepOnAScreen = [](const TestEntry& e, bool held) { const_cast<TestEntry&>(e).keptOnAScreen = held; },
        };
    }
};

}  // namespace ulv::test
