// The desktop's wishes that change how the suite draws and sounds: less motion, more contrast, and
// whether interface sounds play. X11 desktops publish none of them in one agreed place, so they
// are the program's to set; tests set them to try each look.
#pragma once

class QWidget;

namespace ulv::DisplayOptions {

struct Options {
    bool reduceMotion = false;
    bool increaseContrast = false;
    bool interfaceSounds = true;
    friend bool operator==(const Options&, const Options&) = default;
};

// What holds now. Main thread.
const Options& current();

// Whether to keep still: the option is set, or the toolkit's style (the desktop's theme) animates no
// widget. Main thread.
bool reducesMotion(const QWidget* widget = nullptr);

// Changes the options and, when they changed, redraws every window of the program so that what is
// drawn follows them. Main thread.
void set(const Options& options);

}  // namespace ulv::DisplayOptions
