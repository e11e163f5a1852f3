// The handful of settings operations the logic uses, so it runs over user defaults and over memory alike.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulv {

// A store is shared by reference; implementations are classes, never copied.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::optional<Plist> object(std::string_view forKey) const = 0;
    // No value removes the key.
    virtual void set(std::optional<Plist> value, std::string_view forKey) = 0;

    virtual std::optional<Plist::Data> data(std::string_view forKey) const;
    virtual std::optional<std::string> string(std::string_view forKey) const;
    virtual void removeObject(std::string_view forKey);
    // Several changes a store may group; this one runs them at once.
    virtual void batch(const std::function<void()>& changes);

    // The stored Boolean, else the default.
    bool boolean(std::string_view forKey, bool defaultValue) const;

    // The stored array of T; else the stored bytes read as a JSON array of T; else none.
    // T is one of std::string, std::int64_t, double, bool.
    template <typename T>
    std::optional<std::vector<T>> list(std::string_view forKey) const;

protected:
    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
};

namespace SettingsElement {

// One element of a list, from a property-list value or from JSON; none when it is of another kind.
template <typename T> std::optional<T> fromPlist(const Plist& value);
template <typename T> std::optional<T> fromJson(const nlohmann::json& value);

template <> std::optional<std::string> fromPlist<std::string>(const Plist& value);
template <> std::optional<std::int64_t> fromPlist<std::int64_t>(const Plist& value);
template <> std::optional<double> fromPlist<double>(const Plist& value);
template <> std::optional<bool> fromPlist<bool>(const Plist& value);
template <> std::optional<std::string> fromJson<std::string>(const nlohmann::json& value);
template <> std::optional<std::int64_t> fromJson<std::int64_t>(const nlohmann::json& value);
template <> std::optional<double> fromJson<double>(const nlohmann::json& value);
template <> std::optional<bool> fromJson<bool>(const nlohmann::json& value);

}  // namespace SettingsElement

template <typename T>
std::optional<std::vector<T>> SettingsStore::list(std::string_view forKey) const {
    auto value = object(forKey);
    if (!value) return std::nullopt;
    if (const auto* array = value->asArray()) {
        std::vector<T> out;
        out.reserve(array->size());
        for (const auto& element : *array) {
            auto item = SettingsElement::fromPlist<T>(element);
            if (!item) return std::nullopt;
            out.push_back(std::move(*item));
        }
        return out;
    }
    if (const auto* bytes = value->asData()) {
        auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
        if (json.is_discarded() || !json.is_array()) return std::nullopt;
        std::vector<T> out;
        out.reserve(json.size());
        for (const auto& element : json) {
            auto item = SettingsElement::fromJson<T>(element);
            if (!item) return std::nullopt;
            out.push_back(std::move(*item));
        }
        return out;
    }
    return std::nullopt;
}

}  // namespace ulv
