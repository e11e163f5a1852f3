// The catalogue's entries, as the hub window, setup and tours read them.
#include "MarrowickCore/Catalogue/Catalogue.h"

namespace ulv::marrowick::Catalogue {

namespace {

using Kind = SuiteSetup::Need::Kind;

std::vector<Managed> makeManaged() {
    std::vector<Managed> out;
    for (Suite::App app : Suite::allCases)
        if (auto found = entry(app)) out.push_back({app, std::move(*found)});
    return out;
}

}  // namespace

std::optional<Entry> entry(Suite::App app) {
    switch (app) {
        case Suite::App::gorrish:
            return Entry{"Group windows and shortcuts by project",
                         "Give each project a board. Add shortcuts to files, folders and apps. Pin open windows and "
                         "they move with the board.",
                         std::nullopt, {Kind::windows}, true, false};
        case Suite::App::zentrel:
            return Entry{"Draw a box for your next window",
                         "Choose the spot and size first. Draw a box, then choose an app to open a window there.",
                         std::nullopt, {Kind::windows}, true, true};
        case Suite::App::orrelan:
            return Entry{"Find and switch windows on a 3D wheel",
                         "Turn the 3D wheel or type to find a window on this desktop and switch to it. With "
                         "Accessibility access, the wheel also includes minimized windows and lets you restore, "
                         "minimize or close windows.",
                         std::nullopt, {Kind::windows, Kind::pictures}, true, true};
        case Suite::App::kestley:
            return Entry{"Move, resize and place windows without clicking",
                         "Move and resize windows without clicking. For precise placement, pick a screen zone from "
                         "the Move Menu.",
                         std::nullopt, {Kind::windows}, true, true};
        case Suite::App::fennic:
            return Entry{"Roll windows up to their title bars",
                         "Make room without losing your place. Roll a window up to its title bar, then roll it down "
                         "when you need it.",
                         std::nullopt, {Kind::windows, Kind::pictures}, true, true};
        case Suite::App::pivvery:
            return Entry{"Highlight the pointer and clicks",
                         "Keep the pointer in sight. A highlight follows it and a ripple marks each click.",
                         Stage::alpha, {}, true, false};
        case Suite::App::halvane:
            return Entry{"A control tower for AI agents (coming soon)",
                         "A control tower for AI agents on your desktop. You'll choose which boards each agent can "
                         "see, whether it can read or edit files and whether it can arrange your desktop. Coming "
                         "soon.",
                         Stage::comingSoon, {}, false, false};
        case Suite::App::hub:
            return std::nullopt;
    }
    return std::nullopt;
}

const std::vector<Managed>& managed() {
    static const std::vector<Managed> list = makeManaged();
    return list;
}

std::vector<ManagedApp> apps(Suite::Flavor flavor) {
    std::vector<ManagedApp> out;
    for (const auto& [app, entry] : managed())
        out.push_back(ManagedApp::of(app, entry.summary, entry.stage, entry.hasKeys, flavor));
    return out;
}

const std::vector<ManagedApp>& apps() {
    static const std::vector<ManagedApp> list = apps(Suite::flavor());
    return list;
}

const ManagedApp* find(const std::vector<ManagedApp>& catalogue, Suite::App app) {
    for (const ManagedApp& entry : catalogue)
        if (const auto read = Suite::reading(entry.bundleID); read && read->app == app) return &entry;
    return nullptr;
}

std::vector<Suite::App> toursToTry() {
    std::vector<Suite::App> out;
    for (const auto& [app, entry] : managed())
        if (entry.hasTour && app != Suite::App::gorrish) out.push_back(app);
    return out;
}

const ManagedApp& nubrell() {
    static const ManagedApp app{"Nubrell", "com.quembly.livetests.nubrell", "Marrowick/LiveTests/nubrell",
                                "A stand-in with keys, for the live tests", std::nullopt, true};
    return app;
}

}  // namespace ulv::marrowick::Catalogue
