// What a click shows.
#pragma once

namespace ulv::pivvery {

class ClickShown {
public:
    enum class Case { highlightAndRipple, nothing, highlight };

    // The ripple takes the left-click colour for the left button, the other colour for the others.
    static ClickShown highlightAndRipple(bool left) { return ClickShown(Case::highlightAndRipple, left); }
    static ClickShown nothing() { return ClickShown(Case::nothing, false); }
    static ClickShown highlight() { return ClickShown(Case::highlight, false); }

    Case kind() const { return kind_; }
    // Only a ripple knows its button; false for the other cases.
    bool left() const { return left_; }

    friend bool operator==(const ClickShown&, const ClickShown&) = default;

private:
    ClickShown(Case kind, bool left) : kind_(kind), left_(left) {}
    Case kind_;
    bool left_;
};

namespace Clicks {

// Nothing while an app holds the pointer, whose place then says nothing of where the user points;
// else the highlight comes back, with a ripple when clicks are on.
ClickShown shown(bool left, bool clicksOn, bool held);

}  // namespace Clicks

}  // namespace ulv::pivvery
