// The rules over a folder of crash reports: which files are an app's reports, which to read now or
// later, and which kept copies to remove.
#include "CommonCore/Crash/CrashReport.h"

#include "CommonCore/Text/UnicodeText.h"

#include <algorithm>

namespace ulv {

bool CrashReport::isNamed(std::string_view name, std::string_view forApp) {
    if (!name.starts_with(forApp)) return false;
    std::string_view rest = name.substr(forApp.size());
    if (!rest.starts_with('-') || !name.ends_with(".ips")) return false;
    return UnicodeText::leadingNumbers(rest.substr(1)) > 0;
}

CrashReport::ToLookAt CrashReport::toLookAt(const std::vector<ReportFile>& files, std::string_view app,
                                            const std::set<std::string, std::less<>>& lookedAt,
                                            std::optional<Date> since, Date now, double settle) {
    std::vector<const ReportFile*> sorted;
    sorted.reserve(files.size());
    for (const auto& f : files) sorted.push_back(&f);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ReportFile* a, const ReportFile* b) { return a->changed < b->changed; });

    ToLookAt result;
    for (const ReportFile* f : sorted) {
        if (!isNamed(f->name, app) || lookedAt.contains(f->name)) continue;
        if (since && f->changed < *since) continue;
        (now.since(f->changed) < settle ? result.later : result.now).push_back(f->name);
    }
    return result;
}

void CrashReport::sortNewestFirst(std::vector<ReportFile>& files) {
    std::stable_sort(files.begin(), files.end(), [](const ReportFile& a, const ReportFile& b) {
        if (a.changed != b.changed) return a.changed > b.changed;
        return a.name > b.name;
    });
}

std::vector<std::string> CrashReport::toRemove(const std::vector<ReportFile>& files, std::size_t keep) {
    if (files.size() <= keep) return {};
    std::vector<ReportFile> sorted = files;
    sortNewestFirst(sorted);
    std::vector<std::string> names;
    names.reserve(sorted.size() - keep);
    for (auto it = sorted.begin() + static_cast<std::ptrdiff_t>(keep); it != sorted.end(); ++it) names.push_back(it->name);
    return names;
}

}  // namespace ulv
