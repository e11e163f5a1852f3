// The wheel's side of the shading app's conversation: its latest list of rolled-up windows, whether
// it takes requests, and the waits for a window to become rolled up or to be back.
#pragma once

#include "OrrelanKit/Desk/Desk.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::orrelan {

class ShadingWatch {
public:
    struct Waiting {
        int id = 0;
        std::function<bool()> confirmed;  // whether the window is back
        std::function<void(bool)> then;
    };
    // Whether a window that was rolled down is back, given its strip: the live source's check.
    using Back = std::function<bool(std::uint32_t window, std::uint32_t strip)>;

    // `ofTest`: the test flavor's shading app and notice names, never the live ones. `fennic`: the
    // shading app's bundle identifier when it runs under another than its flavor's (a test's copy).
    ShadingWatch(bool ofTest, Desk& desk, Back isUnshaded, std::optional<std::string> fennic = std::nullopt);
    ~ShadingWatch() { self_.drop(); }
    ShadingWatch(const ShadingWatch&) = delete;
    ShadingWatch& operator=(const ShadingWatch&) = delete;

    // Hears the shading app and asks it once to announce its list. Once.
    void start();
    void waitForShaded(std::uint32_t window, double within, std::function<void(bool)> then);
    void waitForUnshaded(std::uint32_t window, std::uint32_t strip, double within, std::function<void(bool)> then);

    // What a notice text says, as it arrives on the main thread.
    void heard(const std::optional<std::string>& text);

    const std::string& fennic() const { return fennic_; }
    const std::string& shade() const { return shade_; }
    bool takesRequests() const { return takesRequests_; }
    // Rolled-up window to its strip; none until the first readable notice.
    const std::optional<std::map<std::uint32_t, std::uint32_t>>& said() const { return said_; }

private:
    void lookAgain(std::uint32_t window, int id, std::size_t step);

    std::string fennic_;
    std::string name_;
    std::string ask_;
    std::string shade_;
    Desk& desk_;
    Back isUnshaded_;
    bool takesRequests_ = false;
    std::map<std::uint32_t, std::vector<std::pair<int, std::function<void(bool)>>>> waitingShaded_;
    std::optional<std::map<std::uint32_t, std::uint32_t>> said_;
    bool started_ = false;
    std::map<std::uint32_t, std::vector<Waiting>> waiting_;
    int waits_ = 0;
    std::set<int> looking_;
    Subscription listening_;
    WeakSelf<ShadingWatch> self_{this};
};

}  // namespace ulv::orrelan
