// One crash report read from its bytes, the test for a real crash of an app, its log sentence,
// and the two rules over a folder of reports: which files to look at and which kept copies to remove.
#pragma once

#include "Platform/PropertyList/Date.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ulv {

struct CrashReport {
    // Why a file is not a readable report. Nothing else ever leaves `read`.
    class Damaged : public std::exception {
    public:
        enum class Case {
            notText,   // the bytes are not UTF-8
            noHeader,  // the first line is not a JSON object naming the process
            noBody,    // no line break after the header, or the rest is not a JSON object
        };
        static constexpr Case notText = Case::notText;
        static constexpr Case noHeader = Case::noHeader;
        static constexpr Case noBody = Case::noBody;

        explicit Damaged(Case reason) noexcept : reason(reason) {}
        const char* what() const noexcept override;

        Case reason;

        friend bool operator==(const Damaged& a, const Damaged& b) noexcept { return a.reason == b.reason; }
    };

    // A report file as the folder rules see it: its name and content modification date.
    struct ReportFile {
        std::string name;
        Date changed;
        friend bool operator==(const ReportFile&, const ReportFile&) = default;
    };

    // The files to read now, and those still too fresh (the writer may not be done with them).
    struct ToLookAt {
        std::vector<std::string> now;
        std::vector<std::string> later;
        friend bool operator==(const ToLookAt&, const ToLookAt&) = default;
    };

    std::string file;
    std::string appName;
    std::string bugType;
    bool isSimulated = false;
    std::optional<std::string> bundleID;
    std::optional<std::string> build;
    std::optional<std::string> binary;
    std::optional<Date> crashedAt;
    std::optional<std::string> bundle;
    std::optional<std::string> exception;
    std::optional<std::int64_t> thread;
    std::optional<std::int32_t> pid;

    friend bool operator==(const CrashReport&, const CrashReport&) = default;

    // Throws only `Damaged`.
    static CrashReport read(std::span<const std::byte> bytes, std::string file);
    static CrashReport read(std::string_view bytes, std::string file);

    // `bundle` is the bundle folder's last path component, ".app" included.
    bool isCrash(std::string_view of, const std::optional<std::string>& bundleID, std::string_view bundle) const;

    // `kept` says where the kept copy lies.
    std::string line(std::string_view kept) const;

    static bool isNamed(std::string_view name, std::string_view forApp);

    static ToLookAt toLookAt(const std::vector<ReportFile>& files, std::string_view app,
                             const std::set<std::string, std::less<>>& lookedAt, std::optional<Date> since,
                             Date now, double settle);

    static std::vector<std::string> toRemove(const std::vector<ReportFile>& files, std::size_t keep);
    // The files in the order the copies are kept by: the most recently changed first, then by name
    // from the last; the first `keep` are the ones `toRemove` leaves.
    static void sortNewestFirst(std::vector<ReportFile>& files);
};

}  // namespace ulv

template <>
struct std::hash<ulv::CrashReport::Damaged> {
    std::size_t operator()(const ulv::CrashReport::Damaged& d) const noexcept {
        return std::hash<ulv::CrashReport::Damaged::Case>{}(d.reason);
    }
};
