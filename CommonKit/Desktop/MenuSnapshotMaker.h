// A status menu as plain data for the hub, and choosing one of its items by its place and title.
#pragma once

#include "CommonCore/Desktop/MenuSnapshot.h"

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace ulv::MenuSnapshotMaker {

// Main thread. Each submenu is asked to bring itself up to date (its aboutToShow) before it is read.
MenuSnapshot snapshot(QMenu* of);

// Main thread. Triggers the item at the path of indexes when its title is `title`, it is enabled, and
// it is neither a submenu, a separator nor a section header; gives whether an item was triggered.
bool choose(QMenu* in, const std::vector<std::int64_t>& at, const std::string& title);

// The key-equivalent bits the snapshot carries (Shift 1<<17, Control 1<<18, Option 1<<19, Command
// 1<<20) for Qt's modifiers.
std::int64_t modifierBits(int qtModifiers);

}  // namespace ulv::MenuSnapshotMaker
