// The wheel's previews: asked nearest the front card first, one capture after another through the
// source, under the picture cap; kept pictures are shown on their cards, and far ones dropped for
// room go back to their app icons.
#include "OrrelanKit/Wheel/Wheel.h"

#include "OrrelanCore/Pictures/PictureSize.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <map>

namespace ulv::orrelan {

// One run of captures, made under one generation.
struct Wheel::PictureRequest {
    QPointer<Wheel> wheel;
    std::uint64_t generation = 0;
    std::vector<Window> windows;
    std::map<std::uint32_t, Size> cardSizes;
    double scale = 2;
    std::optional<std::uint32_t> again;
    std::size_t next = 0;
};

namespace {

std::vector<std::uint32_t> numbers(const std::vector<Window>& windows) {
    std::vector<std::uint32_t> out;
    out.reserve(windows.size());
    for (const Window& w : windows) out.push_back(w.number);
    return out;
}

std::int64_t costOf(const QImage& image) { return PictureCap::cost(image.width(), image.height()); }

constexpr int firstFrameWait = 250;  // ms

}  // namespace

void Wheel::askPictures(std::optional<std::uint32_t> again) {
    if (!session_ || !panel_ || !source_.canPicture()) return;
    const std::vector<Window> near = session_->nearestFirst();
    const std::vector<std::uint32_t> wanted = pictures_.wanted(numbers(near), again);
    auto request = std::make_shared<PictureRequest>();
    request->wheel = this;
    request->generation = generation_;
    request->again = again;
    const QScreen* screen = panel_->screen();
    request->scale = screen ? screen->devicePixelRatio() : 2;
    for (const Window& w : near) {
        if (std::find(wanted.begin(), wanted.end(), w.number) == wanted.end()) continue;
        if (bundleIdentifier) {
            auto known = identities_.find(w.number);
            if (known == identities_.end()) known = identities_.emplace(w.number, bundleIdentifier(w)).first;
            if (known->second && settings_.isIconsOnly(*known->second)) continue;
        }
        request->windows.push_back(w);
    }
    if (request->windows.empty()) return;
    const std::vector<std::uint32_t> taking = numbers(request->windows);
    pictures_.began(taking);
    for (std::size_t i = 0; i < session_->shown().size() && i < stage_.cards.size(); ++i)
        request->cardSizes[session_->shown()[i].number] = stage_.cards[i]->size;
    // The first frame shows the icons: captures asked before it is on the screen wait for it, so
    // that neither they nor the pictures they bring stand between the shortcut and that frame. A
    // panel the server never shows lets them go a moment later all the same.
    if (putsItsPanelOnTheScreen && view_ && view_->paints() == 0) {
        if (waitingPictures_.empty())
            QTimer::singleShot(firstFrameWait, this, [this, g = generation_] {
                if (generation_ == g) startWaitingPictures();
            });
        waitingPictures_.push_back(std::move(request));
        return;
    }
    // The captures run as a task of their own, after the work that asked for them, and each
    // capture's answer goes on from a later turn of the main loop.
    QTimer::singleShot(0, this, [this, request = std::move(request)] { stepPictures(request); });
}

void Wheel::startWaitingPictures() {
    std::vector<std::shared_ptr<PictureRequest>> waiting;
    waiting.swap(waitingPictures_);
    for (std::shared_ptr<PictureRequest>& request : waiting)
        QTimer::singleShot(0, this, [this, request = std::move(request)] { stepPictures(request); });
}

void Wheel::stepPictures(std::shared_ptr<PictureRequest> request) {
    while (request->next < request->windows.size()) {
        if (!request->wheel || generation_ != request->generation || !session_) return;
        const Window window = request->windows[request->next];
        auto size = request->cardSizes.find(window.number);
        if (size == request->cardSizes.end()) {
            // The rest of this request is not taken: unmarked, so that a later request may take them
            // in this same showing instead of leaving their cards on icons until the wheel closes.
            for (std::size_t i = request->next; i < request->windows.size(); ++i)
                pictures_.ended(request->windows[i].number);
            return;
        }
        ++request->next;
        const Size asked = PictureSize::asked(size->second, window.size, request->scale);
        const int width = int(asked.width);
        const int height = int(asked.height);
        if (!request->again &&
            !pictures_.isWorthTaking(window.number, PictureCap::cost(width, height), numbers(session_->nearestFirst()))) {
            pictures_.ended(window.number);
            continue;
        }
        source_.picture(window, width, height, [request, number = window.number](std::optional<QImage> image) {
            Wheel* wheel = request->wheel;
            if (!wheel || wheel->generation_ != request->generation || !wheel->session_) return;
            wheel->pictures_.ended(number);
            if (image) wheel->keep(*image, number);
            QTimer::singleShot(0, wheel, [wheel, request] { wheel->stepPictures(request); });
        });
        return;
    }
}

void Wheel::keep(const QImage& image, std::uint32_t of) {
    if (!session_) return;
    const std::vector<std::uint32_t> dropped =
        pictures_.keep(image, of, costOf(image), numbers(session_->nearestFirst()));
    const std::vector<Window>& shown = session_->shown();
    for (std::uint32_t number : dropped)
        for (std::size_t i = 0; i < shown.size() && i < stage_.cards.size(); ++i)
            if (shown[i].number == number) stage_.cards[i]->clearPicture(source_.icon(shown[i]));
    for (std::size_t i = 0; i < shown.size() && i < stage_.cards.size(); ++i)
        if (shown[i].number == of) stage_.cards[i]->setPicture(image);
}

}  // namespace ulv::orrelan
