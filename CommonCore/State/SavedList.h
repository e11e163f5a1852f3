// A list of records kept as JSON under one settings key, read back tolerantly and never lost.
#pragma once

#include "CommonCore/State/SettingsStore.h"
#include "Platform/PropertyList/Date.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::SavedList {

// One record of a saved list; holds no item when the record no longer decodes, so that one bad
// record costs only itself.
template <typename Record>
struct Entry {
    std::optional<Record> item;
};

template <typename Record>
struct Read {
    std::vector<Record> items;
    int unreadable = 0;
};

template <typename Record>
struct Loaded {
    std::vector<Record> items;
    // A sentence for the log when something could not be read.
    std::optional<std::string> problem;
};

// The date text of kept-aside keys: "yyyy-MM-dd-HHmm-ss" in the current time zone.
std::string stamp(Date date);
// key + "Unreadable-" + the stamp.
std::string keptAside(std::string_view key, Date at);

namespace detail {
// Keeps a copy of unreadable bytes beside the list and gives the key of the copy; the same bytes
// set aside before are found through the latest key and not copied again.
std::string setAside(std::string_view key, const Plist::Data& bytes, SettingsStore& store, Date now);
std::string partlyUnreadable(int unreadable, std::string_view what, std::string_view asideKey,
                             std::size_t read);
std::string whollyUnreadable(std::string_view what, std::string_view asideKey);
}  // namespace detail

// The records of a JSON array, those that decode, and how many did not; none when the bytes are not
// a JSON array.
template <typename Record>
std::optional<Read<Record>> read(std::span<const std::uint8_t> from) {
    auto json = nlohmann::json::parse(from.begin(), from.end(), nullptr, false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    Read<Record> out;
    for (const auto& element : json) {
        Entry<Record> entry;
        try {
            entry.item = element.template get<Record>();
        } catch (const std::exception&) {
            entry.item.reset();
        }
        if (entry.item)
            out.items.push_back(std::move(*entry.item));
        else
            ++out.unreadable;
    }
    return out;
}

template <typename Record>
Loaded<Record> load(std::string_view key, std::string_view what, SettingsStore& from, Date now) {
    auto bytes = from.data(key);
    if (!bytes) return {};
    auto got = read<Record>(*bytes);
    if (got && got->unreadable == 0) return {std::move(got->items), std::nullopt};
    auto asideKey = detail::setAside(key, *bytes, from, now);
    if (got) {
        auto problem = detail::partlyUnreadable(got->unreadable, what, asideKey, got->items.size());
        return {std::move(got->items), std::move(problem)};
    }
    return {{}, detail::whollyUnreadable(what, asideKey)};
}

// Gives the encoding error, or none once the list is stored; the store is untouched on error.
template <typename Record>
std::optional<std::string> save(const std::vector<Record>& records, std::string_view key, SettingsStore& to) {
    std::string text;
    try {
        auto json = nlohmann::json::array();
        for (const auto& record : records) json.push_back(nlohmann::json(record));
        text = json.dump();
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    to.set(Plist(Plist::Data(text.begin(), text.end())), key);
    return std::nullopt;
}

}  // namespace ulv::SavedList
