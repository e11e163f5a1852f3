// The keyboard-shortcuts window as plain values: per app, every action it lets the user trigger with
// keys, tagged where two apps' keys overlap or clash; the summary, the hub window's keys button and
// the spoken descriptions.
#pragma once

#include "CommonCore/Keys/SuiteKeysFinding.h"
#include "MarrowickCore/Catalogue/ManagedApp.h"
#include "MarrowickCore/Status/AppStatus.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulv::marrowick::KeysList {

enum class State {
    ready,       // runs and has reported its keys
    notRunning,  // reported keys earlier but is not running now
    neverSaid,   // has not reported its keys since it was last opened, or ever
};

inline constexpr std::string_view noneWithKeys = "No apps in the suite have keys you can customize.";
inline constexpr std::string_view neverSaidNote = "open once to see key combinations";
inline constexpr std::string_view notRunningNote = "not running, skipped in shortcut checks";

struct Tag {
    SuiteKeys::Severity severity;
    std::string title;
    std::string sentence;
    friend bool operator==(const Tag&, const Tag&) = default;
};

struct Row {
    // The identity of a row across rebuilds.
    struct Key {
        std::string app;  // bundle identifier
        std::string id;
        friend auto operator<=>(const Key&, const Key&) = default;
    };

    SuiteKeys::Entry entry;
    std::string how;
    bool changeable = false;
    bool dimmed = false;
    std::vector<Tag> tags;  // at most one clash tag, then at most one overlap tag

    Key key() const { return {entry.app, entry.id}; }
    // The app's display name, ", " and what the action does.
    std::string name() const;
    std::optional<std::string> tagsSpoken() const;
    std::string spoken(State state) const;

    friend bool operator==(const Row&, const Row&) = default;
};

struct Group {
    ManagedApp app;
    State state = State::neverSaid;
    std::vector<Row> rows;  // in the order the app reported them
    bool isRunning = false;

    std::optional<std::string> note() const;
    std::string heading() const;

    friend bool operator==(const Group&, const Group&) = default;
};

struct Summary {
    std::int64_t clashes = 0;
    std::int64_t overlaps = 0;
    std::string headline;
    std::string status;  // beside the hub window's keys button

    bool hasClash() const { return clashes > 0; }
    friend bool operator==(const Summary&, const Summary&) = default;
};

struct Button {
    std::string title;
    bool isOrange = false;
    std::string accessibilityLabel;
    friend bool operator==(const Button&, const Button&) = default;
};

struct List {
    std::vector<Group> groups;
    Summary summary;
    Button button;

    std::optional<std::string> empty() const;
    std::optional<Row> row(const Row::Key& key) const;

    friend bool operator==(const List&, const List&) = default;
};

struct Listed {
    ManagedApp app;
    AppStatus status;
};

// Only running apps count in the summary and in running apps' tags; an app that is not running still
// shows its keys, dimmed, tagged against every app that reported keys.
List make(const std::vector<Listed>& apps);
std::string how(SuiteKeys::Kind kind);
Summary summary(const std::vector<SuiteKeys::Finding>& findings);
Button button(const Summary& summary);
std::string spoken(const SuiteKeys::Keys& keys, SuiteKeys::Kind kind);

}  // namespace ulv::marrowick::KeysList
