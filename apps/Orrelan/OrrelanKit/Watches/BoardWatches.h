// The boards app's side of the wheel: which windows its boards hide, which boards there are and how
// each is seen, and the waits for a hidden window to show or a board to be seen otherwise.
#pragma once

#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Notices/BoardsNotice.h"
#include "OrrelanKit/Desk/Desk.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ulv::orrelan {

// Main thread only, both of them.
class BoardHidingWatch {
public:
    // `ofCheck`: the check names, and a board's process is whoever owns its window.
    BoardHidingWatch(bool ofCheck, Desk& desk);
    ~BoardHidingWatch() { self_.drop(); }
    BoardHidingWatch(const BoardHidingWatch&) = delete;
    BoardHidingWatch& operator=(const BoardHidingWatch&) = delete;

    // Hears the boards app and asks it once to announce. Once.
    void start();
    void heard(const std::optional<std::string>& text);
    // True once the window is not hidden (at once when it is not now), false when the time runs out.
    void waitUntilShown(std::uint32_t window, double within, std::function<void(bool)> then);
    std::optional<std::int32_t> boardAppPID(std::uint32_t forBoard) const;

    const std::optional<std::map<std::uint32_t, BoardHidingNotice::Hidden>>& said() const { return said_; }
    const std::string& showBoard() const { return showBoard_; }
    bool ofCheck() const { return ofCheck_; }

private:
    std::optional<std::map<std::uint32_t, BoardHidingNotice::Hidden>> said_;
    bool started_ = false;
    std::map<std::uint32_t, std::vector<std::pair<int, std::function<void(bool)>>>> waiting_;
    int waits_ = 0;
    std::string name_, ask_, showBoard_;
    bool ofCheck_;
    Desk& desk_;
    Subscription listening_;
    WeakSelf<BoardHidingWatch> self_{this};
};

class BoardsWatch {
public:
    BoardsWatch(bool ofCheck, Desk& desk);
    ~BoardsWatch() { self_.drop(); }
    BoardsWatch(const BoardsWatch&) = delete;
    BoardsWatch& operator=(const BoardsWatch&) = delete;

    void start();
    void heard(const std::optional<std::string>& text);
    // The boards to show as windows: those with a window, while the boards app runs (or of a check).
    std::vector<BoardsNotice::Board> boards() const;
    // True once the board is seen otherwise than `from` (at once when it already is), false when
    // the time runs out.
    void waitForChange(const std::string& board, BoardsNotice::Sight from, double within, std::function<void(bool)> then);
    void setOnHeard(std::function<void()> handler) { onHeard_ = std::move(handler); }

    const std::optional<std::vector<BoardsNotice::Board>>& said() const { return said_; }
    const std::string& show() const { return show_; }
    const std::string& roll() const { return roll_; }
    bool ofCheck() const { return ofCheck_; }

private:
    struct Waiter {
        int id = 0;
        BoardsNotice::Sight from = BoardsNotice::Sight::shown;
        std::function<void(bool)> then;
    };
    std::optional<std::vector<BoardsNotice::Board>> said_;
    bool started_ = false;
    std::map<std::string, std::vector<Waiter>> waiting_;
    int waits_ = 0;
    std::string name_, ask_, show_, roll_;
    bool ofCheck_;
    Desk& desk_;
    Subscription listening_;
    std::function<void()> onHeard_;
    WeakSelf<BoardsWatch> self_{this};
};

}  // namespace ulv::orrelan
