// Fuzzes reading one frame from the suite link: its header, and its payload as an answer with a menu.
#include "CommonCore/Desktop/MenuSnapshot.h"
#include "CommonCore/Protocol/SuiteFrame.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    if (bytes.size() < ulv::SuiteFrame::headerLength) return 0;
    auto length = ulv::SuiteFrame::length(bytes.first(ulv::SuiteFrame::headerLength));
    if (!length) return 0;
    auto payload = bytes.subspan(ulv::SuiteFrame::headerLength);
    if (payload.size() < *length) return 0;
    payload = payload.first(*length);

    auto framed = ulv::SuiteFrame::frame(payload);
    if (!framed || !std::equal(framed->begin(), framed->end(), bytes.begin())) std::abort();

    auto reply = ulv::SuiteFrame::reply(payload);
    if (!reply) return 0;
    if (!std::equal(reply->plist.begin(), reply->plist.end(), payload.begin(), payload.end())) std::abort();
    auto values = reply->values();
    auto items = values.find("items");
    if (items == values.end()) return 0;
    // Once read, a snapshot is within the limits: writing and reading it again changes nothing more.
    auto first = ulv::MenuSnapshot::fromPlist(&items->second);
    if (!first) return 0;
    auto second = ulv::MenuSnapshot::fromPlist(first->plist());
    auto third = second ? ulv::MenuSnapshot::fromPlist(second->plist()) : std::nullopt;
    if (!second || !third || !(*second == *third)) std::abort();
    for (std::int64_t i = 0; i < 3; ++i) (void)first->item({i, 0});
    return 0;
}
