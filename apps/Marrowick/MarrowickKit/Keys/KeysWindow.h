// The hub's "Keyboard Shortcuts" window: made on its first showing and kept, filled from the managed
// apps' keys list, kept current while it is seen, its view's actions connected to the managed apps.
#pragma once

#include "MarrowickKit/Apps/Apps.h"

#include <QObject>

#include <memory>
#include <string_view>

namespace ulv::marrowick {

class HubFrame;
class KeysView;

class KeysWindowController : public QObject {
public:
    static constexpr std::string_view windowIdentifier = "hub.keysWindow";
    static constexpr std::string_view title = "Keyboard Shortcuts";
    static constexpr std::string_view hint = "Click a key combination to change it. Press Esc or click elsewhere to cancel.";
    static constexpr int viewWidth = 640;

    explicit KeysWindowController(Apps& apps);
    ~KeysWindowController() override;

    void show();
    // Fills the view again while the window shows; nothing otherwise.
    void refresh();

    HubFrame* window() const { return window_.get(); }
    KeysView& keysView();

private:
    void makeWindow();
    void windowWillClose();

    Apps& apps_;
    std::unique_ptr<HubFrame> window_;
    KeysView* keysView_ = nullptr;
    std::unique_ptr<KeysView> unplaced_;
};

}  // namespace ulv::marrowick
