// A feature's settings for the registry's tests: each gesture and plain shortcut keeps its keys, its
// switch and its shortcut here, and counts what the registry asked of it.
#pragma once

#include "FeaturesSharedKit/Keys/KeyGestures.h"
#include "TestSupport/KeysPrinting.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace ulv {

inline void PrintTo(const KeyGesture& g, std::ostream* os) {
    *os << g.feature << "." << g.name << (g.how == KeyGesture::How::click ? " (click)" : "");
}

namespace test {

using Flags = Qt::KeyboardModifiers;
inline constexpr Flags control = Qt::ControlModifier, option = Qt::AltModifier, shift = Qt::ShiftModifier,
                       command = Qt::MetaModifier;

struct Setting {
    Flags keys;
    bool active = true;
    std::optional<SuiteKeys::Keys> shortcut;
    std::optional<std::string> objection;  // what the feature's own rule says
    std::vector<Flags> ruled;              // the keys its rule was asked about
    int stored = 0;
};

struct ShortcutSetting {
    SuiteKeys::Keys keys;
    bool active = true;
    std::optional<std::string> objection;
    int stored = 0;
};

class Gestures : public testing::Test {
protected:
    KeyGesture held(const std::string& name) { return {"Test", name, KeyGesture::How::held}; }
    KeyGesture click(const std::string& name) { return {"Test", name, KeyGesture::How::click}; }

    // Registers a gesture labelled as its name; one that takes a shortcut gets the shortcut operations.
    KeyGesture add(const KeyGesture& gesture, Flags keys, bool active = true, bool takesShortcut = false,
                   std::optional<SuiteKeys::Keys> shortcut = std::nullopt, std::optional<std::string> what = std::nullopt) {
        Setting& s = settings[gesture.name];
        s = Setting{keys, active, shortcut, std::nullopt, {}, 0};
        std::function<std::optional<SuiteKeys::Keys>()> readShortcut;
        std::function<void(const SuiteKeys::Keys&)> storeShortcut;
        if (takesShortcut) {
            readShortcut = [&s] { return s.shortcut; };
            storeShortcut = [&s](const SuiteKeys::Keys& k) {
                s.shortcut = k;
                ++s.stored;
            };
        }
        gestures.registerGesture(
            gesture, std::move(what), [name = gesture.name] { return name; }, [&s] { return s.keys; },
            [&s] { return s.active; },
            [&s](Flags k) {
                s.ruled.push_back(k);
                return s.objection;
            },
            [&s](Flags k) {
                s.keys = k;
                ++s.stored;
            },
            readShortcut, storeShortcut);
        return gesture;
    }

    void addShortcut(const std::string& id, const std::string& what, SuiteKeys::Keys keys, bool active = true) {
        ShortcutSetting& s = plain[id];
        s = ShortcutSetting{std::move(keys), active, std::nullopt, 0};
        gestures.registerShortcut(
            id, what, [&s] { return s.keys; }, [&s] { return s.active; },
            [&s](const SuiteKeys::Keys&) { return s.objection; },
            [&s](const SuiteKeys::Keys& k) {
                s.keys = k;
                ++s.stored;
            });
    }

    KeyGestures gestures;
    std::map<std::string, Setting> settings;
    std::map<std::string, ShortcutSetting> plain;
};

}  // namespace test
}  // namespace ulv
