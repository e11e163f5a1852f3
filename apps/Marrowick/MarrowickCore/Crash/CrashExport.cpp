// Crash export rules.
#include "MarrowickCore/Crash/CrashExport.h"

#include "CommonCore/Crash/ReportJson.h"
#include "CommonCore/Log/LogMessage.h"
#include "CommonCore/Log/LogStamp.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonCore/Text/Graphemes.h"

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include <algorithm>

namespace ulv::marrowick::CrashExport {

namespace {

struct Scalar {
    utf8proc_int32_t value = -1;  // -1 for a byte that is not UTF-8
    std::size_t length = 1;
};

Scalar scalarAt(std::string_view text, std::size_t at) {
    Scalar out;
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                         static_cast<utf8proc_ssize_t>(text.size() - at), &out.value);
    if (length <= 0) return {-1, 1};
    out.length = static_cast<std::size_t>(length);
    return out;
}

// The scalar that ends just before `at`; -1 at the start of the text or after a stray byte.
utf8proc_int32_t scalarBefore(std::string_view text, std::size_t at) {
    if (at == 0) return -1;
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const auto found = scalarAt(text, start);
    return start + found.length == at ? found.value : -1;
}

bool isWordCharacter(utf8proc_int32_t scalar) {
    if (scalar < 0) return false;
    if (scalar == '_') return true;
    switch (utf8proc_category(scalar)) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

void folded(utf8proc_int32_t scalar, std::vector<utf8proc_int32_t>& into) {
    if (scalar < 0) {
        into.push_back(-1);
        return;
    }
    utf8proc_int32_t buffer[8];
    int last = 0;
    const auto count = utf8proc_decompose_char(scalar, buffer, 8, UTF8PROC_CASEFOLD, &last);
    if (count <= 0 || count > 8) {
        into.push_back(scalar);
        return;
    }
    into.insert(into.end(), buffer, buffer + count);
}

// The end of a case-insensitive match of `needle` (folded) starting at `at`, or none.
std::optional<std::size_t> matchAt(std::string_view text, std::size_t at, const std::vector<utf8proc_int32_t>& needle) {
    std::vector<utf8proc_int32_t> seen;
    std::size_t end = at;
    while (seen.size() < needle.size() && end < text.size()) {
        const auto scalar = scalarAt(text, end);
        folded(scalar.value, seen);
        end += scalar.length;
        if (!std::equal(seen.begin(), seen.begin() + static_cast<long>(std::min(seen.size(), needle.size())),
                        needle.begin()))
            return std::nullopt;
    }
    if (seen != needle) return std::nullopt;
    return end;
}

// Every whole-word occurrence of `word`, in any case, replaced; the markers the export put in are
// passed over, so that a name such as "user" cannot rewrite them.
std::string replaceWholeWords(std::string_view text, std::string_view word, std::string_view by) {
    std::vector<utf8proc_int32_t> needle;
    for (std::size_t at = 0; at < word.size();) {
        const auto scalar = scalarAt(word, at);
        if (scalar.value < 0) return std::string(text);  // no pattern can be made of it
        folded(scalar.value, needle);
        at += scalar.length;
    }
    if (needle.empty()) return std::string(text);
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto rest = text.substr(at);
        if (rest.starts_with(userMarker) || rest.starts_with(privateMarker)) {
            const auto skip = rest.starts_with(userMarker) ? userMarker.size() : privateMarker.size();
            out += rest.substr(0, skip);
            at += skip;
            continue;
        }
        if (!isWordCharacter(scalarBefore(text, at))) {
            if (const auto end = matchAt(text, at, needle); end && !isWordCharacter(*end < text.size() ? scalarAt(text, *end).value : -1)) {
                out += by;
                at = *end;
                continue;
            }
        }
        const auto scalar = scalarAt(text, at);
        out += text.substr(at, scalar.length);
        at += scalar.length;
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view by) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const auto found = text.find(what, at);
        if (found == std::string_view::npos) break;
        out += text.substr(at, found - at);
        out += by;
        at = found + what.size();
    }
    out += text.substr(at);
    return out;
}

bool isHorizontalSpace(utf8proc_int32_t scalar) {
    return scalar == '\t' || (scalar >= 0 && utf8proc_category(scalar) == UTF8PROC_CATEGORY_ZS);
}

std::string trimmed(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const auto scalar = scalarAt(text, start);
        if (!isHorizontalSpace(scalar.value)) break;
        start += scalar.length;
    }
    std::size_t end = text.size();
    while (end > start) {
        const auto value = scalarBefore(text, end);
        if (!isHorizontalSpace(value)) break;
        std::size_t back = end - 1;
        while (back > start && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
        end = back;
    }
    return std::string(text.substr(start, end - start));
}

nlohmann::json kept(const nlohmann::json& object, const std::set<std::string, std::less<>>& keys) {
    auto out = nlohmann::json::object();
    for (const auto& [key, value] : object.items())
        if (keys.contains(key)) out[key] = value;
    return out;
}

// Whether the value, written with `indent` (-1: compact) at `level`, takes no more than `budget`
// bytes, which it then uses up by at least that much; counted from above, every character as escaped
// as it could be. The parse's bound keeps the levels few.
bool fitsWritten(const nlohmann::json& value, int indent, std::size_t level, std::size_t& budget) {
    auto take = [&budget](std::size_t n) {
        if (n > budget) return false;
        budget -= n;
        return true;
    };
    const std::size_t margin = indent < 0 ? 0 : static_cast<std::size_t>(indent) * (level + 1) + 1;
    if (value.is_string()) return take(2 + 6 * value.get_ref<const std::string&>().size());
    if (value.is_object()) {
        if (!take(2 + margin)) return false;
        for (const auto& [key, member] : value.items())
            if (!take(margin + 4 + 6 * key.size()) || !fitsWritten(member, indent, level + 1, budget)) return false;
        return true;
    }
    if (value.is_array()) {
        if (!take(2 + margin)) return false;
        for (const auto& member : value)
            if (!take(margin + 1) || !fitsWritten(member, indent, level + 1, budget)) return false;
        return true;
    }
    return take(32);
}

std::string counted(std::size_t count, std::string_view one, std::string_view more) {
    return count == 1 ? "1 " + std::string(one) : std::to_string(count) + " " + std::string(more);
}

}  // namespace

const std::set<std::string, std::less<>>& reportKeysKept() {
    static const std::set<std::string, std::less<>> keys{
        "bug_type", "version", "osVersion", "modelCode", "cpuType", "translated", "uptime", "captureTime", "procName",
        "procPath", "procRole", "procLaunch", "procStartAbsTime", "procExitAbsTime", "pid", "bundleInfo",
        "codeSigningID", "codeSigningTeamID", "codeSigningFlags", "codeSigningTrustLevel",
        "codeSigningValidationCategory", "exception", "termination", "faultingThread", "threads", "usedImages",
        "sharedCache", "instructionByteStream", "legacyInfo", "incident", "wakeTime", "sip", "developerMode"};
    return keys;
}

const std::set<std::string, std::less<>>& headerKeysKept() {
    static const std::set<std::string, std::less<>> keys{
        "app_name", "app_version", "build_version", "bundleID",  "bug_type",    "name",
        "os_version", "platform",  "slice_uuid",    "timestamp", "incident_id", "is_first_party"};
    return keys;
}

Person Person::make(std::string home, const std::vector<std::string>& names) {
    std::vector<std::string> cleaned;
    for (const auto& name : names) {
        auto trimmedName = trimmed(name);
        if (Graphemes::count(trimmedName) < 2) continue;
        if (std::find(cleaned.begin(), cleaned.end(), trimmedName) == cleaned.end()) cleaned.push_back(std::move(trimmedName));
    }
    std::sort(cleaned.begin(), cleaned.end(), [](const std::string& a, const std::string& b) {
        const auto x = Graphemes::count(a), y = Graphemes::count(b);
        return x != y ? x > y : a < b;
    });
    return {std::move(home), std::move(cleaned)};
}

Person Person::make(std::string home, const std::string& account, const std::string& fullName,
                    const std::string& computerName) {
    std::vector<std::string> names{account, fullName, computerName};
    std::size_t at = 0;
    while (at <= fullName.size()) {
        const auto blank = fullName.find(' ', at);
        const auto word = fullName.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        if (!word.empty()) names.push_back(word);
        if (blank == std::string::npos) break;
        at = blank + 1;
    }
    return make(std::move(home), names);
}

std::string Person::takenOut(std::string_view text) const {
    std::string out(text);
    if (Graphemes::count(home) >= 2) {
        // Until none is left: a replacement may join what stood before it into a new "<home>/".
        const std::string inside = home + "/";
        while (out.find(inside) != std::string::npos) out = replaceAll(out, inside, "~/");
        out = replaceWholeWords(out, home, "~");
    }
    for (const auto& name : names) out = replaceWholeWords(out, name, userMarker);
    return out;
}

std::optional<std::string> report(std::string_view text, const Person& person) {
    const auto lineBreak = text.find('\n');
    if (lineBreak == std::string_view::npos) return std::nullopt;
    const auto header = ReportJson::parse(text.substr(0, lineBreak));
    const auto body = ReportJson::parse(text.substr(lineBreak + 1));
    if (!header || !header->is_object() || !body || !body->is_object()) return std::nullopt;
    const auto keptHeader = kept(*header, headerKeysKept());
    const auto keptBody = kept(*body, reportKeysKept());
    // Indenting multiplies what deep levels hold: what could not be written within the bound is not written.
    std::size_t budget = mostCleanedBytes;
    if (!fitsWritten(keptHeader, -1, 0, budget) || !fitsWritten(keptBody, 2, 0, budget)) return std::nullopt;
    std::string cleaned;
    try {
        cleaned = keptHeader.dump() + "\n" + keptBody.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return person.takenOut(cleaned);
}

std::vector<std::string> logLines(std::string_view text, const std::vector<Date>& crashes, const Person& person) {
    std::vector<std::string> out;
    if (crashes.empty()) return out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lineBreak = text.find('\n', at);
        const auto line = text.substr(at, lineBreak == std::string_view::npos ? std::string_view::npos : lineBreak - at);
        at = lineBreak == std::string_view::npos ? text.size() : lineBreak + 1;
        if (line.empty()) continue;
        const auto stamp = LogStamp::parse(line);
        if (!stamp) continue;
        const bool fits = std::any_of(crashes.begin(), crashes.end(), [&](Date crash) {
            const double offset = stamp->since(crash);
            return offset >= -before && offset <= after;
        });
        // A line cut short keeps its private value hidden to its end.
        if (fits) out.push_back(person.takenOut(LogMessage::shareable(line)));
    }
    return out;
}

std::vector<std::string> contents(const std::vector<AppPart>& parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) {
        if (part.reports.empty()) continue;
        const std::string logs = part.logLines == 0 ? std::string("no log lines")
                                                    : counted(static_cast<std::size_t>(part.logLines), "log line", "log lines");
        out.push_back(part.app + ": " + counted(part.reports.size(), "crash report", "crash reports") + ", " + logs);
    }
    return out;
}

std::string readMe(Date made, const std::string& system, const std::vector<std::pair<std::string, std::string>>& versions,
                   const std::vector<AppPart>& parts) {
    std::vector<std::string> lines{std::string(Suite::hubName) + " crash reports", "",
                                   "Made " + LogStamp::text(made) + ", on Linux " + system + ".", "", "Apps installed:"};
    for (const auto& [app, version] : versions) lines.push_back("  " + app + " " + version);
    lines.emplace_back("");
    lines.emplace_back("In this folder, for each app that crashed:");
    for (const auto& line : contents(parts)) lines.push_back("  " + line);
    for (const char* line : {
             "",
             "Each app's folder contains its crash reports (.ips) and \"log.txt\" with logs from the hour before",
             "each crash.",
             "",
             "Removed before saving:",
             "  - your account name, your name and your home folder's path;",
             "  - the names of your files, folders, boards and windows (as \"<private>\");",
             "  - from each report, what other software added to it, the numbers that identify this computer, and",
             "    the list of files the app had open.",
             "",
             "Nothing was sent. Review the files before sharing them.",
         })
        lines.emplace_back(line);
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

std::string system(const std::string& version) {
    constexpr std::string_view head = "Version ";
    return version.starts_with(head) ? version.substr(head.size()) : version;
}

std::string fileName(Date made) {
    return std::string(Suite::hubName) + " crash reports " + LogStamp::text(made).substr(0, 10) + ".zip";
}

std::string topFolder(const std::string& chosenFileName, Date made) {
    constexpr std::string_view ending = ".zip";
    std::string stem = chosenFileName.ends_with(ending) ? chosenFileName.substr(0, chosenFileName.size() - ending.size())
                                                        : chosenFileName;
    if (!stem.empty()) return stem;
    const auto fallback = fileName(made);
    return fallback.substr(0, fallback.size() - ending.size());
}

}  // namespace ulv::marrowick::CrashExport
