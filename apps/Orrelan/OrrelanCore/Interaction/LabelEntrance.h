// When the front card's label may change and make its entrance while the wheel turns: a new label
// waits until the wheel comes to rest, so that it never flickers through the cards passing by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ulv {

class LabelEntrance {
public:
    // The words a label shows: its window and its text.
    struct Words {
        std::uint32_t window = 0;
        std::optional<std::string> label;
        friend bool operator==(const Words&, const Words&) = default;
    };

    // How close to its target the wheel's spring counts as at rest.
    static constexpr double near = 0.012;

    LabelEntrance() = default;

    bool isWaiting() const { return isWaiting_; }
    const std::optional<Words>& shown() const { return shown_; }

    // New words for the label; true when they must make an entrance (always while moving).
    bool changes(const Words& to, bool moving);
    // True once, when a waiting label may enter: the wheel is at rest and not stepping.
    bool arrives(bool atRest, bool stepping);
    void forget();

    friend bool operator==(const LabelEntrance&, const LabelEntrance&) = default;

private:
    bool isWaiting_ = false;
    std::optional<Words> shown_;
};

}  // namespace ulv
