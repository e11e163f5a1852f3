// Fuzzes the boards readers: a list or request that reads must write and read back the same.
#include "CommonCore/Notices/BoardsNotice.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ulv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto boards = BoardsNotice::read(text)) {
        for (const auto& board : *boards)
            if (board.width < 0 || board.height < 0 || board.id.empty()) std::abort();
        if (BoardsNotice::read(BoardsNotice::text(*boards)) != boards) std::abort();
    }
    if (const auto id = BoardsNotice::readShow(text)) {
        if (BoardsNotice::readShow(BoardsNotice::showText(*id)) != id) std::abort();
    }
    if (const auto roll = BoardsNotice::readRoll(text)) {
        if (BoardsNotice::readRoll(BoardsNotice::rollText(roll->id, roll->up)) != roll) std::abort();
    }
    if (const auto sight = BoardsNotice::fromRaw(text)) {
        if (BoardsNotice::rawValue(*sight) != text) std::abort();
    }
    return 0;
}
