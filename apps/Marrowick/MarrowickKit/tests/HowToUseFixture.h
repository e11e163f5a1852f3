// The How to Use window over the in-memory seams, for its unit and desktop tests.
#pragma once

#include "HubFixture.h"
#include "CommonKit/Ui/HoverButton.h"
#include "MarrowickKit/HowToUse/HowToUseWindow.h"
#include "MarrowickKit/Keys/KeysWindow.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "TestSupportKit/EventLoop.h"

#include <QLabel>
#include <QPushButton>

namespace ulv::marrowick {

struct HowToUseFixture : HubFixture {
    HowToUseFixture() { ulv::test::ensureApplication(); }
    std::unique_ptr<KeysWindowController> keys;
    std::unique_ptr<HowToUseWindowController> howTo;
    void open() {
        if (!apps) {
            startUp();
            keys = std::make_unique<KeysWindowController>(*apps);
            howTo = std::make_unique<HowToUseWindowController>(*apps, *keys);
        }
        howTo->show();
    }
    QWidget* row(Suite::App app) {
        return howTo->window()->findChild<QWidget*>(QString::fromStdString("howToUse:" + std::string(Suite::rawValue(app))));
    }
    bool showsText(const std::string& text) {
        for (auto* label : howTo->window()->findChildren<QLabel*>())
            if (label->isVisibleTo(howTo->window()) && label->text().toStdString() == text)
                return true;
        return false;
    }
    HoverButton* showMe(const ManagedApp& app) {
        return dynamic_cast<HoverButton*>(howTo->window()->findChild<QPushButton*>(QString::fromStdString(app.bundleID)));
    }
};


inline void publishKeysAndTour(HubFixture& hub) {
    SuiteKeys::Entry shortcut(HubFixture::fennic().bundleID, "Shading.shortcut", SuiteKeys::Kind::shortcut, 3, 13, "W",
                              "Roll up", true, true);
    hub.speaking(HubFixture::fennic(), {{std::string(ControlProtocol::Key::keys), Plist(Plist::Array{Plist(shortcut.plist())})},
                                        {std::string(ControlProtocol::Key::tour), Plist("todo")}});
}

}  // namespace ulv::marrowick
