// One answer to a linked command: its encoded values.
#pragma once

#include "Platform/PropertyList/Plist.h"

namespace ulv {

struct SuiteReply {
    // The values as a property list; empty bytes stand for no values.
    Plist::Data plist;

    explicit SuiteReply(Plist::Data plist) : plist(std::move(plist)) {}
    explicit SuiteReply(const Plist::Dictionary& values);

    // Never fails: an empty dictionary stands for what cannot be read.
    Plist::Dictionary values() const;

    friend bool operator==(const SuiteReply&, const SuiteReply&) = default;
};

}  // namespace ulv
