// Refreshing the outline after each request: ordered out with none, else its panel framed around
// the shown window, cut to its ring and put in front.
#include "WindowSharedKit/Outline/WindowOutline.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/Desktop/WindowFacts.h"
#include "WindowSharedKit/Outline/OutlineView.h"
#include "WindowSharedKit/Overlay/Overlay.h"

#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace ulv {

namespace {

QRect pixels(const Rect& r) {
    return QRect(static_cast<int>(std::lround(r.minX())), static_cast<int>(std::lround(r.minY())),
                 static_cast<int>(std::lround(r.width())), static_cast<int>(std::lround(r.height())));
}

}  // namespace

WindowOutline::WindowOutline() : unplaced_(std::make_unique<OutlineView>()) {
    MainThread::assertOn();
    view_ = unplaced_.get();
}

WindowOutline::~WindowOutline() = default;

void WindowOutline::show(const std::string& owner, const Rect& around, const QColor& colour, OutlineReason reason) {
    requests_.ask(owner, reason, Look{around, colour});
    refresh();
}

void WindowOutline::hide(const std::string& owner) {
    if (requests_.isEmpty()) return;
    requests_.withdraw(owner);
    refresh();
}

void WindowOutline::refresh() {
    MainThread::assertOn();
    const auto shown = requests_.shown();
    if (!shown) {
        if (panel_) panel_->hide();
        return;
    }
    if (!panel_) {
        panel_.reset(Overlay::panel(Size{0, 0}, static_cast<int>(WindowLevels::status)));
        auto* layout = new QVBoxLayout(panel_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(unplaced_.release());
    }
    if (view_->colour != shown->colour) {
        view_->colour = shown->colour;
        view_->update();
    }
    const Rect grown(shown->frame.minX() - width, shown->frame.minY() - width, shown->frame.width() + 2 * width,
                     shown->frame.height() + 2 * width);
    const QRect frame = pixels(grown);
    if (panel_->geometry() != frame) {
        panel_->setGeometry(frame);
        panel_->setMask(OutlineView::ring(frame.size()));
    }
    if (!panel_->isVisible()) {
        panel_->show();
        panel_->raise();
    }
}

}  // namespace ulv
