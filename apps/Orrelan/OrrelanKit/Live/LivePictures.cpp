// Previews of windows: taken from the X server away from the main thread, at the card's size; a
// minimized window, which has no pixels on X11, shows the last picture taken of it in this run. A
// board in view is pictured as the screen shows it, with the windows it holds; one not in view shows
// the last such picture of it.
#include "OrrelanKit/Live/LiveWindows.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

#include <cmath>

namespace ulv::orrelan {

namespace {

// A wanted size in whole pixels, at least one.
int pixels(double wanted) { return std::isfinite(wanted) && wanted >= 1 ? static_cast<int>(wanted) : 1; }

}  // namespace

void LiveWindows::picture(const Window& of, double width, double height, std::function<void(std::optional<QImage>)> then) {
    MainThread::assertOn();
    if (of.state.isBoard() && of.boardID) {
        std::set<std::string> announced;
        if (const auto& said = boards_.said())
            for (const auto& b : *said) announced.insert(b.id);
        std::erase_if(boardPictures_, [&](const auto& entry) { return !announced.contains(entry.first); });
        if (of.state.sight() != BoardsNotice::Sight::shown) {
            auto kept = boardPictures_.find(*of.boardID);
            then(kept == boardPictures_.end() ? std::nullopt : std::optional<QImage>(kept->second));
            return;
        }
        pictureBoard(of, pixels(width), pixels(height), std::move(then));
        return;
    }
    pictureWindow(of, pixels(width), pixels(height), std::move(then));
}

void LiveWindows::pictureBoard(const Window& board, int width, int height, std::function<void(std::optional<QImage>)> then) {
    std::vector<std::uint32_t> holds;
    if (const auto& said = boards_.said())
        for (const auto& b : *said)
            if (b.id == *board.boardID) {
                holds = b.holds;
                break;
            }
    const int at = *opening_;
    desk_.run(Desk::Queue::picturing, 0, [&desk = desk_, weak = self_.weak(), board, holds, at, width, height,
                                          then = std::move(then)]() mutable {
        auto taken = desk.captureBoard(board.number, holds, width, height);
        desk.onMain(0, [weak, board, at, width, height, taken = std::move(taken), then = std::move(then)]() mutable {
            auto* source = weak.lock();
            if (taken)
                if (auto* image = std::get_if<QImage>(&*taken)) {
                    if (source) source->boardPictures_.insert_or_assign(*board.boardID, *image);
                    then(std::move(*image));
                    return;
                }
            if (!source) {
                then(std::nullopt);
                return;
            }
            // Not on screen needs no word: the board's window alone is tried, as for any window.
            if (taken && source->failuresSaid_.mayYetSay("board", at))
                source->desk_.logPrivately("a board could not be pictured with what it holds, and is pictured alone: " +
                                           std::get<std::string>(*taken) + " (said once an opening)");
            source->pictureWindow(board, width, height, std::move(then));
        });
    });
}

void LiveWindows::keepLast(std::uint32_t window, const QImage& picture) {
    std::erase(lastPictured_, window);
    lastPictured_.insert(lastPictured_.begin(), window);
    for (std::uint32_t dropped :
         lastPictures_.keep(picture, window, PictureCap::cost(picture.width(), picture.height()), lastPictured_))
        std::erase(lastPictured_, dropped);
}

void LiveWindows::pictureWindow(const Window& of, int width, int height, std::function<void(std::optional<QImage>)> then) {
    if (of.state.kind() == WindowState::Case::inDock || of.state.kind() == WindowState::Case::shaded) {
        const QImage* kept = lastPictures_.picture(of.number);
        then(kept ? std::optional<QImage>(*kept) : std::nullopt);
        return;
    }
    const int at = *opening_;
    desk_.run(Desk::Queue::picturing, 0, [&desk = desk_, weak = self_.weak(), of, at, width, height,
                                          then = std::move(then)]() mutable {
        auto taken = desk.capture(of.number, width, height);
        desk.onMain(0, [weak, of, at, taken = std::move(taken), then = std::move(then)]() mutable {
            auto* source = weak.lock();
            if (auto* problem = std::get_if<std::string>(&taken)) {
                if (source && source->failuresSaid_.mayYetSay("picture", at))
                    source->desk_.logPrivately("a window of " + of.app + " could not be pictured, and keeps its icon: " +
                                               *problem + " (said once an opening)");
                then(std::nullopt);
                return;
            }
            QImage image = std::move(std::get<QImage>(taken));
            if (source) source->keepLast(of.number, image);
            then(std::move(image));
        });
    });
}

}  // namespace ulv::orrelan
