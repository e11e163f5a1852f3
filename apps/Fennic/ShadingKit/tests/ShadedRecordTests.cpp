// The record of rolled-up windows over a real temporary folder, with single file-system steps made to
// fail through the record's disk: what is written, removed and set aside, and what is said.
#include "ShadingKit/Record/ShadedRecord.h"

#include "Platform/Files/Files.h"
#include "TestSupport/TemporaryFolder.h"

#include "RecordInFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <sys/stat.h>

namespace ulv {
namespace {

ParkedRecord window(std::int32_t pid) {
    return ParkedRecord::ofShaded(pid, 4200u + static_cast<std::uint32_t>(pid), 1712345678.5, Point{1916, 1079},
                                  Size{640, 400}, Point{100, 80}, std::string("com.example.term"), false);
}

// 14:05:09 on 3 March 2025, so that set-aside names are known.
constexpr Date fixedNow = Date::fromUnix(1741010709);

class ShadedRecordTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Stamps are local time; the names below are written for UTC.
        setenv("TZ", "UTC", 1);
        tzset();
        disk = RecordDisk::live();
        disk.now = [] { return fixedNow; };
    }

    // The record over `folder`/Fennic, made after the test has bent `disk` as it needs.
    ShadedRecord& record() {
        if (!record_)
            record_ = std::make_unique<ShadedRecord>(std::make_shared<test::RecordInFolder>(home()), [this](const LogMessage& message) {
                said.push_back(message.text());
            }, disk);
        return *record_;
    }

    std::string home() const { return folder.path() + "/Fennic"; }
    std::string file() const { return home() + "/parked.json"; }

    void writeFile(const std::string& bytes) {
        ASSERT_EQ(Files::makeFolders(home()), std::nullopt);
        ASSERT_EQ(Files::replaceDurably(file(), bytes), std::nullopt);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(home())) return names;
        for (const auto& entry : std::filesystem::directory_iterator(home())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TemporaryFolder folder;
    RecordDisk disk;
    std::vector<std::string> said;

private:
    std::unique_ptr<ShadedRecord> record_;
};

const std::string asideName = "parked-unreadable-2025-03-03-1405-09.json";

TEST_F(ShadedRecordTests, NoRecordAtStartReadsAsNoWindowsAndSaysNothing) {
    EXPECT_EQ(record().read(), std::vector<ParkedRecord>{});
    EXPECT_TRUE(said.empty());
    EXPECT_TRUE(names().empty());
}

TEST_F(ShadedRecordTests, NothingIsSavedBeforeThePreviousRunsRecordIsReadAndThatIsSaidOnce) {
    writeFile("[{\"pid\":1,\"parkedX\":0,\"parkedY\":0,\"width\":1,\"height\":1,\"restoreX\":0,\"restoreY\":0}]");
    const auto before = Files::readWhole(file());
    EXPECT_EQ(record().save({window(7)}), ParkedFile::SaveOutcome::heldBack);
    EXPECT_EQ(record().save({}), ParkedFile::SaveOutcome::heldBack);
    EXPECT_EQ(Files::readWhole(file()), before);
    EXPECT_EQ(said, std::vector<std::string>{
                        "the record of shaded windows is not saved until the previous run's record can be read"});
    EXPECT_TRUE(record().toldUnread);
}

TEST_F(ShadedRecordTests, ASavedListIsTheEncodedRecordAndAnEmptyListRemovesIt) {
    record().isRead = true;
    const std::vector<ParkedRecord> list{window(7), window(8)};
    EXPECT_EQ(record().save(list), ParkedFile::SaveOutcome::saved);
    EXPECT_EQ(Files::readWhole(file()), ParkedFile::encode(list).bytes);
    EXPECT_EQ(names(), std::vector<std::string>{"parked.json"}) << "no temporary file stays behind";

    EXPECT_EQ(record().save({}), ParkedFile::SaveOutcome::saved);
    EXPECT_FALSE(Files::exists(file()));
    // Nothing to remove, nothing written, nothing said.
    EXPECT_EQ(record().save({}), ParkedFile::SaveOutcome::saved);
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(said.empty());
}

TEST_F(ShadedRecordTests, ARunOfFailedSavesIsSaidOnceAndItsEndOnce) {
    bool failing = true;
    auto replace = disk.replace;
    disk.replace = [&](const std::string& path, std::string_view bytes) -> std::optional<std::string> {
        if (failing) return Files::reason(ENOSPC);
        return replace(path, bytes);
    };
    record().isRead = true;
    EXPECT_EQ(record().save({window(7)}), ParkedFile::SaveOutcome::failed);
    EXPECT_TRUE(ParkedFile::inUse(ParkedFile::SaveOutcome::failed));
    EXPECT_EQ(record().save({window(7), window(8)}), ParkedFile::SaveOutcome::failed);
    failing = false;
    EXPECT_EQ(record().save({window(7)}), ParkedFile::SaveOutcome::saved);
    EXPECT_EQ(record().save({window(8)}), ParkedFile::SaveOutcome::saved);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "the record of shaded windows could not be saved (" + Files::reason(ENOSPC) +
                            "): if Dulmere stops before it can be, the windows shaded since cannot be brought back",
                        "the record of shaded windows could be saved again"}));
}

TEST_F(ShadedRecordTests, AFolderThatCannotBeMadeFailsTheSaveAndKeepsNothingHalfWritten) {
    // A file where the folder should be.
    ASSERT_EQ(Files::replaceDurably(home(), "in the way"), std::nullopt);
    record().isRead = true;
    EXPECT_EQ(record().save({window(7)}), ParkedFile::SaveOutcome::failed);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("(" + Files::reason(ENOTDIR) + ")"), std::string::npos) << said[0];
    EXPECT_EQ(Files::readWhole(home()), "in the way");
}

TEST_F(ShadedRecordTests, AFailedClearingIsSaidOncePerRunAndLeavesTheFile) {
    bool failing = true;
    auto remove = disk.remove;
    disk.remove = [&](const std::string& path) -> std::optional<std::string> {
        if (failing) return Files::reason(EROFS);
        return remove(path);
    };
    record().isRead = true;
    ASSERT_EQ(record().save({window(7)}), ParkedFile::SaveOutcome::saved);
    EXPECT_EQ(record().save({}), ParkedFile::SaveOutcome::failed);
    EXPECT_EQ(record().save({}), ParkedFile::SaveOutcome::failed);
    EXPECT_TRUE(Files::exists(file()));
    failing = false;
    EXPECT_EQ(record().save({}), ParkedFile::SaveOutcome::saved);
    EXPECT_FALSE(Files::exists(file()));
    EXPECT_EQ(said, (std::vector<std::string>{"the record of shaded windows could not be cleared (" +
                                                  Files::reason(EROFS) +
                                                  "); the next start looks for them, and finds them in view"}))
        << "no save had failed, so none is said to work again";
}

TEST_F(ShadedRecordTests, AFailedClearingStillLetsAFailedWriteWarnOfWhatItCosts) {
    bool writing = true;
    auto replace = disk.replace;
    disk.replace = [&](const std::string& path, std::string_view bytes) -> std::optional<std::string> {
        if (!writing) return Files::reason(ENOSPC);
        return replace(path, bytes);
    };
    disk.remove = [](const std::string&) -> std::optional<std::string> { return Files::reason(EROFS); };
    record().isRead = true;
    ASSERT_EQ(record().save({window(7)}), ParkedFile::SaveOutcome::saved);
    EXPECT_EQ(record().save({}), ParkedFile::SaveOutcome::failed);
    writing = false;
    EXPECT_EQ(record().save({window(8)}), ParkedFile::SaveOutcome::failed);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "the record of shaded windows could not be cleared (" + Files::reason(EROFS) +
                            "); the next start looks for them, and finds them in view",
                        "the record of shaded windows could not be saved (" + Files::reason(ENOSPC) +
                            "): if Dulmere stops before it can be, the windows shaded since cannot be brought back"}));
}

TEST_F(ShadedRecordTests, AnEmptySaveWithNoFileToRemoveSaysNothingAfterAFailedWrite) {
    disk.replace = [](const std::string&, std::string_view) -> std::optional<std::string> { return Files::reason(ENOSPC); };
    record().isRead = true;
    ASSERT_EQ(record().save({window(7)}), ParkedFile::SaveOutcome::failed);
    ASSERT_FALSE(Files::exists(file()));
    EXPECT_EQ(record().save({}), ParkedFile::SaveOutcome::saved);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "the record of shaded windows could not be saved (" + Files::reason(ENOSPC) +
                        "): if Dulmere stops before it can be, the windows shaded since cannot be brought back"}));
}

TEST_F(ShadedRecordTests, ARecordOfNoWindowsIsReadQuietly) {
    writeFile("[]");
    EXPECT_EQ(record().read(), std::vector<ParkedRecord>{});
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(names(), std::vector<std::string>{"parked.json"});
}

TEST_F(ShadedRecordTests, AnEmptyFileIsCopiedAsideAndReadsAsNoWindows) {
    writeFile("");
    EXPECT_EQ(record().read(), std::vector<ParkedRecord>{});
    EXPECT_EQ(said, std::vector<std::string>{
                        "the record of windows left hidden by a previous run could not be read at all: it was kept aside as " +
                        asideName});
    EXPECT_EQ(names(), std::vector<std::string>{asideName}) << "with its bytes aside, nothing is left to read again";
    EXPECT_EQ(Files::readWhole(home() + "/" + asideName), "");
}

TEST_F(ShadedRecordTests, AnElementThatCannotBeReadCostsOnlyItselfAndTheBytesGoAside) {
    const std::string good = ParkedFile::encode({window(7)}).bytes;  // "[{...}]"
    const std::string one = good.substr(1, good.size() - 2);
    const std::string bytes = "[" + one + ",{\"pid\":9,\"parkedX\":0,\"parkedY\":0,\"width\":1,\"restoreX\":0,"
                              "\"restoreY\":0}," + one + "]";
    writeFile(bytes);
    EXPECT_EQ(record().read(), (std::vector<ParkedRecord>{window(7), window(7)}));
    EXPECT_EQ(said, (std::vector<std::string>{
                        "1 of the windows left hidden by a previous run could not be read: the record was kept aside as " +
                            asideName,
                        "found 2 window(s) left hidden by a previous run"}));
    EXPECT_EQ(Files::readWhole(home() + "/" + asideName), bytes);
    EXPECT_EQ(Files::readWhole(file()), ParkedFile::encode({window(7), window(7)}).bytes)
        << "the record holds what was read, once its bytes are safe aside";
}

TEST_F(ShadedRecordTests, ASetAsideCopyNeverReplacesAnEarlierOne) {
    ASSERT_EQ(Files::makeFolders(home()), std::nullopt);
    ASSERT_EQ(Files::replaceDurably(home() + "/" + asideName, "earlier"), std::nullopt);
    writeFile("{not an array");
    EXPECT_EQ(record().read(), std::vector<ParkedRecord>{});
    const std::string numbered = "parked-unreadable-2025-03-03-1405-09-2.json";
    EXPECT_EQ(said, std::vector<std::string>{
                        "the record of windows left hidden by a previous run could not be read at all: it was kept aside as " +
                        numbered});
    EXPECT_EQ(Files::readWhole(home() + "/" + asideName), "earlier");
    EXPECT_EQ(Files::readWhole(home() + "/" + numbered), "{not an array");
}

TEST_F(ShadedRecordTests, BytesThatCannotBeCopiedAsideAreStillReadAsFarAsTheyGo) {
    disk.writeNew = [](const std::string&, std::string_view) -> std::optional<std::string> {
        return Files::reason(ENOSPC);
    };
    const std::string good = ParkedFile::encode({window(7)}).bytes;
    writeFile(good.substr(0, good.size() - 1) + ",17]");
    EXPECT_EQ(record().read(), std::vector<ParkedRecord>{window(7)});
    EXPECT_EQ(said, (std::vector<std::string>{
                        "the record of windows left hidden by a previous run could not all be read, nor kept aside (" +
                            Files::reason(ENOSPC) + ")",
                        "found 1 window(s) left hidden by a previous run"}));
}

TEST_F(ShadedRecordTests, ARecordThatCannotBeOpenedIsMovedAside) {
    writeFile("[]");
    disk.read = [](const std::string&) { return Files::PlainRead{Files::PlainRead::Kind::failed, {}, "EIO"}; };
    EXPECT_EQ(record().read(), std::vector<ParkedRecord>{});
    EXPECT_EQ(said, std::vector<std::string>{
                        "the record of windows left hidden by a previous run could not be opened: it was kept aside as " +
                        asideName});
    EXPECT_EQ(names(), std::vector<std::string>{asideName});
}

TEST_F(ShadedRecordTests, ARecordThatCanNeitherBeOpenedNorMovedIsTriedAgainAndSaidOnce) {
    writeFile("[]");
    bool stuck = true;
    auto read = disk.read;
    disk.read = [&](const std::string& path) {
        if (stuck) return Files::PlainRead{Files::PlainRead::Kind::failed, {}, "EIO"};
        return read(path);
    };
    disk.moveWithoutReplacing = [](const std::string&, const std::string&) -> std::optional<std::string> {
        return Files::reason(EBUSY);
    };
    EXPECT_EQ(record().read(), std::nullopt);
    EXPECT_EQ(record().read(), std::nullopt);
    EXPECT_TRUE(record().toldUnread);
    EXPECT_EQ(said, std::vector<std::string>{
                        "the record of windows left hidden by a previous run could not be opened, nor kept aside; it is "
                        "tried again"});
    stuck = false;
    EXPECT_EQ(record().read(), std::vector<ParkedRecord>{});
}

TEST_F(ShadedRecordTests, WhatIsNoPlainFileIsSetAsideUnreadAndNeverFollowed) {
    const std::string good = ParkedFile::encode({window(7)}).bytes;
    ASSERT_EQ(Files::makeFolders(home()), std::nullopt);
    ASSERT_EQ(Files::replaceDurably(folder.path() + "/elsewhere.json", good), std::nullopt);
    struct Case { const char* name; std::function<void()> make; };
    const Case cases[] = {
        {"a link to a record elsewhere", [&] { std::filesystem::create_symlink(folder.path() + "/elsewhere.json", file()); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(file()); }},
    };
    for (const Case& c : cases) {
        said.clear();
        for (const std::string& name : names()) std::filesystem::remove_all(home() + "/" + name);
        c.make();
        ShadedRecord record(std::make_shared<test::RecordInFolder>(home()), [this](const LogMessage& m) {
            said.push_back(m.text());
        }, disk);
        EXPECT_EQ(record.read(), std::vector<ParkedRecord>{}) << c.name;
        EXPECT_EQ(said, std::vector<std::string>{"the record of windows left hidden by a previous run is no plain file: it "
                                                 "was kept aside, unread, as " + asideName})
            << c.name;
        EXPECT_EQ(names(), std::vector<std::string>{asideName}) << c.name;
    }
    EXPECT_EQ(Files::readWhole(folder.path() + "/elsewhere.json"), good) << "what the link named is left alone";
}

TEST_F(ShadedRecordTests, ARecordLargerThanAnyIsSetAsideOnceUnread) {
    std::vector<ParkedRecord> many;
    while (ParkedFile::encode(many).bytes.size() <= ParkedFile::mostBytes) many.resize(many.size() + 1000, window(7));
    const std::string bytes = ParkedFile::encode(many).bytes;
    writeFile(bytes);
    for (int start = 1; start <= 2; ++start) {
        ShadedRecord run(std::make_shared<test::RecordInFolder>(home()), [this](const LogMessage& m) {
            said.push_back(m.text());
        }, disk);
        EXPECT_EQ(run.read(), std::vector<ParkedRecord>{}) << start;
    }
    EXPECT_EQ(said, std::vector<std::string>{"the record of windows left hidden by a previous run is larger than any "
                                             "record: it was kept aside, unread, as " + asideName})
        << "the next start finds nothing to read";
    EXPECT_EQ(names(), std::vector<std::string>{asideName});
    EXPECT_EQ(Files::readWhole(home() + "/" + asideName), bytes);
}

TEST_F(ShadedRecordTests, APartlyReadableRecordIsSetAsideOnceAcrossStartsWithoutASave) {
    const std::string good = ParkedFile::encode({window(7)}).bytes;
    writeFile(good.substr(0, good.size() - 1) + ",17]");
    for (int start = 1; start <= 2; ++start) {
        ShadedRecord run(std::make_shared<test::RecordInFolder>(home()), [](const LogMessage&) {}, disk);
        EXPECT_EQ(run.read(), std::vector<ParkedRecord>{window(7)}) << start;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{asideName, "parked.json"}));
}

TEST_F(ShadedRecordTests, RecordsBeyondTheMostAreSetAsideAndTheFirstAreRead) {
    std::vector<ParkedRecord> many;
    for (int pid = 1; pid <= 3000; ++pid) {
        ParkedRecord lost = window(pid);
        lost.lostSince = 4'000'000'000;
        many.push_back(lost);
    }
    const std::string bytes = ParkedFile::encode(many).bytes;
    ASSERT_LE(bytes.size(), ParkedFile::mostBytes);
    writeFile(bytes);
    const auto read = record().read();
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, std::vector<ParkedRecord>(many.begin(), many.begin() + ParkedFile::mostRecords));
    EXPECT_EQ(said, (std::vector<std::string>{
                        "the record of windows left hidden by a previous run holds 3000 windows, more than any desktop: "
                        "the first 500 are looked for, and the record was kept aside as " + asideName,
                        "found 500 window(s) left hidden by a previous run"}));
    EXPECT_EQ(Files::readWhole(home() + "/" + asideName), bytes);
    EXPECT_EQ(Files::readWhole(file()), ParkedFile::encode(*read).bytes);
}

TEST_F(ShadedRecordTests, ACopyWithoutTheFoldersLockNeitherReadsNorWritesTheRecordAndSaysSoOnce) {
    const std::string bytes = ParkedFile::encode({window(7)}).bytes;
    writeFile(bytes);
    EXPECT_EQ(record().read(), std::vector<ParkedRecord>{window(7)});
    record().isRead = true;

    std::vector<std::string> second;
    ShadedRecord other(std::make_shared<test::RecordInFolder>(home()), [&](const LogMessage& m) {
        second.push_back(m.text());
    }, disk);
    EXPECT_EQ(other.read(), std::nullopt);
    EXPECT_EQ(other.read(), std::nullopt);
    EXPECT_TRUE(other.unclaimed);
    EXPECT_EQ(other.save({window(8)}), ParkedFile::SaveOutcome::heldBack);
    other.isRead = true;  // even so
    EXPECT_EQ(other.save({}), ParkedFile::SaveOutcome::heldBack);
    EXPECT_EQ(Files::readWhole(file()), bytes) << "the first copy's record is untouched";
    EXPECT_EQ(second, std::vector<std::string>{
                          "another copy of Dulmere keeps the record of shaded windows (in another session, or another "
                          "flavor): this copy neither reads nor writes it, and cannot bring back the windows it leaves "
                          "shaded if it stops before rolling them down"});
    EXPECT_EQ(record().save({window(9)}), ParkedFile::SaveOutcome::saved) << "the first copy keeps it";
}

}  // namespace
}  // namespace ulv
