// Writing a menu snapshot as a property list, and reading one back within fixed limits.
#include "CommonCore/Desktop/MenuSnapshot.h"

#include "CommonCore/Text/Graphemes.h"

#include <algorithm>

namespace ulv {

MenuSnapshot::Item MenuSnapshot::Item::separatorItem() {
    Item item;
    item.enabled = false;
    item.separator = true;
    return item;
}

namespace {

// The first `most` characters as the user sees them; the whole text when it holds fewer.
std::string firstCharacters(std::string_view text, std::size_t most) {
    return std::string(text.substr(0, Graphemes::prefixBytes(text, most).value_or(text.size())));
}

bool isTrue(const Plist::Dictionary& d, std::string_view key) {
    auto it = d.find(key);
    return it != d.end() && it->second.isBoolean() && *it->second.asBoolean();
}

bool isFalse(const Plist::Dictionary& d, std::string_view key) {
    auto it = d.find(key);
    return it != d.end() && it->second.isBoolean() && !*it->second.asBoolean();
}

const PlistInteger* integerAt(const Plist::Dictionary& d, std::string_view key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : it->second.asInteger();
}

const std::string* textAt(const Plist::Dictionary& d, std::string_view key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : it->second.asText();
}

// A list whose every element is a dictionary; nullptr otherwise.
const Plist::Array* dictionaries(const Plist* value) {
    if (!value) return nullptr;
    const auto* array = value->asArray();
    if (!array) return nullptr;
    for (const auto& element : *array)
        if (!element.isDictionary()) return nullptr;
    return array;
}

std::optional<MenuSnapshot::Item> readItem(const Plist::Dictionary& d, int depth);

std::vector<MenuSnapshot::Item> readItems(const Plist::Array& array, int depth) {
    std::vector<MenuSnapshot::Item> items;
    const auto count = std::min(array.size(), MenuSnapshot::mostItems);
    for (std::size_t i = 0; i < count; ++i)
        if (auto item = readItem(*array[i].asDictionary(), depth)) items.push_back(std::move(*item));
    return items;
}

std::optional<MenuSnapshot::Item> readItem(const Plist::Dictionary& d, int depth) {
    if (isTrue(d, "separator")) return MenuSnapshot::Item::separatorItem();
    const auto* title = textAt(d, "title");
    if (!title) return std::nullopt;

    MenuSnapshot::Item item;
    if (depth < MenuSnapshot::mostDepth) {
        auto it = d.find("items");
        if (const auto* sub = dictionaries(it == d.end() ? nullptr : &it->second)) item.items = readItems(*sub, depth + 1);
    }
    item.title = firstCharacters(*title, MenuSnapshot::longestTitle);
    item.enabled = !isFalse(d, "enabled");
    item.checked = isTrue(d, "checked");
    item.header = isTrue(d, "header");
    item.hidden = isTrue(d, "hidden");
    // Integers beyond the signed 64-bit range are no integers the menu could have written.
    if (const auto* indent = integerAt(d, "indent"))
        item.indent = std::clamp(indent->asSigned().value_or(0), std::int64_t{0}, MenuSnapshot::mostIndent);
    if (const auto* key = textAt(d, "key")) item.key = firstCharacters(*key, 1);
    if (const auto* modifiers = integerAt(d, "modifiers"))
        item.modifiers = std::max(modifiers->asSigned().value_or(0), std::int64_t{0}) & MenuSnapshot::modifierBits;
    return item;
}

Plist itemPlist(const MenuSnapshot::Item& item) {
    if (item.separator) return Plist::Dictionary{{"separator", Plist(true)}};
    Plist::Dictionary d{{"title", Plist(item.title)}};
    if (!item.enabled) d.emplace("enabled", false);
    if (item.checked) d.emplace("checked", true);
    if (item.indent > 0) d.emplace("indent", PlistInteger(item.indent));
    if (item.items) {
        Plist::Array sub;
        for (const auto& child : *item.items) sub.push_back(itemPlist(child));
        d.emplace("items", std::move(sub));
    }
    if (item.header) d.emplace("header", true);
    if (!item.key.empty()) {
        d.emplace("key", item.key);
        d.emplace("modifiers", PlistInteger(item.modifiers));
    }
    if (item.hidden) d.emplace("hidden", true);
    return d;
}

}  // namespace

std::optional<MenuSnapshot> MenuSnapshot::fromPlist(const Plist* plist) {
    const auto* array = dictionaries(plist);
    if (!array) return std::nullopt;
    return MenuSnapshot(readItems(*array, 1));
}

Plist MenuSnapshot::plist() const {
    Plist::Array out;
    out.reserve(items.size());
    for (const auto& item : items) out.push_back(itemPlist(item));
    return out;
}

std::optional<MenuSnapshot::Item> MenuSnapshot::item(const std::vector<std::int64_t>& at) const {
    const std::vector<Item>* list = &items;
    const Item* found = nullptr;
    static const std::vector<Item> none;
    for (auto index : at) {
        if (index < 0 || static_cast<std::size_t>(index) >= list->size()) return std::nullopt;
        found = &(*list)[static_cast<std::size_t>(index)];
        list = found->items ? &*found->items : &none;
    }
    if (!found) return std::nullopt;
    return *found;
}

}  // namespace ulv
