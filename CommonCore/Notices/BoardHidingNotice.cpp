// Writing and reading the board-hiding notice texts.
#include "CommonCore/Notices/BoardHidingNotice.h"

#include "CommonCore/Notices/NoticeText.h"
#include "CommonCore/Suite/Suite.h"


namespace ulv::BoardHidingNotice {

const std::string& name() {
    static const std::string made = Suite::gorrish() + ".hidden";
    return made;
}

const std::string& ask() {
    static const std::string made = Suite::gorrish() + ".hidden-ask";
    return made;
}

const std::string& showBoard() {
    static const std::string made = Suite::gorrish() + ".show-board";
    return made;
}

const std::string& checkName() {
    static const std::string made = name() + ".check";
    return made;
}

const std::string& checkAsk() {
    static const std::string made = ask() + ".check";
    return made;
}

const std::string& checkShowBoard() {
    static const std::string made = showBoard() + ".check";
    return made;
}

std::string text(const std::vector<Hidden>& hidden) {
    std::string out = "v" + std::to_string(version) + ";";
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        if (i > 0) out += ',';
        const Hidden& item = hidden[i];
        out += std::to_string(item.window);
        out += ':';
        out += std::to_string(item.board);
        out += item.rolledUp ? ":r:" : ":h:";
        out += NoticeText::escaped(item.name);
    }
    return out;
}

std::optional<std::vector<Hidden>> read(std::optional<std::string_view> text) {
    const auto contents = NoticeText::body(text, version);
    if (!contents) return std::nullopt;
    std::vector<Hidden> hidden;
    for (std::string_view item : NoticeText::split(contents->body, ',', false)) {
        const auto fields = NoticeText::split(item, ':', true);
        if (fields.size() != 4) continue;
        const auto window = NoticeText::readUInt32(fields[0]);
        const auto board = NoticeText::readUInt32(fields[1]);
        if (!window || !board || (fields[2] != "r" && fields[2] != "h")) continue;
        auto boardName = NoticeText::unescaped(fields[3]);
        if (!boardName) continue;
        hidden.push_back(Hidden{*window, *board, std::move(*boardName), fields[2] == "r"});
    }
    return hidden;
}

std::string showBoardText(std::uint32_t board) {
    return "v" + std::to_string(version) + ";" + std::to_string(board);
}

std::optional<std::uint32_t> readShowBoard(std::optional<std::string_view> text) {
    const auto contents = NoticeText::body(text, version);
    if (!contents || !contents->markers.empty()) return std::nullopt;
    const auto board = NoticeText::readUInt32(contents->body);
    if (!board || *board == 0) return std::nullopt;
    return board;
}

} // namespace ulv::BoardHidingNotice

std::size_t std::hash<ulv::BoardHidingNotice::Hidden>::operator()(
    const ulv::BoardHidingNotice::Hidden& hidden) const noexcept {
    std::size_t seed = std::hash<std::uint32_t>{}(hidden.window);
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::uint32_t>{}(hidden.board));
    mix(std::hash<std::string>{}(hidden.name));
    mix(std::hash<bool>{}(hidden.rolledUp));
    return seed;
}
