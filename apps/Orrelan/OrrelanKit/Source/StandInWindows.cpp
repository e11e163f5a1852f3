// Made-up windows and what acting on them does to the made-up list.
#include "OrrelanKit/Source/StandInWindows.h"

#include "Platform/MainLoop/MainThread.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace ulv::orrelan {

namespace {

constexpr std::array<std::string_view, 9> appNames{"Mail",     "Safari", "Notes",    "Maps",   "Music",
                                                   "Messages", "Finder", "Terminal", "Preview"};
constexpr std::array<double, 3> widths{760, 560, 880};

}  // namespace

StandInWindows::StandInWindows(int count, Desk& desk) : desk_(desk) {
    for (int i = 0; i < count; ++i) {
        const auto number = static_cast<std::uint32_t>(i + 1);
        const bool inDock = count > 2 && i >= count - 2;
        windows_.emplace_back(number, 0, std::string(appNames[i % 9]), "Window " + std::to_string(number),
                              Size{widths[i % 3], 480}, inDock ? WindowState::inDock() : WindowState::onScreen());
    }
}

std::vector<Window> StandInWindows::listWindows() {
    MainThread::assertOn();
    std::vector<Window> out;
    for (const Window& w : windows_)
        if (w.state.kind() == WindowState::Case::onScreen) out.push_back(w);
    return out;
}

void StandInWindows::lookInDock(std::function<void(std::vector<Window>)> then) {
    MainThread::assertOn();
    std::vector<Window> found;
    for (const Window& w : windows_)
        if (w.state.kind() == WindowState::Case::inDock) found.push_back(w);
    desk_.onMain(0, [then = std::move(then), found = std::move(found)] { then(found); });
}

QImage StandInWindows::card(std::uint32_t number, int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    const double h = image.height();
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsvF(static_cast<float>(((number - 1) % 9) / 9.0), 0.55f, 0.8f, 1.0f));
    // The top-left origin of the image: the bar that stands for a title bar is at the top.
    painter.fillRect(QRectF(0, 0, image.width(), 0.08 * h), QColor::fromRgbF(0.93f, 0.93f, 0.93f, 1.0f));
    QFont font;
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(0.34 * h))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(image.rect()), Qt::AlignCenter, QString::number(number));
    return image;
}

void StandInWindows::picture(const Window& of, double width, double height,
                             std::function<void(std::optional<QImage>)> then) {
    MainThread::assertOn();
    const auto pixels = [](double v) { return std::isfinite(v) && v >= 1 ? static_cast<int>(v) : 1; };
    then(card(of.number, pixels(width), pixels(height)));
}

void StandInWindows::setState(std::uint32_t number, const WindowState& state) {
    for (Window& w : windows_)
        if (w.number == number) w.state = state;
}

void StandInWindows::setMinimized(const Window& window, bool to, Done then) {
    MainThread::assertOn();
    setState(window.number, to ? WindowState::inDock() : WindowState::onScreen());
    say((to ? "minimize " : "restore ") + std::to_string(window.number));
    then(true);
}

void StandInWindows::close(const Window& window, std::function<void(CloseOutcome)> then) {
    MainThread::assertOn();
    // The window given may be one of the list's own, which the removal moves.
    const std::uint32_t number = window.number;
    std::erase_if(windows_, [&](const Window& w) { return w.number == number; });
    say("close " + std::to_string(number));
    then(CloseOutcome::closed);
}

void StandInWindows::quitApp(const Window& of, std::function<void(std::optional<bool>)> then) {
    MainThread::assertOn();
    const std::int32_t pid = of.pid;
    const std::string app = of.app;
    std::erase_if(windows_, [&](const Window& w) { return w.pid == pid && w.app == app; });
    say("quit " + app);
    then(true);
}

void StandInWindows::focus(const Window& window, std::optional<Rect>) {
    MainThread::assertOn();
    setState(window.number, WindowState::onScreen());
    say("focus " + std::to_string(window.number));
}

bool StandInWindows::open(const std::vector<std::filesystem::path>& files, const Window& with) {
    MainThread::assertOn();
    say("open " + std::to_string(files.size()) + (files.size() == 1 ? " file" : " files") + " with " + with.app);
    return true;
}

void StandInWindows::unshade(const Window& window, Done then) {
    MainThread::assertOn();
    setState(window.number, WindowState::onScreen());
    say("unshade " + std::to_string(window.number));
    then(true);
}

void StandInWindows::shade(const Window& window, Done then) {
    MainThread::assertOn();
    setState(window.number, WindowState::shaded());
    say("shade " + std::to_string(window.number));
    then(true);
}

}  // namespace ulv::orrelan
