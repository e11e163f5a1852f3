// Keeping unreadable saved lists aside, and the sentences that say so.
#include "CommonCore/State/SavedList.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace ulv::SavedList {

std::string stamp(Date date) {
    auto seconds = static_cast<std::time_t>(std::floor(date.unixSeconds()));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string keptAside(std::string_view key, Date at) {
    return std::string(key) + "Unreadable-" + stamp(at);
}

namespace detail {

std::string setAside(std::string_view key, const Plist::Data& bytes, SettingsStore& store, Date now) {
    const std::string latestKey = std::string(key) + "UnreadableLatest";
    if (auto latest = store.string(latestKey)) {
        if (auto kept = store.data(*latest); kept && *kept == bytes) return *latest;
    }
    // Two different sets of bad bytes kept aside within one second would share a key; the later one
    // takes the next free numbered key instead of overwriting the earlier copy.
    const std::string base = keptAside(key, now);
    std::string asideKey = base;
    for (int n = 2;; ++n) {
        auto kept = store.data(asideKey);
        if (!kept && !store.object(asideKey)) break;
        if (kept && *kept == bytes) return asideKey;
        asideKey = base + "-" + std::to_string(n);
    }
    store.batch([&] {
        store.set(Plist(bytes), asideKey);
        store.set(Plist(asideKey), latestKey);
    });
    return asideKey;
}

std::string partlyUnreadable(int unreadable, std::string_view what, std::string_view asideKey, std::size_t read) {
    return std::to_string(unreadable) + " of the saved " + std::string(what) +
           " could not be read: they were kept aside (" + std::string(asideKey) + "); the other " +
           std::to_string(read) + " were read";
}

std::string whollyUnreadable(std::string_view what, std::string_view asideKey) {
    return "the saved " + std::string(what) + " could not be read at all: they were kept aside (" +
           std::string(asideKey) + "), and none were read";
}

}  // namespace detail

}  // namespace ulv::SavedList
