// The life of one rolled-up window as a table of events, and the refusals of shade requests.
#include "ShadingCore/Life/ShadeLife.h"
#include "ShadingCore/Life/ShadeRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ulv {
namespace {

using Life = ShadeLife<std::string>;
using Phase = Life::Phase;

// One event given to a life: "ask <name>", "hid", "hidFailed" or "ended".
struct Event {
    std::string what;
    std::string answer;  // what the event answers, "" for ended
};

std::string give(Life& life, const std::string& what) {
    if (what.rfind("ask ", 0) == 0) {
        switch (life.askedToUnshade(what.substr(4))) {
        case Life::Asking::begins: return "begins";
        case Life::Asking::waits: return "waits";
        case Life::Asking::ignored: return "ignored";
        }
    }
    if (what == "hid" || what == "hidFailed") {
        const Life::Hidden hidden = life.hid(what == "hid");
        switch (hidden.kind) {
        case Life::Hidden::Kind::unshade: return "unshade with " + *hidden.ask;
        case Life::Hidden::Kind::notShaded: return "notShaded";
        case Life::Hidden::Kind::shaded: return "shaded";
        }
    }
    if (what == "ended") {
        life.unshadeEnded();
        return "";
    }
    ADD_FAILURE() << "no such event: " << what;
    return "?";
}

struct LifeCase {
    const char* name;
    std::vector<Event> events;
    Phase phase;
    std::optional<std::string> waiting;
};

TEST(ShadeLife, FollowsItsTable) {
    const LifeCase cases[] = {
        {"a new life hides with nothing waiting", {}, Phase::hiding, std::nullopt},
        {"an ask while hiding waits", {{"ask a", "waits"}}, Phase::hiding, "a"},
        {"a second ask while hiding replaces the first",
         {{"ask a", "waits"}, {"ask b", "waits"}, {"hid", "unshade with b"}}, Phase::shaded, std::nullopt},
        {"hiding that went with nothing waiting", {{"hid", "shaded"}}, Phase::shaded, std::nullopt},
        {"hiding that failed drops the waiting ask", {{"ask a", "waits"}, {"hidFailed", "notShaded"}}, Phase::shaded,
         std::nullopt},
        {"hiding that failed with nothing waiting", {{"hidFailed", "notShaded"}}, Phase::shaded, std::nullopt},
        {"after a handed-out ask the next ask begins at once",
         {{"ask a", "waits"}, {"hid", "unshade with a"}, {"ask b", "begins"}}, Phase::unshading, std::nullopt},
        {"an ask at rest begins, a second is ignored",
         {{"hid", "shaded"}, {"ask a", "begins"}, {"ask b", "ignored"}}, Phase::unshading, std::nullopt},
        {"after the roll-down ended an ask begins anew",
         {{"hid", "shaded"}, {"ask a", "begins"}, {"ended", ""}, {"ask b", "begins"}}, Phase::unshading,
         std::nullopt},
        {"hid again at rest answers shaded and changes nothing", {{"hid", "shaded"}, {"hidFailed", "shaded"}},
         Phase::shaded, std::nullopt},
        {"hid while unshading changes nothing", {{"hid", "shaded"}, {"ask a", "begins"}, {"hid", "shaded"}},
         Phase::unshading, std::nullopt},
        {"the roll-down ending at rest changes nothing", {{"hid", "shaded"}, {"ended", ""}}, Phase::shaded,
         std::nullopt},
        {"the roll-down ending while hiding changes nothing", {{"ask a", "waits"}, {"ended", ""}}, Phase::hiding, "a"},
    };
    for (const auto& c : cases) {
        Life life;
        for (const Event& event : c.events) EXPECT_EQ(give(life, event.what), event.answer) << c.name << ": " << event.what;
        EXPECT_EQ(life.phase(), c.phase) << c.name;
        EXPECT_EQ(life.waiting(), c.waiting) << c.name;
        EXPECT_EQ(life.isHiding(), c.phase == Phase::hiding) << c.name;
        EXPECT_EQ(life.isAtRest(), c.phase == Phase::shaded) << c.name;
        EXPECT_EQ(life.isUnshading(), c.phase == Phase::unshading) << c.name;
    }
}

TEST(ShadeRequest, RefusesInItsOrderOfPrecedence) {
    using F = ShadeRequest::Facts;
    struct Case { const char* name; F facts; std::optional<std::string_view> refusal; };
    const auto with = [](auto change) { F f; change(f); return f; };
    const Case cases[] = {
        {"every default", F{}, std::nullopt},
        {"shading off, whatever else", F{false, std::nullopt, std::nullopt, true, true, false}, "Shading is off"},
        {"not listed, though also a strip", with([](F& f) { f.onScreen.reset(); f.layer.reset(); f.strip = true; }),
         "there is no such window"},
        {"no layer read", with([](F& f) { f.layer.reset(); }), "there is no such window"},
        {"no sight read", with([](F& f) { f.onScreen.reset(); }), "there is no such window"},
        {"a strip that is also rolled up", with([](F& f) { f.strip = true; f.shaded = true; }), "it is shaded already"},
        {"a strip", with([](F& f) { f.strip = true; }), "it is a shaded bar"},
        {"listed off screen", with([](F& f) { f.onScreen = false; }), "it is not an open window on this desktop"},
        {"on screen on layer 3", with([](F& f) { f.layer = 3; }), "it is not an open window on this desktop"},
        {"off screen and out of scope", with([](F& f) { f.onScreen = false; f.inScope = false; }),
         "it is not an open window on this desktop"},
        {"an open window out of scope", with([](F& f) { f.inScope = false; }), "it is not one of the tests' own"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShadeRequest::refusal(c.facts), c.refusal) << c.name;
}

}  // namespace
}  // namespace ulv
