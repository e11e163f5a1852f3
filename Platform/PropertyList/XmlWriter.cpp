// The XML property-list writer.
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/TextCoding.h"
#include "Platform/PropertyList/UtcCalendar.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ulv::PropertyList {
namespace {

bool xmlCarries(const std::string& s) {
    if (!TextCoding::isValidUtf8(s)) return false;  // the document says it is UTF-8
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

void escaped(std::string& out, const std::string& s) {
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

void base64(std::string& out, const Plist::Data& d, const std::string& indent) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string line;
    auto flush = [&] {
        out += indent;
        out += line;
        out += '\n';
        line.clear();
    };
    for (std::size_t i = 0; i < d.size(); i += 3) {
        std::uint32_t n = std::uint32_t(d[i]) << 16;
        if (i + 1 < d.size()) n |= std::uint32_t(d[i + 1]) << 8;
        if (i + 2 < d.size()) n |= d[i + 2];
        line += table[(n >> 18) & 63];
        line += table[(n >> 12) & 63];
        line += i + 1 < d.size() ? table[(n >> 6) & 63] : '=';
        line += i + 2 < d.size() ? table[n & 63] : '=';
        if (line.size() >= 68) flush();
    }
    if (!line.empty()) flush();
}

std::string realText(double r) {
    if (std::isnan(r)) return "nan";
    if (std::isinf(r)) return r > 0 ? "inf" : "-inf";
    // The shortest text that reads back to the same double, with a point whatever the C locale says.
    char buf[40];
    auto end = std::to_chars(buf, buf + sizeof buf, r).ptr;
    return std::string(buf, end);
}

// None for dates the four-digit year of the text cannot hold (and for NaN).
std::optional<std::string> dateText(Date d) {
    static constexpr double first = -62167219200.0;  // 0000-01-01T00:00:00Z
    static constexpr double last = 253402300799.0;   // 9999-12-31T23:59:59Z
    double seconds = std::floor(d.unixSeconds());
    if (!(seconds >= first && seconds <= last)) return std::nullopt;
    auto whole = static_cast<std::int64_t>(seconds);
    std::int64_t days = whole >= 0 ? whole / 86400 : -((-whole + 86399) / 86400);
    std::int64_t inDay = whole - days * 86400;
    auto date = UtcCalendar::civilFromDays(days);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", static_cast<int>(date.year), date.month, date.day,
                  static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    return buf;
}

bool write(std::string& out, const Plist& v, int depth) {
    std::string indent(static_cast<std::size_t>(depth), '\t');
    switch (v.kind()) {
        case Plist::Kind::dictionary: {
            const auto& d = *v.asDictionary();
            if (d.empty()) {
                out += indent + "<dict/>\n";
                return true;
            }
            out += indent + "<dict>\n";
            for (const auto& [key, item] : d) {
                if (!xmlCarries(key)) return false;
                out += indent + "\t<key>";
                escaped(out, key);
                out += "</key>\n";
                if (!write(out, item, depth + 1)) return false;
            }
            out += indent + "</dict>\n";
            return true;
        }
        case Plist::Kind::array: {
            const auto& a = *v.asArray();
            if (a.empty()) {
                out += indent + "<array/>\n";
                return true;
            }
            out += indent + "<array>\n";
            for (const auto& item : a)
                if (!write(out, item, depth + 1)) return false;
            out += indent + "</array>\n";
            return true;
        }
        case Plist::Kind::text: {
            const auto& s = *v.asText();
            if (!xmlCarries(s)) return false;
            out += indent + "<string>";
            escaped(out, s);
            out += "</string>\n";
            return true;
        }
        case Plist::Kind::integer: {
            const auto& i = *v.asInteger();
            out += indent + "<integer>";
            out += i.isUnsignedHigh() ? std::to_string(i.rawBits()) : std::to_string(*i.asSigned());
            out += "</integer>\n";
            return true;
        }
        case Plist::Kind::real:
            out += indent + "<real>" + realText(*v.asReal()) + "</real>\n";
            return true;
        case Plist::Kind::boolean:
            out += indent + (*v.asBoolean() ? "<true/>\n" : "<false/>\n");
            return true;
        case Plist::Kind::data:
            out += indent + "<data>\n";
            base64(out, *v.asData(), indent);
            out += indent + "</data>\n";
            return true;
        case Plist::Kind::date: {
            auto text = dateText(*v.asDate());
            if (!text) return false;
            out += indent + "<date>" + *text + "</date>\n";
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> writeXml(const Plist& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (!write(out, value, 0)) return std::nullopt;
    out += "</plist>\n";
    return out;
}

}  // namespace ulv::PropertyList
