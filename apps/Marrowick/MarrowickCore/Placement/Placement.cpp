// Placement rules: plain prefix tests on the path texts, letter case and links left as they are.
#include "MarrowickCore/Placement/Placement.h"

#include "CommonCore/Suite/Suite.h"
#include "MarrowickCore/Catalogue/AppLocation.h"

namespace ulv::marrowick::Placement {

std::string_view rawValue(Reason reason) {
    switch (reason) {
        case Reason::translocated: return "translocated";
        case Reason::diskImage: return "diskImage";
        case Reason::readOnly: return "readOnly";
        case Reason::removableVolume: return "removableVolume";
        case Reason::downloads: return "downloads";
        case Reason::notYetInApplications: return "notYetInApplications";
    }
    return {};
}

bool canStay(Reason reason) { return reason == Reason::downloads || reason == Reason::notYetInApplications; }

std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

bool isInApplications(const Facts& facts) {
    return facts.path.starts_with("/Applications/") || facts.path.starts_with(joined(facts.home, "Applications") + "/");
}

namespace {

// The user-dirs rules take a download folder set to the home folder itself as no download folder.
bool isInDownloads(const Facts& facts) {
    if (facts.downloads.empty()) return false;
    if (AppLocation::components(facts.downloads) == AppLocation::components(facts.home)) return false;
    return facts.path.starts_with(joined(facts.downloads, ""));
}

}  // namespace

std::optional<Reason> reason(const Facts& facts) {
    if (facts.path.find("/AppTranslocation/") != std::string::npos) return Reason::translocated;
    // A hub set up on any mounted volume would install its apps beside itself, where the release
    // hub's finder never looks; so a writable image or stick is no place to stay either.
    if (facts.isDiskImage) return Reason::diskImage;
    if (facts.isReadOnlyVolume) return Reason::readOnly;
    if (AppLocation::isOnDiskImage(facts.path, facts.volumes)) return Reason::removableVolume;
    if (isInDownloads(facts)) return Reason::downloads;
    if (facts.isSetUp || isInApplications(facts)) return std::nullopt;
    return Reason::notYetInApplications;
}

bool setsUpHere(std::optional<Reason> reason) { return !reason; }

bool wouldPutBack(const std::optional<BundleVersion>& own, const std::optional<BundleVersion>& installed) {
    return own && installed && *own < *installed;
}

std::string newerInstalledLine(const BundleVersion& installed, const std::optional<BundleVersion>& own) {
    if (!own) return "Applications contains a newer copy, version " + installed.partsText() + ".";
    if (installed.samePartsAs(*own))
        return "Applications contains version " + installed.text + ". This copy is version " + own->text + ".";
    return "Applications contains version " + installed.partsText() + ". This copy is version " + own->partsText() +
           ".";
}

std::string applicationsFolder(bool systemWritable, const std::string& home) {
    return systemWritable ? std::string("/Applications") : joined(home, "Applications");
}

}  // namespace ulv::marrowick::Placement

namespace ulv::marrowick::HubReplaced {

bool isReplaced(const std::optional<BundleVersion>& running, const std::optional<BundleVersion>& onDisk) {
    return running && onDisk && *running != *onDisk;
}

const std::string& line() {
    static const std::string text = std::string(Suite::hubName) + " was updated. Reopen it to finish.";
    return text;
}

}  // namespace ulv::marrowick::HubReplaced
