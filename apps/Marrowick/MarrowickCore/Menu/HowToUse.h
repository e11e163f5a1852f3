// The How to Use window's paragraphs: one per installed app, with each instruction's keys taken from
// what the app reported, or from its standard keys when it has not.
#pragma once

#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/Suite/Suite.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick::HowToUse {

struct Line {
    Suite::App app;
    std::string text;
    bool namesKeys = false;  // the paragraph names at least one key combination
    friend bool operator==(const Line&, const Line&) = default;
};

std::vector<Line> lines(const std::set<Suite::App>& installed,
                        const std::map<Suite::App, std::vector<SuiteKeys::Entry>>& said);
std::string nothingToShow(bool anyInstalled);
bool saysWhereToChangeKeys(const std::vector<Line>& lines);

}  // namespace ulv::marrowick::HowToUse
