// Window-list records read from a real server: a window that names no class is owned by its
// program's name as the system has it, also among windows of other programs.
#include "Platform/Desktop/WindowServer.h"
#include "Platform/X11/Connection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ulv {
namespace {

// Windows of this process on a private connection, each naming its pid and, when given, a class.
class OwnWindows {
public:
    OwnWindows() : x_(X11::Connection::open(X11::Deadline::after(5))) {}
    bool connected() const { return x_ != nullptr; }

    std::uint32_t open(const std::string& title, const std::string& wmClass = {}) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_->raw())).data;
        const xcb_window_t w = xcb_generate_id(x_->raw());
        xcb_create_window(x_->raw(), XCB_COPY_FROM_PARENT, w, x_->root(), 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        set(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
        if (!wmClass.empty()) set(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, "instance" + std::string(1, '\0') + wmClass + '\0');
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(x_->raw(), XCB_PROP_MODE_REPLACE, w, x_->atom(X11::Atom::_NET_WM_PID), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
        x_->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x_->raw()), X11::Deadline::after(5));
        return w;
    }

private:
    void set(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string& value) {
        xcb_change_property(x_->raw(), XCB_PROP_MODE_REPLACE, w, property, type, 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
    }
    std::shared_ptr<X11::Connection> x_;
};

std::string text(const Plist& record, const char* key) {
    const Plist* v = record.find(key);
    return v && v->asText() ? std::string(*v->asText()) : std::string("(none)");
}

TEST(WindowServerOwnerName, isTheClassWhereAWindowNamesOneElseTheProgramsNameForEachWindow) {
    OwnWindows windows;
    ASSERT_TRUE(windows.connected());
    std::string command;
    std::getline(std::ifstream("/proc/self/comm"), command);
    ASSERT_FALSE(command.empty());

    const std::vector<std::uint32_t> asked{windows.open("first"), windows.open("classed", "Classed"),
                                           windows.open("second"), windows.open("third")};
    auto records = WindowServer::descriptionsOf(asked);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), asked.size());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"first", command}, {"classed", "Classed"}, {"second", command}, {"third", command}};
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(text((*records)[i], "kCGWindowName"), expected[i].first);
        EXPECT_EQ(text((*records)[i], "kCGWindowOwnerName"), expected[i].second) << expected[i].first;
    }
}

}  // namespace
}  // namespace ulv
