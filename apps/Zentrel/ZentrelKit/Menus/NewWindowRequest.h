// What came of asking a running app for a new window through its menus.
#pragma once

#include <string>

namespace ulv::zentrel {

struct NewWindowRequest {
    enum class Kind {
        pressed,      // a command was pressed; `title` names it
        unavailable,  // a command that would make one exists and cannot be chosen now; `title` is its title
        noCommand,    // the app has no such command
        unreachable,  // the app's menus could not be read
    };
    Kind which = Kind::unreachable;
    std::string title;

    static NewWindowRequest pressed(std::string title) { return {Kind::pressed, std::move(title)}; }
    static NewWindowRequest unavailable(std::string title) { return {Kind::unavailable, std::move(title)}; }
    static NewWindowRequest noCommand() { return {Kind::noCommand, {}}; }
    static NewWindowRequest unreachable() { return {Kind::unreachable, {}}; }
    friend bool operator==(const NewWindowRequest&, const NewWindowRequest&) = default;
};

}  // namespace ulv::zentrel
