// A window source of the module's tests that hands every requirement to a source it holds, so that a
// test's own source changes only what the test looks at (pictures held back, or counted).
#pragma once

#include "OrrelanKit/Source/WindowSource.h"

#include <utility>

namespace ulv::orrelan {

template <class Inner>
class ForwardingSource : public WindowSource {
public:
    template <class... Arguments>
    explicit ForwardingSource(Arguments&&... arguments) : inner(std::forward<Arguments>(arguments)...) {}

    Inner inner;

    void start() override { inner.start(); }
    bool isStandIn() const override { return inner.isStandIn(); }
    bool canAct() const override { return inner.canAct(); }
    bool canPicture() const override { return inner.canPicture(); }
    bool canShade() const override { return inner.canShade(); }
    std::vector<Window> listWindows() override { return inner.listWindows(); }
    std::optional<std::uint32_t> inUse() const override { return inner.inUse(); }
    std::vector<Window> inFocusOrder(std::vector<Window> w) const override { return inner.inFocusOrder(std::move(w)); }
    void lookInDock(std::function<void(std::vector<Window>)> then) override { inner.lookInDock(std::move(then)); }
    void titles(const std::vector<Window>& of, std::function<void(std::map<std::uint32_t, std::string>)> then) override {
        inner.titles(of, std::move(then));
    }
    std::optional<QImage> icon(const Window& of) override { return inner.icon(of); }
    void picture(const Window& of, double width, double height, std::function<void(std::optional<QImage>)> then) override {
        inner.picture(of, width, height, std::move(then));
    }
    void setMinimized(const Window& w, bool to, Done then) override { inner.setMinimized(w, to, std::move(then)); }
    void close(const Window& w, std::function<void(CloseOutcome)> then) override { inner.close(w, std::move(then)); }
    void quitApp(const Window& of, std::function<void(std::optional<bool>)> then) override { inner.quitApp(of, std::move(then)); }
    void focus(const Window& w, std::optional<Rect> onto) override { inner.focus(w, onto); }
    bool open(const std::vector<std::filesystem::path>& files, const Window& with) override { return inner.open(files, with); }
    void unshade(const Window& w, Done then) override { inner.unshade(w, std::move(then)); }
    void shade(const Window& w, Done then) override { inner.shade(w, std::move(then)); }
    std::map<std::uint32_t, WindowState> boardStates() const override { return inner.boardStates(); }
    void setOnBoardsChanged(std::function<void()> handler) override { inner.setOnBoardsChanged(std::move(handler)); }
    void wheelClosed() override { inner.wheelClosed(); }
};

}  // namespace ulv::orrelan
