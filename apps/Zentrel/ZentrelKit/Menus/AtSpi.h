// The desktop's accessibility bus (AT-SPI) as the launch box reads other apps' menus over it: the
// applications registered there, their accessible trees, and pressing an item. Every call waits
// until the given time-out at most, so an app that does not answer costs no more than that. Any
// thread; each thread talks over a connection of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::zentrel::AtSpi {

// One accessible object: the bus name of its app and its object path.
struct Ref {
    std::string service;
    std::string path;
    friend bool operator==(const Ref&, const Ref&) = default;
};

enum class Pressed { done, slow, failed };

// The desktop says accessibility is on (org.a11y.Status IsEnabled); toolkits expose their trees only
// then. True when the desktop took it.
bool switchOn();

class Bus {
public:
    // The accessibility bus of this session; none when the desktop has none.
    static std::optional<Bus> open(double timeout);

    // The root of every registered app whose process is one of `pids`.
    std::vector<Ref> applicationsOf(const std::set<std::int32_t>& pids) const;

    // None when the object did not answer in time (or is gone).
    std::optional<std::vector<Ref>> children(const Ref& of) const;
    std::optional<std::string> roleName(const Ref& of) const;
    std::optional<std::string> name(const Ref& of) const;
    std::optional<bool> sensitive(const Ref& of) const;
    std::optional<std::string> keyBinding(const Ref& of) const;
    // Its first action ("click", "press"): done, not confirmed in time, or refused.
    Pressed press(const Ref& item) const;

private:
    Bus(std::string connection, int timeoutMs) : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}
    std::string connection_;
    int timeoutMs_;
};

}  // namespace ulv::zentrel::AtSpi
