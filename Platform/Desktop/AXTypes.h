// The values of the accessibility layer: elements, typed geometry values, errors and the value
// an attribute holds.
#pragma once

#include "Platform/Desktop/ScreenGeometry.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ulv {

enum class AXError {
    success,
    failure,
    illegalArgument,
    invalidUIElement,
    cannotComplete,  // the other side did not answer within the messaging time-out
    attributeUnsupported,
    actionUnsupported,
    noValue,
};

// An element: the system as a whole, an application (by pid), one of its top-level windows, or a
// button of a window's frame. Elements are values; two are equal when they stand for the same thing.
class AXUIElement {
public:
    // A part is a pressable element a suite window publishes itself, named by its identifier.
    enum class Kind { systemWide, application, window, closeButton, minimizeButton, part };

    static AXUIElement systemWide() { return AXUIElement(Kind::systemWide, 0, 0); }
    static AXUIElement application(std::int32_t pid) { return AXUIElement(Kind::application, pid, 0); }
    static AXUIElement window(std::int32_t pid, std::uint32_t number) { return AXUIElement(Kind::window, pid, number); }
    AXUIElement button(Kind buttonKind) const {
        AXUIElement b(buttonKind, pid_, window_);
        b.timeout_ = timeout_;
        return b;
    }

    AXUIElement part(std::string identifier) const {
        AXUIElement p(Kind::part, pid_, window_);
        p.timeout_ = timeout_;
        p.part_ = std::move(identifier);
        return p;
    }
    Kind kind() const { return kind_; }
    // A part's identifier; empty for every other element.
    const std::string& partName() const { return part_; }
    std::int32_t pid() const { return pid_; }
    std::uint32_t windowNumber() const { return window_; }

    // Seconds each round trip for this element may wait; 0 leaves it to the process-wide value.
    float messagingTimeout() const { return timeout_; }
    void setMessagingTimeout(float seconds) { timeout_ = seconds > 0 ? seconds : 0; }

    friend bool operator==(const AXUIElement& a, const AXUIElement& b) {
        return a.kind_ == b.kind_ && a.pid_ == b.pid_ && a.window_ == b.window_ && a.part_ == b.part_;
    }

private:
    AXUIElement(Kind k, std::int32_t pid, std::uint32_t window) : kind_(k), pid_(pid), window_(window) {}
    Kind kind_;
    std::int32_t pid_;
    std::uint32_t window_;
    float timeout_ = 0;
    std::string part_;
};

// A typed value: a point (type 1), a size (2), a rectangle (3), a range (4) or an error (5).
class AXValue {
public:
    enum class Type { point = 1, size = 2, rect = 3, range = 4, error = 5 };

    static AXValue point(ScreenPoint p) { return AXValue(Type::point, {p.x, p.y, 0, 0}); }
    static AXValue size(ScreenSize s) { return AXValue(Type::size, {s.width, s.height, 0, 0}); }
    static AXValue rect(ScreenRect r) { return AXValue(Type::rect, {r.x, r.y, r.width, r.height}); }
    static AXValue error(AXError e) {
        AXValue v(Type::error, {0, 0, 0, 0});
        v.error_ = e;
        return v;
    }

    Type type() const { return type_; }
    // The payload when the value is of the asked type, else none.
    std::optional<ScreenPoint> asPoint() const {
        if (type_ != Type::point) return std::nullopt;
        return ScreenPoint{v_[0], v_[1]};
    }
    std::optional<ScreenSize> asSize() const {
        if (type_ != Type::size) return std::nullopt;
        return ScreenSize{v_[0], v_[1]};
    }
    std::optional<ScreenRect> asRect() const {
        if (type_ != Type::rect) return std::nullopt;
        return ScreenRect{v_[0], v_[1], v_[2], v_[3]};
    }
    std::optional<AXError> asError() const {
        if (type_ != Type::error) return std::nullopt;
        return error_;
    }

    friend bool operator==(const AXValue&, const AXValue&) = default;

private:
    AXValue(Type t, std::initializer_list<double> v) : type_(t) { std::copy(v.begin(), v.end(), v_); }
    Type type_;
    double v_[4] = {0, 0, 0, 0};
    AXError error_ = AXError::success;
};

// What an attribute holds: a Boolean, a number, a text, an element, a typed value or a list of these.
class AXObject {
public:
    using List = std::vector<AXObject>;
    AXObject(bool b) : v_(b) {}
    AXObject(std::int64_t i) : v_(i) {}
    AXObject(double d) : v_(d) {}
    AXObject(std::string s) : v_(std::move(s)) {}
    AXObject(const char* s) : v_(std::string(s)) {}
    AXObject(AXUIElement e) : v_(std::move(e)) {}
    AXObject(AXValue v) : v_(v) {}
    AXObject(List l) : v_(std::move(l)) {}

    const bool* asBoolean() const { return std::get_if<bool>(&v_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&v_); }
    const double* asReal() const { return std::get_if<double>(&v_); }
    const std::string* asText() const { return std::get_if<std::string>(&v_); }
    const AXUIElement* asElement() const { return std::get_if<AXUIElement>(&v_); }
    const AXValue* asValue() const { return std::get_if<AXValue>(&v_); }
    const List* asList() const { return std::get_if<List>(&v_); }

    friend bool operator==(const AXObject&, const AXObject&) = default;

private:
    std::variant<bool, std::int64_t, double, std::string, AXUIElement, AXValue, List> v_;
};

}  // namespace ulv
