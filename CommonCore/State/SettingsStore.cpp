// The operations every settings store shares, built on its two own ones.
#include "CommonCore/State/SettingsStore.h"

#include <cmath>
#include <limits>

namespace ulv {

std::optional<Plist::Data> SettingsStore::data(std::string_view forKey) const {
    auto value = object(forKey);
    if (!value || !value->isData()) return std::nullopt;
    return *value->asData();
}

std::optional<std::string> SettingsStore::string(std::string_view forKey) const {
    auto value = object(forKey);
    if (!value || !value->isText()) return std::nullopt;
    return *value->asText();
}

void SettingsStore::removeObject(std::string_view forKey) { set(std::nullopt, forKey); }

void SettingsStore::batch(const std::function<void()>& changes) { changes(); }

bool SettingsStore::boolean(std::string_view forKey, bool defaultValue) const {
    auto value = object(forKey);
    if (!value || !value->isBoolean()) return defaultValue;
    return *value->asBoolean();
}

namespace SettingsElement {

template <> std::optional<std::string> fromPlist<std::string>(const Plist& value) {
    if (const auto* text = value.asText()) return *text;
    return std::nullopt;
}

template <> std::optional<std::int64_t> fromPlist<std::int64_t>(const Plist& value) {
    if (const auto* integer = value.asInteger()) return integer->asSigned();
    return std::nullopt;
}

template <> std::optional<double> fromPlist<double>(const Plist& value) {
    if (const auto* real = value.asReal()) return *real;
    if (const auto* integer = value.asInteger()) {
        if (auto s = integer->asSigned()) return static_cast<double>(*s);
        return static_cast<double>(integer->rawBits());
    }
    return std::nullopt;
}

template <> std::optional<bool> fromPlist<bool>(const Plist& value) {
    if (const auto* b = value.asBoolean()) return *b;
    return std::nullopt;
}

template <> std::optional<std::string> fromJson<std::string>(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

template <> std::optional<std::int64_t> fromJson<std::int64_t>(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return value.get<std::int64_t>();
    }
    // A whole number written with a fraction part ("3.0") is still that integer; 3.5 is not.
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

template <> std::optional<double> fromJson<double>(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

template <> std::optional<bool> fromJson<bool>(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>();
    return std::nullopt;
}

}  // namespace SettingsElement

}  // namespace ulv
