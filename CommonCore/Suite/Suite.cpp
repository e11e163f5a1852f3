// The suite's apps, their bundle identifiers in each build flavor, and the names all programs share.
#include "CommonCore/Suite/Suite.h"

#include <atomic>

namespace ulv::Suite {

namespace {

struct AppNames {
    std::string_view raw, key, name;
};

constexpr AppNames names(App app) {
    switch (app) {
    case App::gorrish: return {"Gorrish", "gorrish", "Tamsory"};
    case App::zentrel: return {"Zentrel", "zentrel", "Brellide"};
    case App::orrelan: return {"Orrelan", "orrelan", "Quistel"};
    case App::kestley: return {"Kestley", "kestley", "Varnoth"};
    case App::fennic: return {"Fennic", "fennic", "Dulmere"};
    case App::pivvery: return {"Pivvery", "pivvery", "Ostravel"};
    case App::halvane: return {"Halvane", "halvane", "Pellinor"};
    case App::hub: return {"Marrowick", "marrowick", hubName};
    }
    return {};
}

std::string_view flavorEnding(Flavor flavor) {
    switch (flavor) {
    case Flavor::release: return "";
    case Flavor::development: return ".dev";
    case Flavor::test: return ".dev.test";
    }
    return "";
}

// Splits at every full stop, keeping empty pieces, so that "a." gives "a" and "".
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> result;
    for (;;) {
        auto stop = text.find('.');
        result.push_back(text.substr(0, stop));
        if (stop == std::string_view::npos) return result;
        text.remove_prefix(stop + 1);
    }
}

}  // namespace

std::string_view rawValue(App app) { return names(app).raw; }

std::optional<App> fromRaw(std::string_view raw) {
    for (App app : allCases)
        if (names(app).raw == raw) return app;
    return std::nullopt;
}

std::string_view key(App app) { return names(app).key; }

std::string_view name(App app) { return names(app).name; }

std::optional<Flavor> sharesContent(Flavor flavor) {
    switch (flavor) {
    case Flavor::release: return Flavor::development;
    case Flavor::development: return Flavor::release;
    case Flavor::test: return std::nullopt;
    }
    return std::nullopt;
}

std::string identifier(App of, Flavor in) {
    std::string id{prefix};
    id += '.';
    id += key(of);
    id += flavorEnding(in);
    return id;
}

std::string identifier(App of) { return identifier(of, flavor()); }

const std::string& gorrish() {
    static const std::string id = identifier(App::gorrish);
    return id;
}
const std::string& orrelan() {
    static const std::string id = identifier(App::orrelan);
    return id;
}
const std::string& kestley() {
    static const std::string id = identifier(App::kestley);
    return id;
}
const std::string& fennic() {
    static const std::string id = identifier(App::fennic);
    return id;
}
const std::string& hub() {
    static const std::string id = identifier(App::hub);
    return id;
}

std::optional<Reading> reading(std::optional<std::string_view> bundleID) {
    if (!bundleID) return std::nullopt;
    std::string_view text = *bundleID;
    if (text.size() <= prefix.size() || !text.starts_with(prefix) || text[prefix.size()] != '.')
        return std::nullopt;
    text.remove_prefix(prefix.size() + 1);
    auto parts = pieces(text);

    std::optional<App> found;
    for (App app : allCases) {
        if (key(app) == parts[0]) {
            found = app;
            break;
        }
    }
    if (!found) return std::nullopt;

    if (parts.size() == 1) return Reading{*found, Flavor::release};
    if (parts.size() == 2 && parts[1] == "dev") return Reading{*found, Flavor::development};
    if (parts.size() == 3 && parts[1] == "dev" && parts[2] == "test") return Reading{*found, Flavor::test};
    return std::nullopt;
}

bool isSuiteApp(std::optional<std::string_view> bundleID) { return reading(bundleID).has_value(); }

Flavor flavorOf(std::optional<std::string_view> bundleID) {
    auto read = reading(bundleID);
    return read ? read->flavor : Flavor::development;
}

Flavor suiteFlavor(Flavor own) { return own == Flavor::release ? Flavor::release : Flavor::development; }

namespace {
// Constant-initialised, so that it is there (empty) before any program's own start-up code runs.
constinit std::atomic<BundleIdentifierReader> identifierReader{nullptr};
}  // namespace

void readBundleIdentifierWith(BundleIdentifierReader reader) { identifierReader.store(reader); }

std::optional<std::string> bundleIdentifierOfThisProgram() {
    auto reader = identifierReader.load();
    return reader ? reader() : std::nullopt;
}

Flavor ownFlavor() {
    // A function-local static gives the one-time, thread-safe initialisation the flavor needs.
    static const Flavor own = flavorOf(bundleIdentifierOfThisProgram());
    return own;
}

Flavor flavor() {
    static const Flavor suite = suiteFlavor(ownFlavor());
    return suite;
}

const std::vector<NamedApp>& apps() {
    static const std::vector<NamedApp> list = [] {
        std::vector<NamedApp> result;
        for (App app : allCases) result.push_back({identifier(app), std::string{name(app)}});
        return result;
    }();
    return list;
}

std::string name(std::string_view bundleID) {
    if (auto read = reading(bundleID)) return std::string{name(read->app)};
    return std::string{bundleID};
}

std::string settingsTitle(std::string_view appName) {
    std::string title{appName};
    title += " Settings";
    return title;
}

std::string logFile(std::string_view codeName) {
    std::string file{codeName};
    file += ".log";
    return file;
}

const RollingWindow& board() {
    static const RollingWindow gorrishBoards{gorrish(), 30, "gorrish.strip", "gorrish.roll", "gorrish.tab",
                                             "gorrish.board"};
    return gorrishBoards;
}

const std::vector<RollingWindow>& rollingWindows() {
    static const std::vector<RollingWindow> all{board()};
    return all;
}

}  // namespace ulv::Suite
