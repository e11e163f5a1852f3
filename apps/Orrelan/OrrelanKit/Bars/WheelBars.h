// The controls over the wheel's stage: the filter field with its heading, caret and count; the bar of
// action pills under the front card, with a note under it when windows cannot be acted on; the bar of
// window views; and the bar of kinds. It lays them out, colours them for the state it is told, and says
// what lies under a point and where each pill and segment stands. Whatever a click does is the wheel's.
#pragma once

#include "CommonKit/Layers/Layer.h"
#include "OrrelanCore/Actions/Action.h"
#include "OrrelanCore/Session/FilterField.h"
#include "OrrelanCore/Session/Session.h"
#include "OrrelanCore/Windows/Mode.h"
#include "OrrelanCore/Windows/Window.h"

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ulv::orrelan {

class WheelBars {
public:
    struct Pill {
        Action action;
        LayerRef pill;
        LayerRef text;
    };

    WheelBars();

    void setUp(const LayerRef& in, Size screen, double scale);
    void showFilter(const FilterField& field, bool focused, bool blinks);
    // `noAccessNote`: the note under the bar, which names the app by `appName`.
    void showActions(const std::array<Action, 4>& row, bool noAccessNote, double foot, double height);
    void paintActions(std::optional<Action> pointed, std::optional<Action> selected, const Window& window, bool canAct,
                      bool canShade);
    void showModes(Mode current, bool atKinds, const Session& session);
    void showKinds(ModeKind current, bool shown, bool focused);

    std::optional<Action> action(Point at) const;
    std::optional<Mode> mode(Point at) const;
    std::optional<ModeKind> kind(Point at) const;
    bool touchesBars(Point at) const;
    std::vector<std::pair<Action, Rect>> actionFrames() const;
    std::vector<std::pair<Mode, Rect>> modeFrames() const;
    std::vector<std::pair<ModeKind, Rect>> kindFrames() const;
    void tearDown();

    // A pill's width at a place of the row: its widest title plus 32, at least 78 except for Close.
    static double pillWidth(std::size_t place, Action shown);

    LayerRef accessNote = Layer::make(Layer::Kind::text);
    LayerRef filterBar = Layer::make();
    LayerRef filterHeading = Layer::make(Layer::Kind::text);
    LayerRef filterGlass = Layer::make(Layer::Kind::shape);
    LayerRef filterCaret = Layer::make();
    LayerRef filterText = Layer::make(Layer::Kind::text);
    LayerRef filterCount = Layer::make(Layer::Kind::text);
    LayerRef actionBar = Layer::make();
    LayerRef modeBar = Layer::make();
    LayerRef kindBar = Layer::make();
    std::vector<std::pair<ModeKind, LayerRef>> kinds;
    std::vector<Pill> pills;
    std::vector<std::pair<Mode, LayerRef>> segments;
    bool isUp = false;
    Size screen;
    double scale = 2;

private:
    void layOutFilterBar();
    void arrange();
};

}  // namespace ulv::orrelan
