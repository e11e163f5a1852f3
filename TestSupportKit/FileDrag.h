// A drag of files as a file manager makes one, over the X drag-and-drop protocol (XDND, version 5),
// for the desktop tests: xdotool moves the pointer but cannot offer files to a window. The drag
// holds the pointer and its first button as a real source does, moves the pointer itself through
// the test extension, talks to the aware window under it and hands the files over when asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace ulv::test {

class FileDrag {
public:
    // How a drag ended.
    enum class End {
        taken,       // dropped, and the window said it took the files
        declined,    // dropped, and the window said it did not take them
        refused,     // over a window that would not take them: it was left without a drop
        nowhere,     // over no window that takes drops
        unanswered,  // dropped, and the window never said it was done
    };

    // Starts the drag of these files where the pointer is: takes the pointer and presses its first
    // button, and owns the drag's selection. Nothing is told to any window before the first move.
    explicit FileDrag(const std::vector<std::string>& paths);
    // Leaves the window it is over when it was not dropped, and lets the button and the pointer go.
    ~FileDrag();
    FileDrag(const FileDrag&) = delete;
    FileDrag& operator=(const FileDrag&) = delete;

    bool began() const { return began_; }

    // Moves the pointer to the point of the screen and tells the aware window under it, entering
    // it first when it is new and leaving the one it was over; false when the window told gave no
    // status in time.
    bool moveTo(int x, int y);
    // The aware window the drag is over (0 for none), whether its last status welcomed it, and
    // whether it would link the files rather than copy or move them.
    std::uint32_t target() const { return target_; }
    bool welcomed() const { return welcomed_; }
    bool linking() const { return linking_; }
    // How often a window asked for the files.
    int asked() const { return asked_; }

    // Lets the button go: drops on the window when it welcomed the drag (and awaits its finishing,
    // answering its requests for the files), else leaves it.
    End drop();

    // The files as the text/uri-list the windows are given: file URIs, escaped, one per line.
    static std::string uriList(const std::vector<std::string>& paths);

private:
    std::uint32_t atom(const char* name);
    void send(std::uint32_t to, std::uint32_t type, std::uint32_t l0, std::uint32_t l1, std::uint32_t l2, std::uint32_t l3,
              std::uint32_t l4);
    // The aware window under the pointer, walked down from the root through the window manager's
    // frames, and the protocol version both sides speak; 0 when there is none.
    std::uint32_t awareUnderPointer(std::uint32_t& version);
    void leave();
    void button(bool down);
    // Handles events until `done` holds or the time runs out; whether it held.
    template <class Done> bool await(Done done, double seconds = 15);
    // One event of the connection (an xcb_generic_event_t, which cannot be declared ahead).
    void handle(const void* event);

    xcb_connection_t* c_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t window_ = 0;
    std::uint32_t time_ = 0;
    std::string list_;
    bool began_ = false;
    bool pressed_ = false;
    bool dropped_ = false;
    std::uint32_t target_ = 0;
    std::uint32_t version_ = 0;
    bool welcomed_ = false;
    bool linking_ = false;
    int statuses_ = 0;
    bool finished_ = false;
    bool finishedTaken_ = false;
    int asked_ = 0;
    struct Atoms {
        std::uint32_t aware, selection, enter, position, status, leave, drop, finished, copy, move, link, actionList, uriList,
            targets;
    } atoms_{};
};

}  // namespace ulv::test
