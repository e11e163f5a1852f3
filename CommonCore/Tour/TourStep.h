// One step of a guided tour: a card to show, an event to wait for, or something for the app to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ulv {

class TourStep {
public:
    // A welcome card with a button.
    struct Hello {
        std::string title, line, button;
        bool wave = false;  // a waving hand on the card instead of the app's icon
        friend bool operator==(const Hello&, const Hello&) = default;
    };
    // A card beside a thing on screen, which the app finds by name.
    struct Point {
        std::string at, title, line;
        std::optional<std::string> until;
        friend bool operator==(const Point&, const Point&) = default;
    };
    // A card showing modifier keys, kept until the user does what it asks.
    struct Keys {
        std::int64_t modifiers = 0;
        std::string title, line, until;
        friend bool operator==(const Keys&, const Keys&) = default;
    };
    // An app action, run without a card.
    struct Run {
        std::string action;
        friend bool operator==(const Run&, const Run&) = default;
    };
    // The closing card.
    struct Done {
        std::string title, line;
        friend bool operator==(const Done&, const Done&) = default;
    };
    // Opens the hub's practice window, without a card.
    struct PracticeWindow {
        friend bool operator==(const PracticeWindow&, const PracticeWindow&) = default;
    };

    using Value = std::variant<Hello, Point, Keys, Run, Done, PracticeWindow>;

    static TourStep hello(std::string title, std::string line, std::string button, bool wave);
    static TourStep point(std::string at, std::string title, std::string line,
                          std::optional<std::string> until = std::nullopt);
    static TourStep keys(std::int64_t modifiers, std::string title, std::string line, std::string until);
    static TourStep run(std::string action);
    static TourStep done(std::string title, std::string line);
    static TourStep practiceWindow();

    explicit TourStep(Value value) : value_(std::move(value)) {}

    const Value& value() const { return value_; }

    // The event the step waits for, if any.
    std::optional<std::string> event() const;
    bool waitsForEvent() const;
    bool showsCard() const;

    friend bool operator==(const TourStep&, const TourStep&) = default;

private:
    Value value_;
};

}  // namespace ulv
