// Reading and writing the shared suite state's keys, each in the domain of the identifier it concerns.
#include "CommonCore/State/SuiteStateFile.h"

#include <algorithm>

namespace ulv {

using SuiteState::domainHolding;

void SuiteStateFile::say(const Plist::Dictionary& status, std::string_view as) {
    store.set(Plist(status), SuiteState::statusKey(as), domainHolding(as));
}

Plist::Dictionary SuiteStateFile::said(std::string_view by) const {
    auto value = store.value(SuiteState::statusKey(by), domainHolding(by));
    if (!value || !value->isDictionary()) return {};
    return *value->asDictionary();
}

std::optional<std::vector<SuiteKeys::Entry>> SuiteStateFile::keysSaidBy(std::string_view bundleID) const {
    return SuiteKeys::said(bundleID, said(bundleID));
}

std::vector<SuiteKeys::Entry> SuiteStateFile::keysExcept(std::optional<std::string_view> bundleID) const {
    std::vector<SuiteKeys::Entry> all;
    for (const auto& app : Suite::apps()) {
        if (bundleID && app.bundleID == *bundleID) continue;
        if (auto entries = keysSaidBy(app.bundleID)) all.insert(all.end(), entries->begin(), entries->end());
    }
    return all;
}

std::optional<bool> SuiteStateFile::hidingMinimizes() const { return hidingMinimizes(Suite::hub()); }

std::optional<bool> SuiteStateFile::hidingMinimizes(std::string_view ofHub) const {
    auto value = store.value(SuiteState::hidingMinimizesKey, domainHolding(ofHub));
    if (!value || !value->isBoolean()) return std::nullopt;
    return *value->asBoolean();
}

void SuiteStateFile::setHidingMinimizes(bool value, std::string_view asHub) {
    store.set(Plist(value), SuiteState::hidingMinimizesKey, domainHolding(asHub));
}

void SuiteStateFile::leave(SuiteState::Request request, std::string_view forApp) {
    const auto key = SuiteState::requestsKey(forApp);
    const auto domain = domainHolding(forApp);
    Plist::Array words;
    if (auto value = store.value(key, domain); value && value->isArray()) {
        const auto& array = *value->asArray();
        if (std::all_of(array.begin(), array.end(), [](const Plist& p) { return p.isText(); })) words = array;
    }
    const Plist word(SuiteState::rawValue(request));
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    store.set(Plist(std::move(words)), key, domain);
}

std::optional<std::set<SuiteState::Request>> SuiteStateFile::readRequests(std::string_view forApp) const {
    auto value = store.value(SuiteState::requestsKey(forApp), domainHolding(forApp));
    if (!value || !value->isArray() || value->asArray()->empty()) return std::nullopt;
    std::set<SuiteState::Request> requests;
    for (const auto& element : *value->asArray()) {
        const auto* word = element.asText();
        if (!word) return std::nullopt;
        if (auto request = SuiteState::requestFromRaw(*word)) requests.insert(*request);
    }
    return requests;
}

std::set<SuiteState::Request> SuiteStateFile::takeRequests(std::string_view forApp) {
    auto requests = readRequests(forApp);
    if (!requests) return {};
    store.set(std::nullopt, SuiteState::requestsKey(forApp), domainHolding(forApp));
    return *requests;
}

std::set<SuiteState::Request> SuiteStateFile::waitingRequests(std::string_view forApp) const {
    return readRequests(forApp).value_or(std::set<SuiteState::Request>{});
}

}  // namespace ulv
