// Install choices and their texts.
#include "MarrowickCore/Setup/SuiteSetup.h"

namespace ulv::marrowick::SuiteSetup {

Choice choice(const std::optional<BundleVersion>& carried, const Installed& installed) {
    if (!installed) return Choice::install();
    if (!*installed) return Choice::replace(std::nullopt);
    if (carried && **installed < *carried) return Choice::replace(*installed);
    return Choice::keep(*installed);
}

std::string Choice::text(const std::optional<BundleVersion>& carried) const {
    switch (kind) {
        case Kind::keep:
            return "Already installed" + (version ? " (" + version->text + ")" : std::string()) + ": left as it is";
        case Kind::install:
            return "Will be installed" + (carried ? " " + carried->text : std::string());
        case Kind::replace:
            return "Will replace " + (version ? "version " + version->text : std::string("the copy there")) +
                   (carried ? " with " + carried->text : std::string());
    }
    return {};
}

std::optional<std::string> welcomeDetail(const Choice& choice, const std::optional<BundleVersion>& carried) {
    switch (choice.kind) {
        case Choice::Kind::keep: return "Already installed";
        case Choice::Kind::install: return std::nullopt;
        case Choice::Kind::replace:
            if (!choice.version) return "Replaces the installed copy";
            return "Updates from " + choice.version->text + (carried ? " to " + carried->text : std::string());
    }
    return std::nullopt;
}

std::vector<Suite::App> toCopy(const std::map<Suite::App, Choice>& choices, const std::set<Suite::App>& chosen) {
    std::vector<Suite::App> out;
    for (Suite::App app : Suite::allCases) {
        const auto found = choices.find(app);
        if (chosen.contains(app) && found != choices.end() && found->second.copies()) out.push_back(app);
    }
    return out;
}

}  // namespace ulv::marrowick::SuiteSetup
