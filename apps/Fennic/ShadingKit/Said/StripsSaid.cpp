// The strips' text, posted only when it changes, and the geometry kept for other threads.
#include "ShadingKit/Said/StripsSaid.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/TestHook.h"
#include "Platform/MainLoop/MainThread.h"

namespace ulv {

const std::string& StripsSaid::noticeName() {
    static const std::string once = TestHook::isTestBuild() ? ShadingNotice::testName() : ShadingNotice::name();
    return once;
}

void StripsSaid::logUnderShading(const LogMessage& message) { Log::write(message, "Shading"); }

StripsSaid::StripsSaid(Announce announce, Say say) : announce_(std::move(announce)), say_(std::move(say)) {}

void StripsSaid::update(const std::vector<Strip>& strips) {
    MainThread::assertOn();
    std::map<std::int64_t, std::vector<Rect>> controls;
    std::vector<Rect> frames;
    frames.reserve(strips.size());
    for (const Strip& s : strips) {
        controls.try_emplace(s.number, s.controls);  // a number met twice keeps its first strip's
        frames.push_back(s.frame);
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        controls_ = std::move(controls);
        frames_ = std::move(frames);
    }
    say(strips, false);
}

void StripsSaid::say(const std::vector<Strip>& strips, bool again) {
    MainThread::assertOn();
    std::vector<ShadingNotice::Shaded> shaded;
    std::vector<const Strip*> unnumbered;
    for (const Strip& s : strips) {
        if (s.window) shaded.push_back(ShadingNotice::Shaded{*s.window, static_cast<std::uint32_t>(s.number)});
        else unnumbered.push_back(&s);
    }
    std::string text = ShadingNotice::text(shaded, takesRequests());
    if (!again && announced_ == text) return;
    announced_ = text;
    if (!unnumbered.empty()) {
        std::string names;
        for (const Strip* s : unnumbered) names += (names.empty() ? "" : ", ") + s->appName;
        const auto n = static_cast<std::int64_t>(unnumbered.size());
        if (n == 1)
            say_(LogMessage(n, " shaded window (", names,
                            ") could not be said to the other apps: the window's number could not be read"));
        else
            say_(LogMessage(n, " shaded windows (", names,
                            ") could not be said to the other apps: the window's number could not be read"));
    }
    announce_(noticeName(), text);
}

std::optional<std::vector<Rect>> StripsSaid::controls(std::int64_t strip) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = controls_.find(strip);
    if (found == controls_.end()) return std::nullopt;
    return found->second;
}

std::vector<Rect> StripsSaid::frames() const {
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
}

ClickPlace StripsSaid::place() const {
    std::lock_guard<std::mutex> guard(lock_);
    return place_;
}

void StripsSaid::setPlace(ClickPlace place) {
    std::lock_guard<std::mutex> guard(lock_);
    place_ = place;
}

}  // namespace ulv
