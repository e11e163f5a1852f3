// One linked command as it travels over the suite link: its word and its encoded values.
#pragma once

#include "CommonCore/Protocol/ControlProtocol.h"
#include "Platform/PropertyList/Plist.h"

#include <optional>
#include <string>

namespace ulv {

struct SuiteCommand {
    // As it was sent; not checked against the known words when read.
    std::string word;
    // The values as a binary property list; empty bytes stand for no values.
    Plist::Data plist;

    SuiteCommand(std::string word, Plist::Data plist) : word(std::move(word)), plist(std::move(plist)) {}
    SuiteCommand(ControlProtocol::Command command, const Plist::Dictionary& values);

    // None for a word that is none of the known commands.
    std::optional<ControlProtocol::Command> command() const;
    // Never fails: an empty dictionary stands for what cannot be read.
    Plist::Dictionary values() const;

    friend bool operator==(const SuiteCommand&, const SuiteCommand&) = default;
};

}  // namespace ulv
