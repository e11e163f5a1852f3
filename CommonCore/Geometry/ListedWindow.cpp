// Reading window-list records field by field; numbers must fit the field exactly.
#include "CommonCore/Geometry/ListedWindow.h"

#include <cmath>
#include <limits>

namespace ulv {

namespace {

// A number field's value as a real, from an integer, a real or a Boolean record value.
std::optional<double> numberAsReal(const Plist& value) {
    if (const PlistInteger* i = value.asInteger()) {
        if (auto s = i->asSigned()) return static_cast<double>(*s);
        return static_cast<double>(i->rawBits());
    }
    if (const double* r = value.asReal()) return *r;
    if (const bool* b = value.asBoolean()) return *b ? 1.0 : 0.0;
    return std::nullopt;
}

// The value as an integer of type T, only when it is one exactly (no rounding, no wrapping).
template <class T>
std::optional<T> exactInteger(const Plist* value) {
    if (value == nullptr) return std::nullopt;
    if (const PlistInteger* i = value->asInteger()) {
        if (auto s = i->asSigned()) {
            if (*s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (*s > 0 && static_cast<std::uint64_t>(*s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return std::nullopt;
            return static_cast<T>(*s);
        }
        return std::nullopt;  // above the signed 64-bit range: fits none of the fields
    }
    std::optional<double> real = numberAsReal(*value);
    if (!real || !std::isfinite(*real) || std::trunc(*real) != *real) return std::nullopt;
    if (*real < static_cast<double>(std::numeric_limits<T>::min()) ||
        *real >= static_cast<double>(std::numeric_limits<T>::max()) + 1.0)
        return std::nullopt;
    return static_cast<T>(*real);
}

std::optional<bool> exactBoolean(const Plist* value) {
    if (value == nullptr) return std::nullopt;
    if (const bool* b = value->asBoolean()) return *b;
    std::optional<double> real = numberAsReal(*value);
    if (real && (*real == 0 || *real == 1)) return *real == 1;
    return std::nullopt;
}

// A rectangle from a dictionary with "X", "Y", "Width" and "Height", each a number.
std::optional<Rect> rectangle(const Plist* value) {
    if (value == nullptr || !value->isDictionary()) return std::nullopt;
    double parts[4];
    const char* keys[4] = {"X", "Y", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        const Plist* part = value->find(keys[i]);
        if (part == nullptr || !(part->isInteger() || part->isReal())) return std::nullopt;
        parts[i] = *numberAsReal(*part);
    }
    return Rect(parts[0], parts[1], parts[2], parts[3]);
}

}  // namespace

std::vector<ListedWindow> ListedWindow::windows(const std::optional<Plist::Array>& in) {
    std::vector<ListedWindow> result;
    if (!in) return result;
    result.reserve(in->size());
    for (const Plist& entry : *in) {
        if (!entry.isDictionary()) continue;
        auto number = exactInteger<std::uint32_t>(entry.find("kCGWindowNumber"));
        auto pid = exactInteger<std::int32_t>(entry.find("kCGWindowOwnerPID"));
        auto layer = exactInteger<std::int64_t>(entry.find("kCGWindowLayer"));
        auto bounds = rectangle(entry.find("kCGWindowBounds"));
        if (!number || !pid || !layer || !bounds) continue;
        double alpha = 1;
        if (const Plist* a = entry.find("kCGWindowAlpha"))
            if (auto value = numberAsReal(*a)) alpha = *value;
        bool onScreen = exactBoolean(entry.find("kCGWindowIsOnscreen")).value_or(false);
        result.emplace_back(*number, *pid, *layer, *bounds, alpha, onScreen);
    }
    return result;
}

}  // namespace ulv
