// What the watches of other apps' notices share: hearing an app's announcements and asking it once
// to announce, and taking one waiter out of the lists kept per window or board.
#pragma once

#include "OrrelanKit/Desk/Desk.h"

#include <algorithm>
#include <optional>
#include <string>

namespace ulv::orrelan::Waiters {

// Hears `name` with the watch's `heard`, while the watch exists, then posts `ask` so that the app
// announces what it has at once. The subscription ends the hearing.
template <class Weak>
Subscription startHearing(Desk& desk, const std::string& name, const std::string& ask, Weak weak) {
    Subscription hearing = desk.observe(name, [weak](std::optional<std::string> text) {
        if (auto* watch = weak.lock()) watch->heard(text);
    });
    desk.post(ask, std::nullopt);
    return hearing;
}

// Takes the waiter whose number `idOf` gives as `id` out of the list under `key`, dropping the key
// once its list is empty; none when it is no longer there (it was answered meanwhile).
template <class Table, class Key, class IdOf>
std::optional<typename Table::mapped_type::value_type> take(Table& table, const Key& key, int id, IdOf idOf) {
    auto list = table.find(key);
    if (list == table.end()) return std::nullopt;
    auto it = std::find_if(list->second.begin(), list->second.end(), [&](const auto& w) { return idOf(w) == id; });
    if (it == list->second.end()) return std::nullopt;
    auto waiter = std::move(*it);
    list->second.erase(it);
    if (list->second.empty()) table.erase(list);
    return waiter;
}

}  // namespace ulv::orrelan::Waiters
