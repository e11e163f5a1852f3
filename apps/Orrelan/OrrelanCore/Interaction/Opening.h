// What a press of the wheel's shortcut does while permissions are still missing: each question is
// put once for the app's life, then the wheel opens.
#pragma once

namespace ulv {

class Opening {
public:
    enum class Step { turn, open, bringLineForward, askToControlWindows, askForPictures };

    Opening() = default;

    bool askedToControlWindows() const { return askedToControlWindows_; }
    bool askedForPictures() const { return askedForPictures_; }

    // `standIn`: the window source is the test builds' made-up one; `lineShowing`: the suite's
    // Accessibility request panel is on screen.
    Step step(bool wheelIsOpen, bool standIn, bool lineShowing, bool mayControlWindows, bool mayPicture);

    friend bool operator==(const Opening&, const Opening&) = default;

private:
    bool askedToControlWindows_ = false;
    bool askedForPictures_ = false;
};

}  // namespace ulv
