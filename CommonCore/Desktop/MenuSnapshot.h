// A tool app's status menu as plain data, so the hub can show it inside its own menu.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

struct MenuSnapshot {
    struct Item {
        std::string title{};
        bool enabled = true;
        bool checked = false;
        bool separator = false;
        std::int64_t indent = 0;
        // The submenu; none when the item has none, which differs from an empty one.
        std::optional<std::vector<Item>> items{};
        bool header = false;
        // The key equivalent shown beside the item; empty when there is none.
        std::string key{};
        // The platform's device-independent modifier bits of the key equivalent (bits 16 to 31).
        std::int64_t modifiers = 0;
        bool hidden = false;

        static Item separatorItem();

        friend bool operator==(const Item&, const Item&) = default;
    };

    static constexpr std::size_t mostItems = 200;
    static constexpr int mostDepth = 4;
    static constexpr std::int64_t mostIndent = 15;
    static constexpr std::size_t longestTitle = 200;
    static constexpr std::int64_t modifierBits = 0xFFFF0000;

    std::vector<Item> items;

    MenuSnapshot() = default;
    explicit MenuSnapshot(std::vector<Item> items) : items(std::move(items)) {}

    // What came under "items" in an answer; none unless it is a list of dictionaries. The reading
    // keeps within the limits above.
    static std::optional<MenuSnapshot> fromPlist(const Plist* plist);
    static std::optional<MenuSnapshot> fromPlist(const std::optional<Plist>& plist) {
        return fromPlist(plist ? &*plist : nullptr);
    }

    // The list of item dictionaries; writes what the snapshot holds, limits not applied.
    Plist plist() const;

    // The item a path of indexes leads to, counting every item of each list as the menu holds it.
    std::optional<Item> item(const std::vector<std::int64_t>& at) const;

    friend bool operator==(const MenuSnapshot&, const MenuSnapshot&) = default;
};

}  // namespace ulv
