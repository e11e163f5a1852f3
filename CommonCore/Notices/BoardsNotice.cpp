// Writing and reading the boards notice texts.
#include "CommonCore/Notices/BoardsNotice.h"

#include "CommonCore/Notices/NoticeText.h"
#include "CommonCore/Suite/Suite.h"

#include <algorithm>

namespace ulv::BoardsNotice {

namespace {

struct SightRow {
    Sight sight;
    std::string_view code;
    bool rolledUp;
    bool inView;
};

constexpr std::array<SightRow, 6> sightRows{{
    {Sight::shown, "s", false, true},
    {Sight::rolledUp, "r", true, true},
    {Sight::hidden, "h", false, false},
    {Sight::hiddenRolledUp, "hr", true, false},
    {Sight::tabNotShowing, "t", false, false},
    {Sight::tabRolledUp, "tr", true, false},
}};

const SightRow& rowOf(Sight sight) {
    return sightRows[static_cast<std::size_t>(sight)];
}

std::string header() {
    return "v" + std::to_string(version) + ";";
}

// "800x600" and the like: exactly two readable numbers make a size, anything else none.
std::pair<std::int64_t, std::int64_t> readSize(std::string_view field) {
    std::vector<std::int64_t> numbers;
    for (std::string_view piece : NoticeText::split(field, 'x', false))
        if (auto number = NoticeText::readInteger(piece)) numbers.push_back(*number);
    if (numbers.size() != 2) return {0, 0};
    return {numbers[0], numbers[1]};
}

} // namespace

std::string_view rawValue(Sight sight) {
    return rowOf(sight).code;
}

std::optional<Sight> fromRaw(std::string_view raw) {
    for (const SightRow& row : sightRows)
        if (row.code == raw) return row.sight;
    return std::nullopt;
}

bool isRolledUp(Sight sight) {
    return rowOf(sight).rolledUp;
}

bool isInView(Sight sight) {
    return rowOf(sight).inView;
}

Board::Board(std::string id, std::uint32_t number, std::string name, std::string colour, Sight sight,
             std::vector<std::uint32_t> holds, std::int64_t width, std::int64_t height)
    : id(std::move(id)), number(number), name(std::move(name)), colour(std::move(colour)), sight(sight),
      holds(std::move(holds)), width(std::max<std::int64_t>(width, 0)), height(std::max<std::int64_t>(height, 0)) {}

const std::string& name() {
    static const std::string made = Suite::gorrish() + ".boards";
    return made;
}

const std::string& ask() {
    static const std::string made = Suite::gorrish() + ".boards-ask";
    return made;
}

const std::string& show() {
    static const std::string made = Suite::gorrish() + ".boards-show";
    return made;
}

const std::string& roll() {
    static const std::string made = Suite::gorrish() + ".boards-roll";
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

const std::string& checkShow() {
    static const std::string made = show() + ".check";
    return made;
}

const std::string& checkRoll() {
    static const std::string made = roll() + ".check";
    return made;
}

std::string text(const std::vector<Board>& boards) {
    std::string out = header();
    for (std::size_t i = 0; i < boards.size(); ++i) {
        if (i > 0) out += ',';
        const Board& board = boards[i];
        out += board.id;
        out += ':';
        out += std::to_string(board.number);
        out += ':';
        out += rawValue(board.sight);
        out += ':';
        out += board.colour;
        out += ':';
        for (std::size_t w = 0; w < board.holds.size(); ++w) {
            if (w > 0) out += '+';
            out += std::to_string(board.holds[w]);
        }
        out += ':';
        out += std::to_string(board.width);
        out += 'x';
        out += std::to_string(board.height);
        out += ':';
        out += NoticeText::escaped(board.name);
    }
    return out;
}

std::optional<std::vector<Board>> read(std::optional<std::string_view> text) {
    const auto contents = NoticeText::body(text, version);
    if (!contents) return std::nullopt;
    std::vector<Board> boards;
    for (std::string_view item : NoticeText::split(contents->body, ',', false)) {
        const auto fields = NoticeText::split(item, ':', true);
        if (fields.size() != 7 || fields[0].empty()) continue;
        const auto number = NoticeText::readUInt32(fields[1]);
        const auto sight = fromRaw(fields[2]);
        auto boardName = NoticeText::unescaped(fields[6]);
        if (!number || !sight || !boardName) continue;
        std::vector<std::uint32_t> holds;
        for (std::string_view piece : NoticeText::split(fields[4], '+', false))
            if (auto window = NoticeText::readUInt32(piece)) holds.push_back(*window);
        const auto [width, height] = readSize(fields[5]);
        boards.emplace_back(std::string(fields[0]), *number, std::move(*boardName), std::string(fields[3]), *sight,
                            std::move(holds), width, height);
    }
    return boards;
}

std::string showText(std::string_view id) {
    return header() + std::string(id);
}

std::optional<std::string> readShow(std::optional<std::string_view> text) {
    const auto contents = NoticeText::body(text, version);
    if (!contents) return std::nullopt;
    const std::string_view id = contents->body;
    if (id.empty() || id.find_first_of(",:") != std::string_view::npos) return std::nullopt;
    return std::string(id);
}

std::string rollText(std::string_view id, bool up) {
    return header() + std::string(id) + (up ? ":u" : ":d");
}

std::optional<Roll> readRoll(std::optional<std::string_view> text) {
    const auto contents = NoticeText::body(text, version);
    if (!contents) return std::nullopt;
    const auto fields = NoticeText::split(contents->body, ':', true);
    if (fields.size() != 2 || fields[0].empty() || (fields[1] != "u" && fields[1] != "d")) return std::nullopt;
    return Roll{std::string(fields[0]), fields[1] == "u"};
}

} // namespace ulv::BoardsNotice

std::size_t std::hash<ulv::BoardsNotice::Board>::operator()(const ulv::BoardsNotice::Board& board) const noexcept {
    std::size_t seed = std::hash<std::string>{}(board.id);
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::uint32_t>{}(board.number));
    mix(std::hash<std::string>{}(board.name));
    mix(std::hash<std::string>{}(board.colour));
    mix(std::hash<ulv::BoardsNotice::Sight>{}(board.sight));
    for (std::uint32_t window : board.holds) mix(std::hash<std::uint32_t>{}(window));
    mix(std::hash<std::int64_t>{}(board.width));
    mix(std::hash<std::int64_t>{}(board.height));
    return seed;
}
