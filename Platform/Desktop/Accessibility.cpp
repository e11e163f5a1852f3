// Answering attribute questions and actions on X11 elements; every question shares one deadline,
// the element's messaging time-out.
#include "Platform/Desktop/Accessibility.h"

#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/PropertyValues.h"
#include "Platform/Desktop/WindowReader.h"
#include "Platform/Desktop/WindowRequests.h"
#include "Platform/X11/Property.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace ulv::AX {

using X11::Connection;
using X11::Deadline;
using Kind = AXUIElement::Kind;

namespace {

struct Answer {
    AXError error = AXError::success;
    std::optional<AXObject> value;
};

Answer fail(AXError e) { return Answer{e, std::nullopt}; }
Answer give(AXObject v) { return Answer{AXError::success, std::move(v)}; }

bool processExists(std::int32_t pid) {
    std::error_code ec;
    return pid > 0 && std::filesystem::exists("/proc/" + std::to_string(pid), ec);
}

// The identifiers of the parts a suite window publishes; none for any other window.
std::vector<std::string> partsOf(Connection& x, std::uint32_t window, Deadline deadline) {
    auto reply = x.reply<xcb_get_property_reply_t>(
        xcb_get_property(x.raw(), 0, window, x.atom(X11::Atom::_SUITE_PARTS), x.atom(X11::Atom::UTF8_STRING), 0, 1024),
        deadline);
    auto text = X11::bytes(reply.get());
    if (!text) return {};
    return PropertyValues::partNames(*text);
}

// Asks the window's own program to press its part: the program knows the part by its identifier.
bool pressPart(const AXUIElement& part, Deadline deadline) {
    auto x = Connection::shared();
    if (!x) return false;
    auto named = x->intern(part.partName(), deadline);
    if (!named) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = part.windowNumber();
    message.type = x->atom(X11::Atom::_SUITE_PRESS_PART);
    message.data.data32[0] = *named;
    auto sent = x->check(xcb_send_event_checked(x->raw(), 0, part.windowNumber(), XCB_EVENT_MASK_NO_EVENT,
                                                reinterpret_cast<const char*>(&message)),
                         deadline);
    return sent && *sent == 0;
}

// The facts one question needs, each read at most once and only when asked for.
class Asker {
public:
    Asker(const AXUIElement& element, std::shared_ptr<Connection> x)
        : e_(element), x_(std::move(x)),
          deadline_(Deadline::after(element.messagingTimeout() > 0 ? element.messagingTimeout() : X11::defaultTimeout())) {}

    Deadline deadline() const { return deadline_; }

    // A missed deadline is the other side not answering; otherwise the window is gone.
    AXError lost() const { return deadline_.passed() ? AXError::cannotComplete : AXError::invalidUIElement; }

    const std::optional<WindowFacts>& facts() {
        if (!factsRead_) {
            auto f = WindowReader::facts(*x_, {e_.windowNumber()}, deadline_);
            facts_ = f.empty() ? std::nullopt : f.front();
            factsRead_ = true;
        }
        return facts_;
    }

    // The application's client windows, front to back; none when the list could not be read.
    const std::optional<std::vector<std::uint32_t>>& windows() {
        if (!windowsRead_) {
            windowsRead_ = true;
            auto clients = WindowReader::clientsFrontToBack(*x_, deadline_);
            if (clients) {
                auto owners = WindowReader::pids(*x_, *clients, deadline_);
                std::vector<std::uint32_t> mine;
                for (std::size_t i = 0; i < clients->size(); ++i)
                    if (owners[i] == e_.pid()) mine.push_back((*clients)[i]);
                windows_ = std::move(mine);
            }
        }
        return windows_;
    }

    std::optional<xcb_window_t> active() {
        if (!activeRead_) {
            active_ = WindowReader::activeWindow(*x_, deadline_);
            activeRead_ = true;
        }
        return active_;
    }

    // The application's main window: the active one when it is the application's, else its
    // frontmost window that is not minimized.
    std::optional<std::uint32_t> mainWindow() {
        const auto& mine = windows();
        if (!mine || mine->empty()) return std::nullopt;
        if (auto a = active(); a && std::find(mine->begin(), mine->end(), *a) != mine->end()) return *a;
        auto all = WindowReader::facts(*x_, *mine, deadline_);
        for (const auto& f : all)
            if (f && !f->states.hidden) return f->number;
        return std::nullopt;
    }

    // The frontmost of the application's shown windows whose frame holds the point.
    Answer elementAt(ScreenPoint point) {
        const auto& mine = windows();
        if (!mine) return fail(AXError::cannotComplete);
        if (mine->empty() && !processExists(e_.pid())) return fail(AXError::invalidUIElement);
        for (const auto& f : WindowReader::facts(*x_, *mine, deadline_)) {
            if (!f || !f->viewable || f->states.hidden) continue;
            const ScreenRect frame = WindowRules::frame(f->client, f->extents);
            if (point.x < frame.x || point.y < frame.y || point.x >= frame.x + frame.width ||
                point.y >= frame.y + frame.height)
                continue;
            AXUIElement window = windowElement(f->number);
            if (isOnFrameButtons(point, frame, f->extents.top)) return give(window.button(Kind::closeButton));
            return give(window);
        }
        return fail(deadline_.passed() ? AXError::cannotComplete : AXError::noValue);
    }

    AXUIElement windowElement(std::uint32_t number) const {
        AXUIElement w = AXUIElement::window(e_.pid(), number);
        return w;
    }

    Answer ask(std::string_view name) {
        switch (e_.kind()) {
        case Kind::systemWide: return askSystem(name);
        case Kind::application: return askApplication(name);
        case Kind::window: return askWindow(name);
        case Kind::closeButton:
        case Kind::minimizeButton: return askButton(name);
        case Kind::part: return askPart(name);
        }
        return fail(AXError::failure);
    }

private:
    Answer askSystem(std::string_view name) {
        if (name == AXAttribute::role) return give(AXRole::systemWide);
        if (name == AXAttribute::focusedUIElement) {
            // X11 knows the focus down to the window only.
            auto a = active();
            if (!a) return fail(deadline_.passed() ? AXError::cannotComplete : AXError::noValue);
            auto owner = WindowReader::pids(*x_, {*a}, deadline_);
            if (owner.empty() || !owner.front()) return fail(AXError::noValue);
            return give(AXUIElement::window(*owner.front(), *a));
        }
        if (name == AXAttribute::focusedApplication) {
            auto a = active();
            if (!a) return fail(deadline_.passed() ? AXError::cannotComplete : AXError::noValue);
            auto owner = WindowReader::pids(*x_, {*a}, deadline_);
            if (owner.empty() || !owner.front()) return fail(AXError::noValue);
            return give(AXUIElement::application(*owner.front()));
        }
        return fail(AXError::attributeUnsupported);
    }

    Answer askApplication(std::string_view name) {
        if (name == AXAttribute::role) return give(AXRole::application);
        if (name == AXAttribute::enhancedUserInterface) return give(false);  // no such switch on X11: always off
        if (name == AXAttribute::windows || name == AXAttribute::children) {
            const auto& mine = windows();
            if (!mine) return fail(AXError::cannotComplete);
            if (mine->empty() && !processExists(e_.pid())) return fail(AXError::invalidUIElement);
            AXObject::List list;
            for (std::uint32_t w : *mine) list.emplace_back(windowElement(w));
            return give(std::move(list));
        }
        if (name == AXAttribute::title) {
            if (!processExists(e_.pid())) return fail(AXError::invalidUIElement);
            return give(WindowReader::commandOf(e_.pid()));
        }
        if (name == AXAttribute::focusedWindow || name == AXAttribute::mainWindow) {
            if (auto w = mainWindow()) return give(windowElement(*w));
            return fail(deadline_.passed() ? AXError::cannotComplete : AXError::noValue);
        }
        if (name == AXAttribute::frontmost) {
            const auto& mine = windows();
            if (!mine) return fail(AXError::cannotComplete);
            auto a = active();
            return give(a && std::find(mine->begin(), mine->end(), *a) != mine->end());
        }
        return fail(AXError::attributeUnsupported);
    }

    Answer askWindow(std::string_view name) {
        if (name == AXAttribute::role) return give(AXRole::window);
        if (name == AXAttribute::parent) return give(AXUIElement::application(e_.pid()));
        if (name == AXAttribute::closeButton) return give(e_.button(Kind::closeButton));
        if (name == AXAttribute::minimizeButton) return give(e_.button(Kind::minimizeButton));
        if (name == AXAttribute::children) {
            AXObject::List children{e_.button(Kind::closeButton), e_.button(Kind::minimizeButton)};
            for (std::string& part : partsOf(*x_, e_.windowNumber(), deadline_)) children.emplace_back(e_.part(std::move(part)));
            return give(std::move(children));
        }

        const auto& f = facts();
        if (!f) return fail(lost());
        if (name == AXAttribute::title) return give(f->name.value_or(""));
        if (name == AXAttribute::identifier) {
            if (!f->role) return fail(AXError::noValue);
            return give(*f->role);
        }
        if (name == AXAttribute::subrole) {
            const auto first = f->types.empty() ? WindowType::normal : f->types.front();
            if (first == WindowType::dialog) return give(AXSubrole::dialog);
            if (first == WindowType::utility || first == WindowType::toolbar) return give(AXSubrole::floatingWindow);
            return give(AXSubrole::standardWindow);
        }
        const ScreenRect frame = WindowRules::frame(f->client, f->extents);
        if (name == AXAttribute::position) return give(AXValue::point(ScreenPoint{frame.x, frame.y}));
        if (name == AXAttribute::size) return give(AXValue::size(ScreenSize{frame.width, frame.height}));
        if (name == AXAttribute::minimized) return give(f->states.hidden);
        if (name == AXAttribute::fullScreen) return give(f->states.fullScreen);
        if (name == AXAttribute::focused) {
            auto a = active();
            return give(a && *a == e_.windowNumber());
        }
        if (name == AXAttribute::main) {
            auto m = mainWindow();
            return give(m && *m == e_.windowNumber());
        }
        return fail(AXError::attributeUnsupported);
    }

    Answer askButton(std::string_view name) {
        const AXUIElement window = AXUIElement::window(e_.pid(), e_.windowNumber());
        if (name == AXAttribute::role) return give(AXRole::button);
        if (name == AXAttribute::subrole)
            return give(e_.kind() == Kind::closeButton ? AXSubrole::closeButton : AXSubrole::minimizeButton);
        if (name == AXAttribute::parent || name == AXAttribute::window) return give(window);
        return fail(AXError::attributeUnsupported);
    }

    Answer askPart(std::string_view name) {
        if (name == "AXRole") return give("AXButton");
        if (name == "AXIdentifier") return give(e_.partName());
        if (name == "AXChildren") return give(AXObject::List{});
        if (name == "AXParent" || name == "AXWindow") return give(AXUIElement::window(e_.pid(), e_.windowNumber()));
        return fail(AXError::attributeUnsupported);
    }

    AXUIElement e_;
    std::shared_ptr<Connection> x_;
    Deadline deadline_;
    bool factsRead_ = false;
    std::optional<WindowFacts> facts_;
    bool windowsRead_ = false;
    std::optional<std::vector<std::uint32_t>> windows_;
    bool activeRead_ = false;
    std::optional<xcb_window_t> active_;
};

bool isSettableName(Kind kind, std::string_view name) {
    if (kind != Kind::window) return false;
    return name == AXAttribute::position || name == AXAttribute::size || name == AXAttribute::minimized ||
           name == AXAttribute::fullScreen || name == AXAttribute::main;
}

Deadline deadlineOf(const AXUIElement& e) {
    return Deadline::after(e.messagingTimeout() > 0 ? e.messagingTimeout() : X11::defaultTimeout());
}

}  // namespace

AXUIElement createApplication(std::int32_t pid) { return AXUIElement::application(pid); }
AXUIElement createSystemWide() { return AXUIElement::systemWide(); }

AXError copyAttributeValue(const AXUIElement& element, std::string_view attribute, std::optional<AXObject>& value) {
    value.reset();
    auto x = Connection::shared();
    if (!x) return AXError::cannotComplete;
    Answer a = Asker(element, x).ask(attribute);
    if (a.error == AXError::success) value = std::move(a.value);
    return a.error;
}

AXError copyMultipleAttributeValues(const AXUIElement& element, const std::vector<std::string>& attributes,
                                    std::optional<AXObject>& values) {
    values.reset();
    auto x = Connection::shared();
    if (!x) return AXError::cannotComplete;
    Asker asker(element, x);
    AXObject::List list;
    list.reserve(attributes.size());
    for (const std::string& name : attributes) {
        Answer a = asker.ask(name);
        if (a.error == AXError::success && a.value) list.push_back(std::move(*a.value));
        else list.emplace_back(AXValue::error(a.error == AXError::success ? AXError::noValue : a.error));
    }
    values = AXObject(std::move(list));
    return AXError::success;
}

AXError copyElementAtPosition(const AXUIElement& application, float x, float y, std::optional<AXUIElement>& element) {
    element.reset();
    if (application.kind() != Kind::application) return AXError::illegalArgument;
    auto connection = Connection::shared();
    if (!connection) return AXError::cannotComplete;
    Answer a = Asker(application, connection).elementAt(ScreenPoint{x, y});
    if (a.error != AXError::success) return a.error;
    if (const AXUIElement* found = a.value ? a.value->asElement() : nullptr) element = *found;
    return element ? AXError::success : AXError::noValue;
}

bool isOnFrameButtons(ScreenPoint point, const ScreenRect& frame, double titleBarHeight) {
    if (titleBarHeight <= 0) return false;
    const double below = point.y - frame.y;
    const double fromRight = frame.x + frame.width - point.x;
    return below >= 0 && below < titleBarHeight && fromRight > 0 && fromRight <= frameButtonsWidth * titleBarHeight;
}

AXError isAttributeSettable(const AXUIElement& element, std::string_view attribute, bool& settable) {
    settable = isSettableName(element.kind(), attribute);
    return AXError::success;
}

AXError setAttributeValue(const AXUIElement& element, std::string_view attribute, const AXObject& value) {
    if (element.kind() == Kind::application && attribute == AXAttribute::enhancedUserInterface)
        return AXError::attributeUnsupported;  // nothing to switch on X11
    if (!isSettableName(element.kind(), attribute)) return AXError::attributeUnsupported;
    const xcb_window_t w = element.windowNumber();
    const Deadline d = deadlineOf(element);
    bool done = false;
    if (attribute == AXAttribute::position || attribute == AXAttribute::size) {
        const AXValue* v = value.asValue();
        if (v == nullptr) return AXError::illegalArgument;
        if (attribute == AXAttribute::position) {
            auto p = v->asPoint();
            if (!p) return AXError::illegalArgument;
            done = WindowRequests::moveResize(w, *p, std::nullopt, d);
        } else {
            auto s = v->asSize();
            if (!s) return AXError::illegalArgument;
            done = WindowRequests::moveResize(w, std::nullopt, *s, d);
        }
    } else {
        const bool* b = value.asBoolean();
        if (b == nullptr) return AXError::illegalArgument;
        if (attribute == AXAttribute::minimized) done = WindowRequests::setMinimized(w, *b, d);
        else if (attribute == AXAttribute::fullScreen) done = WindowRequests::setFullScreen(w, *b, d);
        else if (attribute == AXAttribute::main) done = !*b || WindowRequests::raise(w, d);
    }
    if (done) return AXError::success;
    return d.passed() ? AXError::cannotComplete : AXError::invalidUIElement;
}

AXError performAction(const AXUIElement& element, std::string_view action) {
    const xcb_window_t w = element.windowNumber();
    const Deadline d = deadlineOf(element);
    bool done = false;
    if (element.kind() == Kind::window && action == AXAction::raise) done = WindowRequests::raise(w, d);
    else if (element.kind() == Kind::closeButton && action == AXAction::press) done = WindowRequests::close(w);
    else if (element.kind() == Kind::minimizeButton && action == AXAction::press)
        done = WindowRequests::setMinimized(w, true, d);
    else if (element.kind() == Kind::part && action == AXAction::press) done = pressPart(element, d);
    else return AXError::actionUnsupported;
    if (done) return AXError::success;
    return d.passed() ? AXError::cannotComplete : AXError::invalidUIElement;
}

AXError getPid(const AXUIElement& element, std::int32_t& pid) {
    if (element.kind() == Kind::systemWide) return AXError::illegalArgument;
    pid = element.pid();
    return AXError::success;
}

AXError getWindow(const AXUIElement& element, std::uint32_t& number) {
    if (element.kind() != Kind::window) return AXError::illegalArgument;
    number = element.windowNumber();
    return AXError::success;
}

AXError setMessagingTimeout(AXUIElement& element, float seconds) {
    if (seconds < 0) return AXError::illegalArgument;
    if (element.kind() == Kind::systemWide) X11::setDefaultTimeout(seconds);
    else element.setMessagingTimeout(seconds);
    return AXError::success;
}

}  // namespace ulv::AX
