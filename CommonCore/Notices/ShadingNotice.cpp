// Writing and reading the shading notice texts and the took texts.
#include "CommonCore/Notices/ShadingNotice.h"

#include "CommonCore/Notices/NoticeText.h"
#include "CommonCore/Suite/Suite.h"

#include <algorithm>

namespace ulv::ShadingNotice {

namespace {

constexpr std::string_view asksMarker = "asks";

std::string header() {
    return "v" + std::to_string(version) + ";";
}

} // namespace

std::optional<Took> Took::fromText(std::optional<std::string_view> text) {
    const auto pieces = NoticeText::split(text.value_or(std::string_view()), ':', false);
    if (pieces.size() == 1 && pieces[0] == "press") return press();
    if (pieces.size() == 1 && pieces[0] == "release") return release();
    if (pieces.size() != 2) return std::nullopt;
    if (pieces[0] == "key") {
        if (auto keyCode = NoticeText::readInteger(pieces[1])) return key(*keyCode);
    } else if (pieces[0] == "parking") {
        if (auto window = NoticeText::readUInt32(pieces[1])) return parking(*window);
    }
    return std::nullopt;
}

std::string Took::text() const {
    switch (kind_) {
    case Kind::key: return "key:" + std::to_string(keyCode_);
    case Kind::parking: return "parking:" + std::to_string(window_);
    case Kind::press: return "press";
    case Kind::release: return "release";
    }
    return {};
}

const std::string& name() {
    static const std::string made = Suite::fennic() + ".shaded";
    return made;
}

const std::string& ask() {
    static const std::string made = Suite::fennic() + ".shaded-ask";
    return made;
}

const std::string& shade() {
    static const std::string made = Suite::fennic() + ".shade";
    return made;
}

const std::string& took() {
    static const std::string made = Suite::fennic() + ".took";
    return made;
}

const std::string& testName() {
    static const std::string made = name() + ".test";
    return made;
}

const std::string& testAsk() {
    static const std::string made = ask() + ".test";
    return made;
}

const std::string& testShade() {
    static const std::string made = shade() + ".test";
    return made;
}

const std::string& testTook() {
    static const std::string made = took() + ".test";
    return made;
}

std::string text(const std::vector<Shaded>& shaded, bool takesRequests) {
    std::string out = header();
    if (takesRequests) {
        out += asksMarker;
        out += ';';
    }
    for (std::size_t i = 0; i < shaded.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(shaded[i].window);
        out += ':';
        out += std::to_string(shaded[i].strip);
    }
    return out;
}

bool takesRequests(std::optional<std::string_view> text) {
    const auto contents = NoticeText::body(text, version);
    return contents && std::ranges::find(contents->markers, asksMarker) != contents->markers.end();
}

std::optional<std::vector<Shaded>> read(std::optional<std::string_view> text) {
    const auto contents = NoticeText::body(text, version);
    if (!contents) return std::nullopt;
    std::vector<Shaded> shaded;
    for (std::string_view item : NoticeText::split(contents->body, ',', false)) {
        // Unlike the boards app's lists, empty pieces between the two numbers are skipped.
        const auto pieces = NoticeText::split(item, ':', false);
        if (pieces.size() != 2) continue;
        const auto window = NoticeText::readUInt32(pieces[0]);
        const auto strip = NoticeText::readUInt32(pieces[1]);
        if (window && strip) shaded.push_back(Shaded{*window, *strip});
    }
    return shaded;
}

std::string shadeText(std::uint32_t window) {
    return header() + std::to_string(window);
}

std::optional<std::uint32_t> readShade(std::optional<std::string_view> text) {
    const auto contents = NoticeText::body(text, version);
    if (!contents) return std::nullopt;
    const auto window = NoticeText::readUInt32(contents->body);
    if (!window || *window == 0) return std::nullopt;
    return window;
}

} // namespace ulv::ShadingNotice
