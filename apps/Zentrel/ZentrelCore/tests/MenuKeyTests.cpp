// Key bindings of both toolkits' forms read as the menu rules' key equivalents.
#include "ZentrelCore/Menus/MenuKey.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

using MenuKey::Equivalent;

TEST(MenuKey, BindingsOfEitherFormGiveTheKeyAndItsMask) {
    const struct {
        const char* binding;
        std::optional<Equivalent> equivalent;
    } cases[] = {
        {"Ctrl+N", Equivalent{"N", 0}},
        {"Ctrl+Shift+N", Equivalent{"N", MenuKey::shift}},
        {"Alt+F4", Equivalent{"F4", MenuKey::option | MenuKey::noCommand}},
        {"n;<Alt>f:n;<Control>n", Equivalent{"N", 0}},
        {"<Primary><Shift>t", Equivalent{"T", MenuKey::shift}},
        {"Ctrl++", Equivalent{"+", 0}},
        {"N", Equivalent{"N", MenuKey::noCommand}},
        {"", std::nullopt},
        {"<Control>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuKey::fromBinding(c.binding), c.equivalent) << c.binding;
}

}  // namespace
}  // namespace ulv::zentrel
