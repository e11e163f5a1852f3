// The throbbing dot that marks the anchor from the first press of the keys until the box has grown a
// little: a small window above the veil that every click passes through. Main thread only.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonKit/Layers/LayerAnimation.h"

#include <memory>

class QWidget;

namespace ulv::zentrel {

class DotPanel;

class StartDot {
public:
    // The dot's window role, by which the veil keeps the dot above itself.
    static constexpr const char* role = "zentrel.dot";

    // The dot's scale swelling from 0.8 to 1.35 in 0.45 s and settling back as long, eased each way,
    // for as long as the dot shows.
    static LayerAnimation throb();

    StartDot();
    ~StartDot();
    StartDot(const StartDot&) = delete;
    StartDot& operator=(const StartDot&) = delete;

    // Shows the dot centred on `at` (bottom-left coordinates) and makes it throb, unless the desktop
    // asks for less motion.
    void show(Point at);
    void hide();
    bool isShown() const;

    // The dot's window, made at the first showing and kept; null before.
    QWidget* panel() const;
    // Whether it throbs now.
    bool throbs() const;

private:
    std::unique_ptr<DotPanel> panel_;
};

}  // namespace ulv::zentrel
