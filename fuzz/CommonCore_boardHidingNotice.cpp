// Fuzzes the board-hiding readers and the shared unescaping: what reads must write and read back the same.
#include "CommonCore/Notices/BoardHidingNotice.h"
#include "CommonCore/Notices/NoticeText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ulv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto hidden = BoardHidingNotice::read(text)) {
        if (BoardHidingNotice::read(BoardHidingNotice::text(*hidden)) != hidden) std::abort();
    }
    if (const auto board = BoardHidingNotice::readShowBoard(text)) {
        if (BoardHidingNotice::readShowBoard(BoardHidingNotice::showBoardText(*board)) != board) std::abort();
    }
    if (const auto plain = NoticeText::unescaped(text)) {
        if (NoticeText::unescaped(NoticeText::escaped(*plain)) != plain) std::abort();
    }
    if (NoticeText::unescaped(NoticeText::escaped(text)) != text) std::abort();
    return 0;
}
