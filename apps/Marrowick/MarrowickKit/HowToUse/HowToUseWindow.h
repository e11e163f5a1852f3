// The How to Use window: a few lines per installed app with the keys that app reported, each app's
// tour ("Show Me"), the hub tour ("Take the Tour"), and the way on to the keyboard-shortcuts window.
// Its content is built afresh at every showing. Main thread only.
#pragma once

#include "MarrowickKit/Apps/Apps.h"

#include <QObject>

#include <memory>
#include <string_view>

class QWidget;

namespace ulv::marrowick {

class HubFrame;
class KeysWindowController;

class HowToUseWindowController : public QObject {
public:
    static constexpr std::string_view title = "Learn More…";
    static constexpr std::string_view windowTitle = "Learn More";
    static constexpr std::string_view windowIdentifier = "hub.howToUse";

    HowToUseWindowController(Apps& apps, KeysWindowController& keysWindow);
    ~HowToUseWindowController() override;

    void show();
    HubFrame* window() const { return window_.get(); }

    // The actions of its buttons: an app's tour by the button's identifier, else the hub tour.
    void takeTour(const QWidget* sender);
    void showKeys();

private:
    QWidget* content();

    Apps& apps_;
    KeysWindowController& keysWindow_;
    std::unique_ptr<HubFrame> window_;
};

}  // namespace ulv::marrowick
