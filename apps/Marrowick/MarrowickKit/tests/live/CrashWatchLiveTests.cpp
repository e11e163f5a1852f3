// The crash watch against real report folders: which reports count by their times, a report that
// comes later through a rename, what is passed over unread, and the search's end by give-up or finish.
#include "MarrowickKit/Goings/CrashWatch.h"

#include "TestSupport/TemporaryFolder.h"
#include "TestSupportKit/EventLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/time.h>

namespace ulv::marrowick {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t pid = 4242;

Date now() {
    using namespace std::chrono;
    return Date::fromUnix(std::floor(duration<double>(system_clock::now().time_since_epoch()).count()));
}

// "yyyy-MM-dd HH:mm:ss +0000", as the reports write their times.
std::string stamp(Date at) {
    const std::time_t seconds = static_cast<std::time_t>(at.unixSeconds());
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

std::string reportText(std::int32_t ofPid, std::optional<Date> crashedAt, const std::string& bundle = "Dulmere.app") {
    std::string body = "{\"procPath\":\"/home/u/Applications/Ulvastra Apps/" + bundle + "/Contents/MacOS/Fennic\",\"pid\":" +
                       std::to_string(ofPid);
    if (crashedAt) body += ",\"captureTime\":\"" + stamp(*crashedAt) + "\"";
    return "{\"app_name\":\"Fennic\",\"name\":\"Fennic\",\"bug_type\":\"309\",\"bundleID\":\"com.quembly.fennic.dev\"}\n" + body + "}\n";
}

void setModified(const std::string& path, Date at) {
    timespec times[2] = {{static_cast<time_t>(at.unixSeconds()), 0}, {static_cast<time_t>(at.unixSeconds()), 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class CrashWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        fs::create_directories(reports_);
    }

    std::shared_ptr<CrashWatch> watch(double giveUp = 1.5, const std::string& bundle = "Dulmere.app") {
        return CrashWatch::make(app_, bundle, pid, wentAt_, [this](std::optional<CrashNotice> notice) { found_.push_back(notice); },
                                {reports_, retired_}, giveUp);
    }
    std::string write(const std::string& folder, const std::string& name, const std::string& text, Date modified) {
        fs::create_directories(folder);
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        setModified(path, modified);
        return path;
    }

    ManagedApp app_ = [] {
        auto app = ManagedApp::of(Suite::App::fennic, "", std::nullopt, true, Suite::Flavor::development);
        return app;
    }();
    test::TemporaryFolder folder_{"crash-watch"};
    std::string reports_ = folder_.path() + "/DiagnosticReports";
    std::string retired_ = reports_ + "/Retired";
    Date wentAt_ = now();
    std::vector<std::optional<CrashNotice>> found_;
};

TEST_F(CrashWatchTest, AReportCountsOnlyWithinItsTimesAndForItsProcess) {
    struct Case {
        const char* what;
        double modifiedAfterEnd;
        std::optional<double> crashedAfterEnd;
        std::int32_t ofPid;
        std::string bundle;  // of the process that went
        bool retired;
        bool found;
    };
    const Case cases[] = {
        {"modified as the end came, crashed then", 0, 0, pid, "Dulmere.app", false, true},
        {"modified 60 s before the end", -60, -60, pid, "Dulmere.app", false, true},
        {"modified 61 s before the end", -61, -30, pid, "Dulmere.app", false, false},
        {"crashed 60 s before the end", 0, -60, pid, "Dulmere.app", false, true},
        {"crashed 61 s before the end", 0, -61, pid, "Dulmere.app", false, false},
        {"crashed 5 s after the end", 5, 5, pid, "Dulmere.app", false, true},
        {"crashed 6 s after the end", 6, 6, pid, "Dulmere.app", false, false},
        {"no crash time: the file's date", -10, std::nullopt, pid, "Dulmere.app", false, true},
        {"another process", 0, 0, pid + 1, "Dulmere.app", false, false},
        {"a process without a bundle, a report naming one", 0, 0, pid, "", false, false},
        {"in the retired folder", 0, 0, pid, "Dulmere.app", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(reports_);
        fs::create_directories(reports_);
        found_.clear();
        const std::optional<Date> crashedAt =
            c.crashedAfterEnd ? std::optional(wentAt_.adding(*c.crashedAfterEnd)) : std::nullopt;
        const Date modified = wentAt_.adding(c.modifiedAfterEnd);
        const std::string path = write(c.retired ? retired_ : reports_, "Fennic-2026-12-27-031000.ips",
                                       reportText(c.ofPid, crashedAt), modified);
        auto search = watch(0.3, c.bundle);
        search->start();
        ASSERT_TRUE(test::runUntil([&] { return !found_.empty(); }));
        const std::optional<CrashNotice> expected =
            c.found ? std::optional(CrashNotice{crashedAt.value_or(modified), path}) : std::nullopt;
        EXPECT_EQ(found_, (std::vector<std::optional<CrashNotice>>{expected}));
    }
}

TEST_F(CrashWatchTest, AReportWrittenThroughARenameIsFoundOnceAndTheGiveUpThenDoesNothing) {
    auto search = watch(1.5);
    search->start();
    test::runFor(0.3);
    EXPECT_TRUE(found_.empty());
    // As the crash handler writes: a temporary name, then the rename into place.
    const std::string path = reports_ + "/Fennic-2026-12-27-031000.ips";
    std::ofstream(reports_ + "/.Fennic.tmp") << reportText(pid, wentAt_);
    ASSERT_EQ(std::rename((reports_ + "/.Fennic.tmp").c_str(), path.c_str()), 0);
    ASSERT_TRUE(test::runUntil([&] { return !found_.empty(); }));
    test::runFor(1.8);
    EXPECT_EQ(found_, (std::vector<std::optional<CrashNotice>>{CrashNotice{wentAt_, path}}));
    EXPECT_EQ(search->finish(), (CrashNotice{wentAt_, path}));
}

TEST_F(CrashWatchTest, APipeOrALinkNamedLikeAReportIsPassedOverWithoutWaiting) {
    const std::string elsewhere = write(folder_.path() + "/elsewhere", "Fennic-2026-12-27-031000.ips", reportText(pid, wentAt_), wentAt_);
    fs::create_symlink(elsewhere, reports_ + "/Fennic-2026-12-27-031001.ips");
    setModified(reports_ + "/Fennic-2026-12-27-031001.ips", wentAt_);
    ASSERT_EQ(::mkfifo((reports_ + "/Fennic-2026-12-27-031002.ips").c_str(), 0600), 0);
    auto search = watch(0.3);
    search->start();
    ASSERT_TRUE(test::runUntil([&] { return !found_.empty(); }));
    EXPECT_EQ(found_, (std::vector<std::optional<CrashNotice>>{std::nullopt}));
    EXPECT_EQ(search->finish(), std::nullopt);
}

TEST_F(CrashWatchTest, FinishEndsTheSearchWithOneLastLookAndNothingIsDeliveredAfterIt) {
    auto search = watch(0.5);
    search->start();
    EXPECT_EQ(search->finish(), std::nullopt);
    const auto late = write(reports_, "Fennic-2026-12-27-031000.ips", reportText(pid, wentAt_), wentAt_);
    test::runFor(0.9);
    EXPECT_TRUE(found_.empty());
    EXPECT_EQ(search->finish(), std::nullopt) << "the stored result, not a new look";

    // A report there at the finish is its answer.
    fs::remove(late);
    auto second = watch(30);
    second->start();
    const auto path = write(reports_, "Fennic-2026-12-27-031005.ips", reportText(pid, wentAt_.adding(1)), wentAt_);
    ASSERT_TRUE(test::runUntil([&] { return !found_.empty(); }));
    EXPECT_EQ(second->finish(), (CrashNotice{wentAt_.adding(1), path}));
}

TEST_F(CrashWatchTest, WithoutTheWatchedFolderTheSearchStillLooksAtTheGiveUp) {
    fs::remove_all(reports_);
    auto search = watch(0.6);
    search->start();
    test::runFor(0.1);
    const auto path = write(retired_, "Fennic-2026-12-27-031000.ips", reportText(pid, wentAt_), wentAt_);
    ASSERT_TRUE(test::runUntil([&] { return !found_.empty(); }));
    EXPECT_EQ(found_, (std::vector<std::optional<CrashNotice>>{CrashNotice{wentAt_, path}}));
}

}  // namespace
}  // namespace ulv::marrowick
