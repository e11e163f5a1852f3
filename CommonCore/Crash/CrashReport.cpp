// Reading a crash report (a JSON header line and a JSON body), testing it and wording its log sentence.
#include "CommonCore/Crash/CrashReport.h"

#include "CommonCore/Crash/ReportJson.h"

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace ulv {

namespace {

using Json = nlohmann::json;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        std::uint32_t lowest;
        std::uint32_t code;
        if ((c & 0xE0) == 0xC0) {
            length = 2, lowest = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, lowest = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, lowest = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length) return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += length;
    }
    return true;
}

// The text is known to be UTF-8; a failure to parse gives none.
std::optional<Json> parseObject(std::string_view text) {
    // JSON allows no raw NUL anywhere, but the parser would take one as the end of its input and
    // accept whatever came before it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    auto value = ReportJson::parse(text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

// Where the header ends: the first line feed that is not the second half of a carriage return and
// line feed, which a reader of characters sees as one character and not as a line feed.
std::size_t firstLineFeed(std::string_view text) {
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
        if (i == 0 || text[i - 1] != '\r') return i;
    }
    return std::string_view::npos;
}

const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> text(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> nonEmptyText(const Json& object, const char* key) {
    auto value = text(object, key);
    if (value && value->empty()) return std::nullopt;
    return value;
}

const Json* object(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

// Only integers count: a JSON number with a fraction or an exponent is a real, and true is no integer.
// Integers beyond the signed 64-bit range come out at its ends.
std::optional<std::int64_t> integer(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    if (value->is_number_unsigned()) {
        auto u = value->get<std::uint64_t>();
        constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(u > most ? most : u);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    return std::nullopt;
}

bool isTrue(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number_unsigned()) return value->get<std::uint64_t>() != 0;
    if (value->is_number_integer()) return value->get<std::int64_t>() != 0;
    return false;
}

std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(separator, start);
        if (end == std::string_view::npos) end = s.size();
        if (end > start) pieces.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Reads a run of 1 to `most` ASCII digits (exactly `most` when `exact`) that fills `s`.
std::optional<int> digits(std::string_view s, std::size_t most, bool exact = false) {
    if (s.empty() || s.size() > most || (exact && s.size() != most)) return std::nullopt;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int month, int year) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// The offset from UTC in seconds: "+hhmm", "-hh:mm" or "Z".
std::optional<int> offsetSeconds(std::string_view s) {
    if (s == "Z") return 0;
    if (s.size() < 2 || (s[0] != '+' && s[0] != '-')) return std::nullopt;
    const int sign = s[0] == '-' ? -1 : 1;
    std::string_view rest = s.substr(1);
    std::optional<int> hours, minutes;
    if (rest.size() == 4) {
        hours = digits(rest.substr(0, 2), 2, true), minutes = digits(rest.substr(2), 2, true);
    } else if (rest.size() == 5 && rest[2] == ':') {
        hours = digits(rest.substr(0, 2), 2, true), minutes = digits(rest.substr(3), 2, true);
    }
    if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    return sign * (*hours * 3600 + *minutes * 60);
}

// "yyyy-MM-dd HH:mm:ss Z"; the fraction of a second, when written, is dropped.
std::optional<Date> timeStamp(std::string_view s) {
    auto pieces = split(s, ' ');
    if (pieces.size() != 3) return std::nullopt;
    auto timeParts = split(pieces[1], '.');
    if (timeParts.empty()) return std::nullopt;

    auto dateFields = split(pieces[0], '-');
    auto timeFields = split(timeParts[0], ':');
    if (dateFields.size() != 3 || timeFields.size() != 3) return std::nullopt;
    // The splits drop empty pieces; the text must have had exactly two separators.
    if (pieces[0].size() != dateFields[0].size() + dateFields[1].size() + dateFields[2].size() + 2 ||
        timeParts[0].size() != timeFields[0].size() + timeFields[1].size() + timeFields[2].size() + 2) {
        return std::nullopt;
    }
    auto year = digits(dateFields[0], 4, true);
    auto month = digits(dateFields[1], 2);
    auto day = digits(dateFields[2], 2);
    auto hour = digits(timeFields[0], 2);
    auto minute = digits(timeFields[1], 2);
    auto second = digits(timeFields[2], 2);
    auto offset = offsetSeconds(pieces[2]);
    if (!year || !month || !day || !hour || !minute || !second || !offset) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysIn(*month, *year) || *hour > 23 || *minute > 59 ||
        *second > 59) {
        return std::nullopt;
    }
    const std::int64_t unixTime = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * 86400 +
                              *hour * 3600 + *minute * 60 + *second - *offset;
    return Date::fromUnix(static_cast<double>(unixTime));
}

// The innermost application bundle on the path.
std::optional<std::string> bundleIn(std::string_view path) {
    auto components = split(path, '/');
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        if (it->ends_with(".app")) return std::string(*it);
    }
    return std::nullopt;
}

std::string lowercased(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    auto left = static_cast<utf8proc_ssize_t>(s.size());
    while (left > 0) {
        utf8proc_int32_t code;
        utf8proc_ssize_t used = utf8proc_iterate(p, left, &code);
        if (used <= 0) break;
        utf8proc_uint8_t encoded[4];
        utf8proc_ssize_t length = utf8proc_encode_char(utf8proc_tolower(code), encoded);
        out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
        p += used, left -= used;
    }
    return out;
}

// The first `count` characters as the user sees them.
std::string_view prefixCharacters(std::string_view s, std::size_t count) {
    const auto* start = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    auto left = static_cast<utf8proc_ssize_t>(s.size());
    const auto* p = start;
    utf8proc_int32_t previous = -1;
    utf8proc_int32_t state = 0;
    std::size_t seen = 0;
    while (left > 0) {
        utf8proc_int32_t code;
        utf8proc_ssize_t used = utf8proc_iterate(p, left, &code);
        if (used <= 0) break;
        if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, code, &state)) {
            if (++seen == count) break;
        }
        previous = code;
        p += used, left -= used;
    }
    if (count == 0) return {};
    return s.substr(0, static_cast<std::size_t>(p - start));
}

// Numeric date and standard time in the user's locale and time zone.
std::string localDateAndTime(Date date) {
    const auto seconds = static_cast<std::time_t>(std::floor(date.unixSeconds()));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    char buffer[128];
    std::size_t length = std::strftime(buffer, sizeof buffer, "%x %X", &local);
    return std::string(buffer, length);
}

}  // namespace

const char* CrashReport::Damaged::what() const noexcept {
    switch (reason) {
    case Case::notText:
        return "the crash report is not UTF-8 text";
    case Case::noHeader:
        return "the crash report has no readable header";
    case Case::noBody:
        return "the crash report has no readable body";
    }
    return "the crash report is damaged";
}

CrashReport CrashReport::read(std::span<const std::byte> bytes, std::string file) {
    return read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), std::move(file));
}

CrashReport CrashReport::read(std::string_view bytes, std::string file) {
    if (!isUtf8(bytes)) throw Damaged(Damaged::notText);

    const std::size_t lineFeed = firstLineFeed(bytes);
    const std::string_view headerText = bytes.substr(0, lineFeed);
    auto header = parseObject(headerText);
    if (!header) throw Damaged(Damaged::noHeader);
    auto appName = text(*header, "app_name");
    if (!appName) appName = text(*header, "name");
    if (!appName) throw Damaged(Damaged::noHeader);

    if (lineFeed == std::string_view::npos) throw Damaged(Damaged::noBody);
    auto body = parseObject(bytes.substr(lineFeed + 1));
    if (!body) throw Damaged(Damaged::noBody);

    CrashReport report;
    report.file = std::move(file);
    report.appName = std::move(*appName);

    if (auto bug = text(*header, "bug_type")) {
        report.bugType = std::move(*bug);
    } else if (const Json* number = member(*header, "bug_type"); number && number->is_number_unsigned()) {
        report.bugType = std::to_string(number->get<std::uint64_t>());
    } else if (number && number->is_number_integer()) {
        report.bugType = std::to_string(number->get<std::int64_t>());
    }

    report.isSimulated = isTrue(*header, "is_simulated") || isTrue(*body, "is_simulated");

    const Json* bundleInfo = object(*body, "bundleInfo");
    report.bundleID = nonEmptyText(*header, "bundleID");
    if (!report.bundleID && bundleInfo) report.bundleID = nonEmptyText(*bundleInfo, "CFBundleIdentifier");
    report.build = nonEmptyText(*header, "build_version");
    if (!report.build && bundleInfo) report.build = nonEmptyText(*bundleInfo, "CFBundleVersion");

    if (auto slice = text(*header, "slice_uuid")) report.binary = lowercased(*slice);

    if (auto capture = text(*body, "captureTime")) report.crashedAt = timeStamp(*capture);
    if (!report.crashedAt) {
        if (auto stamp = text(*header, "timestamp")) report.crashedAt = timeStamp(*stamp);
    }

    if (auto path = text(*body, "procPath")) report.bundle = bundleIn(*path);

    if (const Json* exception = object(*body, "exception")) {
        if (auto type = text(*exception, "type")) {
            report.exception = std::move(*type);
            if (auto signal = text(*exception, "signal")) *report.exception += " (" + *signal + ")";
        }
    }

    report.thread = integer(*body, "faultingThread");
    if (auto pid = integer(*body, "pid")) {
        constexpr std::int64_t least = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
        report.pid = static_cast<std::int32_t>(*pid < least ? least : *pid > most ? most : *pid);
    }
    return report;
}

bool CrashReport::isCrash(std::string_view of, const std::optional<std::string>& bundleID,
                          std::string_view bundle) const {
    if (bugType != "309" || isSimulated) return false;
    if (appName != of) return false;
    if (bundleID && this->bundleID && *bundleID != *this->bundleID) return false;
    if (this->bundle && *this->bundle != bundle) return false;
    return true;
}

std::string CrashReport::line(std::string_view kept) const {
    std::string sentence = "crashed";
    if (crashedAt) sentence += " at " + localDateAndTime(*crashedAt);
    if (build || binary) {
        sentence += " (";
        if (build) sentence += "build " + *build;
        if (build && binary) sentence += ", ";
        if (binary) sentence += "binary " + std::string(prefixCharacters(*binary, 8));
        sentence += ")";
    }
    if (exception || thread) {
        sentence += ": ";
        if (exception) sentence += *exception;
        if (exception && thread) sentence += " ";
        if (thread) sentence += "on thread " + std::to_string(*thread);
    }
    sentence += "; the report is in ";
    sentence += kept;
    return sentence;
}

}  // namespace ulv
