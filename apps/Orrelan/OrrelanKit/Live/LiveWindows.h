// The window source of every ordinary build: this desktop's windows from the window list, other
// apps' windows through accessibility on the desk's queues, previews from the X server, and the
// shading and boards apps through their notices.
#pragma once

#include "OrrelanCore/Pictures/PictureStore.h"
#include "OrrelanCore/Pictures/SaidOnceAnOpening.h"
#include "OrrelanCore/Session/FocusHistory.h"
#include "OrrelanKit/Desk/Desk.h"
#include "OrrelanKit/Source/WindowSource.h"
#include "OrrelanKit/Watches/BoardWatches.h"
#include "OrrelanKit/Watches/ShadingWatch.h"
#include "Platform/Runtime/WeakSelf.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ulv::orrelan {

class LiveWindows final : public WindowSource {
public:
    // Main thread. The watches hear nothing until start(). `fennic`: the shading app's bundle
    // identifier when it runs under another than its flavor's (a test's copy).
    explicit LiveWindows(Desk& desk, std::optional<std::string> fennic = std::nullopt);
    ~LiveWindows() override { self_.drop(); }
    LiveWindows(const LiveWindows&) = delete;
    LiveWindows& operator=(const LiveWindows&) = delete;

    void start() override;
    bool isStandIn() const override { return false; }
    // Accessibility and pictures are always granted on X11.
    bool canAct() const override { return true; }
    bool canPicture() const override { return true; }
    bool canShade() const override;
    std::vector<Window> listWindows() override;
    std::optional<std::uint32_t> inUse() const override { return inUse_; }
    std::vector<Window> inFocusOrder(std::vector<Window> windows) const override;
    void lookInDock(std::function<void(std::vector<Window>)> then) override;
    void titles(const std::vector<Window>& of, std::function<void(std::map<std::uint32_t, std::string>)> then) override;
    std::optional<QImage> icon(const Window& of) override;
    void picture(const Window& of, double width, double height, std::function<void(std::optional<QImage>)> then) override;
    void setMinimized(const Window& window, bool to, Done then) override;
    void close(const Window& window, std::function<void(CloseOutcome)> then) override;
    void quitApp(const Window& of, std::function<void(std::optional<bool>)> then) override;
    void focus(const Window& window, std::optional<Rect> onto) override;
    bool open(const std::vector<std::filesystem::path>& files, const Window& with) override;
    void unshade(const Window& window, Done then) override;
    void shade(const Window& window, Done then) override;
    std::map<std::uint32_t, WindowState> boardStates() const override;
    void setOnBoardsChanged(std::function<void()> handler) override { boards_.setOnHeard(std::move(handler)); }
    void wheelClosed() override { keepingPixels_.cancel(); }

    // An app became active or stopped being: its front window leads the focus history.
    void appActivated(std::int32_t pid);

    // The owner rule of each process.
    std::map<std::int32_t, WindowSourceRules::Owner> owners(const std::set<std::int32_t>& of);
    // The first ordinary window of the process in a front-to-back list.
    static std::optional<std::uint32_t> frontWindow(std::int32_t of, const std::vector<DeskWindow>& in);
    static std::map<std::int32_t, std::vector<Window>> windowsByApp(const std::vector<Window>& windows);
    // The boards app's boards as cards; `sizes` are the window list's sizes by number.
    std::vector<Window> boardWindows(const std::map<std::uint32_t, Size>& sizes);
    // Whether a window that was rolled down is back: its strip gone, or itself on the list in sight.
    bool isUnshaded(std::uint32_t window, std::uint32_t strip);

    const ShadingWatch& shading() const { return shading_; }
    const BoardHidingWatch& hiding() const { return hiding_; }
    const BoardsWatch& boards() const { return boards_; }
    const std::map<std::uint32_t, Window>& knownInDock() const { return knownInDock_; }
    const FocusHistory& history() const { return history_; }
    int opening() const { return *opening_; }

private:
    // A shown board with the windows it holds, else (said once an opening when it failed) its window alone.
    void pictureBoard(const Window& board, int width, int height, std::function<void(std::optional<QImage>)> then);
    void pictureWindow(const Window& of, int width, int height, std::function<void(std::optional<QImage>)> then);
    struct Look;
    void runLook(std::shared_ptr<Look> look);
    void lookEnded();
    // A look that does not run answers all the same, on a later turn of the main loop.
    void foundNothing(std::shared_ptr<Look> look);
    // The acts of another app's parts, on the asking queue.
    void rollDownByStrip(const Window& window, Done then);
    void rollDownBoard(const Window& window, Done then);
    void showBoard(const Window& window, Done then);
    void bringForward(const Window& window, std::optional<Rect> onto);
    struct Focusing;
    void afterWaiting(std::shared_ptr<Focusing> focusing, bool done, bool byBoard);
    bool isCurrent(const Focusing& focusing);
    void focusFailed(const std::string& text);
    struct Closing;
    static void closeLook(Desk& desk, std::shared_ptr<Closing> closing);

    Desk& desk_;
    ShadingWatch shading_;
    BoardHidingWatch hiding_;
    BoardsWatch boards_;
    std::set<std::uint32_t> shadedListed_;
    std::map<std::int32_t, std::optional<QImage>> icons_;
    // Counted on the main thread; read by the asking queue's jobs too, which may outlive this.
    const std::shared_ptr<std::atomic<int>> opening_ = std::make_shared<std::atomic<int>>(0);
    FocusHistory history_;
    std::optional<std::uint32_t> inUse_;
    std::map<std::uint32_t, Window> knownInDock_;
    Subscription appsHeard_;
    // The apps heard becoming active, counted, and the last of them.
    std::uint64_t activationsHeard_ = 0;
    std::optional<std::int32_t> lastActivated_;
    // Whether an app other than this one has been heard becoming active since that count.
    bool wentOnSince(std::uint64_t heard, std::int32_t pid) const {
        return activationsHeard_ != heard && lastActivated_ != pid;
    }
    std::map<std::string, QImage> boardPictures_;
    SaidOnceAnOpening failuresSaid_;
    // The last picture of each window in this run: what a minimized one shows, having no pixels.
    // Under the wheel's picture cap, the longest untaken dropped first.
    PictureStore<QImage> lastPictures_;
    std::vector<std::uint32_t> lastPictured_;  // the windows of those pictures, the latest taken first
    void keepLast(std::uint32_t window, const QImage& picture);
    // Covered windows keep their own pixels from an opening until the wheel closes.
    Subscription keepingPixels_;
    // One look in the Dock at a time; one more asked meanwhile waits, unless a newer opening began.
    // Every look asked answers once, with nothing found when it did not run.
    bool looking_ = false;
    std::shared_ptr<Look> lookAsked_;
    WeakSelf<LiveWindows> self_{this};
};

}  // namespace ulv::orrelan
