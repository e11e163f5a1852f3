// The desk over this X desktop: the window list's records, the processes behind windows as the X
// server names them, accessibility elements over X11 windows, RandR displays, the suite's notices on
// the session bus, and three serial queues of its own.
#pragma once

#include "OrrelanKit/Desk/Desk.h"
#include "Platform/MainLoop/SerialQueue.h"
#include "Platform/Processes/Processes.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ulv {
class AppCatalogue;
class DisplayChanges;
namespace BusName {
class Watcher;
}
}

namespace ulv::orrelan {

class AppsHeard;

class LiveDesk final : public Desk {
public:
    // Main thread.
    LiveDesk();
    ~LiveDesk() override;

    void run(Queue on, double after, std::function<void()> work) override;
    void onMain(double after, std::function<void()> work) override;
    std::vector<DeskWindow> windows(const std::vector<std::uint32_t>& numbers) override;
    std::vector<DeskWindow> list(bool onScreenOnly) override;
    Listing listing() override;
    std::vector<DeskWindow> wholeList() override;
    std::vector<std::int32_t> pids(std::string_view bundleID) override;
    std::optional<App> app(std::int32_t pid) override;
    std::set<std::int32_t> inTaskbar() override;
    std::optional<std::int32_t> frontmost() override;
    std::int32_t ownPID() const override;
    std::vector<Rect> screens() override;
    std::vector<Rect> displayBounds() override;
    std::optional<std::vector<std::shared_ptr<AppWindow>>> appWindows(std::int32_t pid, float timeout) override;
    std::shared_ptr<AppWindow> window(std::uint32_t number, std::int32_t pid, float timeout) override;
    std::optional<QImage> icon(std::uint32_t window, std::int32_t pid) override;
    bool mayQuit(std::int32_t pid) override;
    bool closeWindow(std::uint32_t number) override;
    void activate(std::int32_t pid) override;
    Subscription keepWindowPixels() override;
    std::variant<QImage, std::string> capture(std::uint32_t window, int width, int height) override;
    std::optional<std::variant<QImage, std::string>> captureBoard(std::uint32_t board, const std::vector<std::uint32_t>& holds,
                                                                  int width, int height) override;

    // What redirected windows may cost the server, in bytes.
    static constexpr std::uint64_t pixelsBound = 256ull << 20;
    bool open(const std::vector<std::filesystem::path>& files, std::int32_t pid) override;
    void waitUntilGone(std::int32_t pid, double seconds, std::function<void(bool)> then) override;
    Subscription hearApps(std::function<void(std::int32_t pid, bool active)> handler) override;
    void hearAppsNow() override;
    void post(const std::string& name, const std::optional<std::string>& text) override;
    Subscription observe(const std::string& name, std::function<void(std::optional<std::string>)> handler) override;
    void log(const std::string& line) override;
    void logPrivately(const std::string& line) override;
    void beep() override;

    struct Later;

private:
    SerialQueue asking_{"com.quembly.orrelan.asking"};
    SerialQueue searching_{"com.quembly.orrelan.searching"};
    SerialQueue titling_{"com.quembly.orrelan.titling"};
    SerialQueue picturing_{"com.quembly.orrelan.picturing"};
    // The main-thread work waiting for its time; let go with the desk.
    std::shared_ptr<Later> later_;

    // Every opening asks which processes hold the shading and boards apps' bus names, what app each
    // listed process is, and where the displays are: each is kept until it changes, as the bus, the
    // process's start time and executable, and RandR tell it. Main thread, but for the apps.
    struct Holder {
        std::unique_ptr<BusName::Watcher> watcher;  // tells when the name changes hands
        bool known = false;
        std::optional<std::int32_t> pid;
    };
    std::map<std::string, Holder, std::less<>> holders_;
    std::vector<std::int32_t> holdersNow(const std::string& bundleID);
    struct KnownApp {
        Processes::Identity identity;
        std::string executable;  // as /proc names it, so that an exec is noticed
        App app;
    };
    std::mutex appsLock_;
    std::map<std::int32_t, KnownApp> apps_;
    std::unique_ptr<DisplayChanges> displayChanges_;
    // What hearApps hears with, for as long as its subscriptions hold it.
    std::vector<std::weak_ptr<AppsHeard>> heard_;
    std::optional<std::vector<Rect>> displayBounds_;

    // Windows of programs outside the suite under their desktop entries' names.
    std::vector<DeskWindow> namedByEntries(std::vector<DeskWindow> windows);
    // A window's program does not change while it lives, so each is identified once for as long as
    // the installed entries stay as they were: every opening lists the windows again.
    std::mutex namesLock_;
    std::shared_ptr<const AppCatalogue> namesFrom_;
    std::map<std::pair<std::uint32_t, std::int32_t>, std::optional<std::string>> entryNames_;
};

}  // namespace ulv::orrelan
