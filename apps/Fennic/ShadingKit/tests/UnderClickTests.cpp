// The identifier search under a click over a tree of its own: how deep and how wide it looks.
#include "ShadingKit/Click/UnderClick.h"

#include <gtest/gtest.h>

#include <map>

namespace ulv {
namespace {

// Nodes are numbers; each has its children and, maybe, an identifier.
struct FakeTree {
    std::map<int, std::vector<int>> children;
    std::map<int, std::string> identifiers;
    int next = 1;

    // A chain of `length` nodes below `from`; the last one's number.
    int chain(int from, int length) {
        int at = from;
        for (int i = 0; i < length; ++i) {
            children[at].push_back(next);
            at = next++;
        }
        return at;
    }

    UnderClick::Tree<int> tree() const {
        return UnderClick::Tree<int>{
            .identifier = [this](const int& n) -> std::optional<std::string> {
                auto it = identifiers.find(n);
                if (it == identifiers.end()) return std::nullopt;
                return it->second;
            },
            .children = [this](const int& n) {
                auto it = children.find(n);
                return it == children.end() ? std::vector<int>{} : it->second;
            },
        };
    }
};

TEST(UnderClick, TheRollButtonIsFoundFiveLevelsBelowItsHolderButNotSix) {
    for (int depth : {0, 1, 5, 6}) {
        FakeTree t;
        t.identifiers[t.chain(0, depth)] = "gorrish.roll";
        const auto found = UnderClick::element("gorrish.roll", 0, t.tree());
        EXPECT_EQ(found.has_value(), depth <= 5) << depth;
    }
}

TEST(UnderClick, OnlyTheFirst24ChildrenOfAnElementAreLookedAt) {
    for (int place : {1, 24, 25}) {
        FakeTree t;
        for (int i = 1; i <= 30; ++i) t.children[0].push_back(t.next++);
        t.identifiers[t.children[0][static_cast<std::size_t>(place - 1)]] = "gorrish.strip";
        EXPECT_EQ(UnderClick::element("gorrish.strip", 0, t.tree()).has_value(), place <= 24) << place;
    }
}

TEST(UnderClick, TheSearchIsDepthFirstAndTheElementItselfComesFirst) {
    FakeTree t;
    t.identifiers[0] = "here";
    EXPECT_EQ(UnderClick::element("here", 0, t.tree()), 0);

    FakeTree wide;
    const int deepFirst = wide.chain(0, 3);
    const int shallowSecond = wide.chain(0, 1);
    wide.identifiers[deepFirst] = "x";
    wide.identifiers[shallowSecond] = "x";
    EXPECT_EQ(UnderClick::element("x", 0, wide.tree()), deepFirst);
    EXPECT_EQ(UnderClick::element("nowhere", 0, wide.tree()), std::nullopt);
}

TEST(UnderClick, FifteenRolesCountAsControlsOnATitleBar) {
    EXPECT_EQ(UnderClick::controlRoles().size(), 15u);
    for (const char* role : {"AXButton", "AXLink", "AXSearchField", "AXDisclosureTriangle"})
        EXPECT_TRUE(UnderClick::controlRoles().contains(role)) << role;
    EXPECT_FALSE(UnderClick::controlRoles().contains("AXWindow"));
    EXPECT_FALSE(UnderClick::controlRoles().contains("AXStaticText"));
}

}  // namespace
}  // namespace ulv
