// How to Use: the instruction table and the keys put into it, written as this desktop writes keys.
#include "MarrowickCore/Menu/HowToUse.h"

#include <algorithm>
#include <optional>

namespace ulv::marrowick::HowToUse {

namespace {

using SuiteKeys::Keys;
constexpr int control = SuiteKeys::control, option = SuiteKeys::option, shift = SuiteKeys::shift,
              command = SuiteKeys::command;

// One sentence group of a paragraph: "{}" stands where the keys go.
struct Part {
    std::string text;
    // The shortcut entry the instruction is about, and its standard keys.
    std::optional<std::pair<std::string, Keys>> keys;
    // The wording for an entry the user set to a key with modifiers instead of modifiers alone.
    std::optional<std::string> pressed;
};

const std::map<Suite::App, std::vector<Part>>& table() {
    static const std::map<Suite::App, std::vector<Part>> parts{
        {Suite::App::gorrish,
         {{"Choose New Board from the panel menu. Drag a window onto the board to pin it. Move the board and the "
           "window follows.",
           std::nullopt, std::nullopt},
          {"Drag one board onto the title bar of another to group them as tabs.", std::nullopt, std::nullopt}}},
        {Suite::App::zentrel,
         {{"Hold {} and move the pointer to draw a box. Release the keys, type an app's name and press Return to "
           "open a window there.",
           std::pair{std::string("Zentrel.draw"), Keys(control | option | command)},
           "Press {}, keep its modifier keys held and move the pointer to draw a box. Release them, type an app's "
           "name and press Return to open a window there."}}},
        {Suite::App::orrelan,
         {{"Press {} and keep its modifier keys held. Turn the wheel with Tab or the Left and Right Arrow keys. By "
           "default, release the modifier keys to switch. Typing to filter, using a button under a card or changing "
           "views keeps the wheel open. If it stays open, press Return to switch.",
           std::pair{std::string("Orrelan.show"), Keys(option, 48, "Tab")}, std::nullopt}}},
        {Suite::App::kestley,
         {{"Point anywhere in a window. Hold {} and move the pointer. The window follows without a click.",
           std::pair{std::string("MoveResize.move"), Keys(control | shift)},
           "Point anywhere in a window. Press {}, keep its modifier keys held and move the pointer. The window "
           "follows without a click."},
          {"Hold {} and move the pointer to resize from the nearest corner.",
           std::pair{std::string("MoveResize.resize"), Keys(control | option)},
           "Press {}, keep its modifier keys held and move the pointer to resize from the nearest corner."},
          {"Point at a window and hold {} to show the Move Menu. Hover over a zone to preview it, then release the "
           "keys to place the window.",
           std::pair{std::string("MoveMenu.menu"), Keys(control | command)}, std::nullopt}}},
        {Suite::App::fennic,
         {{"{}-click the title bar to roll up a window. You can allow clicks anywhere in the window in Settings. "
           "Double-click the bar to roll the window down.",
           std::pair{std::string("Shading.click"), Keys(control | shift)},
           "Press {}, keep its modifier keys held and click the title bar to roll up a window. You can allow clicks "
           "anywhere in the window in Settings. Double-click the bar to roll the window down."},
          {"Press {} to roll the active window up or down.",
           std::pair{std::string("Shading.shortcut"), Keys(control | shift, 13, "W")}, std::nullopt},
          {"Press {} to roll up every window on the current desktop. If any windows are already rolled up, this "
           "rolls them all down instead. Boards stay as they are.",
           std::pair{std::string("Shading.all"), Keys(control | shift, 0, "A")}, std::nullopt}}},
        {Suite::App::pivvery,
         {{"In Settings, choose whether to highlight the pointer and whether to show a ripple when you click. No "
           "shortcut needed.",
           std::nullopt, std::nullopt}}},
    };
    return parts;
}

std::string filled(std::string wording, const std::string& keys) {
    for (auto at = wording.find("{}"); at != std::string::npos; at = wording.find("{}", at + keys.size()))
        wording.replace(at, 2, keys);
    return wording;
}

}  // namespace

std::vector<Line> lines(const std::set<Suite::App>& installed,
                        const std::map<Suite::App, std::vector<SuiteKeys::Entry>>& said) {
    static const std::vector<SuiteKeys::Entry> none;
    std::vector<Line> out;
    for (Suite::App app : Suite::allCases) {
        const auto parts = table().find(app);
        if (!installed.contains(app) || parts == table().end()) continue;
        const auto reported = said.find(app);
        const auto& entries = reported == said.end() ? none : reported->second;
        std::vector<std::string> pieces;
        bool namesKeys = false;
        for (const auto& part : parts->second) {
            if (!part.keys) {
                pieces.push_back(part.text);
                continue;
            }
            const std::string& id = part.keys->first;
            const Keys& standard = part.keys->second;
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [&](const SuiteKeys::Entry& e) { return e.id == id; });
            if (entry != entries.end() && !entry->on) continue;
            std::string wording = part.text;
            std::string keys = standard.display();
            if (entry != entries.end()) {
                if (entry->kind == SuiteKeys::Kind::shortcut && part.pressed) wording = *part.pressed;
                keys = entry->keys().display();
            }
            pieces.push_back(filled(wording, keys));
            namesKeys = true;
        }
        if (pieces.empty()) continue;
        std::string text;
        for (const auto& piece : pieces) text += (text.empty() ? "" : " ") + piece;
        out.push_back({app, std::move(text), namesKeys});
    }
    return out;
}

std::string nothingToShow(bool anyInstalled) {
    return anyInstalled ? "The features covered here are all turned off." : "No apps from the suite are installed yet.";
}

bool saysWhereToChangeKeys(const std::vector<Line>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const Line& line) { return line.namesKeys; });
}

}  // namespace ulv::marrowick::HowToUse
