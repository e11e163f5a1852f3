// Keys lists made by hand for the keyboard-shortcuts view's tests, and the view with recorded actions.
#pragma once

#include "MarrowickKit/Keys/KeysView.h"

#include <string>
#include <vector>

namespace ulv::marrowick::keysview {

inline const ManagedApp& dulmere() {
    static const ManagedApp app = ManagedApp::of(Suite::App::fennic, "", std::nullopt);
    return app;
}

inline KeysList::Row shortcutRow(const std::string& id, const std::string& what, std::vector<KeysList::Tag> tags = {},
                                 bool changeable = true, bool on = true) {
    SuiteKeys::Entry entry(dulmere().bundleID, id, SuiteKeys::Kind::shortcut, 3, 40, "K", what, changeable, on);
    KeysList::Row row{entry, KeysList::how(SuiteKeys::Kind::shortcut), changeable, false, std::move(tags)};
    return row;
}

inline KeysList::List listOf(std::vector<KeysList::Row> rows, KeysList::State state = KeysList::State::ready,
                             bool running = true) {
    KeysList::List list;
    list.groups.push_back({dulmere(), state, std::move(rows), running});
    list.summary.headline = "No clashes";
    return list;
}

struct ViewActions {
    std::vector<std::string> switchedOn;
    std::vector<SuiteKeys::Keys> set;
    std::vector<std::function<void(std::optional<std::string>)>> answers;
    KeysActions actions() {
        return {[this](const ManagedApp& app) { switchedOn.push_back(app.bundleID); },
                [this](const SuiteKeys::Keys& keys, const KeysList::Row::Key&,
                       std::function<void(std::optional<std::string>)> done) {
                    set.push_back(keys);
                    answers.push_back(std::move(done));
                },
                [](const SuiteKeys::Entry&, const std::vector<SuiteKeys::SystemShortcut>&) { return std::nullopt; }};
    }
};

}  // namespace ulv::marrowick::keysview
