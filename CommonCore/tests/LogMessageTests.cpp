// Log messages: the three renderings, the private test, line breaks and marker rules.
#include "CommonCore/Log/LogMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace ulv {
namespace {

const std::string start(LogMessage::privateStart);
const std::string end(LogMessage::privateEnd);

struct Rendering {
    const char* name;
    std::function<LogMessage()> make;
    std::string text;
    std::string shareable;
    std::string marked;
    friend void PrintTo(const Rendering& c, std::ostream* os) { *os << c.name; }
};

struct Point3 {
    int x, y, z;
    std::string description() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")"; }
};

class LogMessageRenderings : public testing::TestWithParam<Rendering> {};

TEST_P(LogMessageRenderings, GivesTextShareableAndMarkedForms) {
    const Rendering& c = GetParam();
    LogMessage message = c.make();
    EXPECT_EQ(message.text(), c.text);
    EXPECT_EQ(message.shareable(), c.shareable);
    EXPECT_EQ(message.marked(), c.marked);
}

const std::string homeFile = "~/Documents/plan.txt";
const std::string tildeName = "~user";
const std::string absolute = "/Users/anna/x";
const std::string crlf = "a\r\nb";
const std::string withEnd = "/secret" + end + "leak";

INSTANTIATE_TEST_SUITE_P(
    Cases, LogMessageRenderings,
    testing::Values(
        Rendering{"PlainLiteral", [] { return LogMessage("app started"); }, "app started", "app started", "app started"},
        Rendering{"LiteralKeepsMarkersOnlyOutsideTheFile",
                  [] { return LogMessage("a\u2068b\u2069c"); }, "a" + start + "b" + end + "c",
                  "a" + start + "b" + end + "c", "abc"},
        Rendering{"LiteralKeepsItsLineBreaks", [] { return LogMessage("one\ntwo"); }, "one\ntwo", "one\ntwo", "one\ntwo"},
        Rendering{"TextStartingWithTildeSlashIsPrivate", [] { return LogMessage("opened ", homeFile, "."); },
                  "opened ~/Documents/plan.txt.", "opened <private>.",
                  "opened " + start + "~/Documents/plan.txt" + end + "."},
        Rendering{"TextStartingWithSlashIsPrivate", [] { return LogMessage("at ", absolute); },
                  "at /Users/anna/x", "at <private>", "at " + start + "/Users/anna/x" + end},
        Rendering{"TextStartingWithTildeOnlyIsPlain", [] { return LogMessage("user ", tildeName); },
                  "user ~user", "user ~user", "user ~user"},
        Rendering{"PathIsPrivate", [] { return LogMessage("file ", std::filesystem::path("notes.txt")); },
                  "file notes.txt", "file <private>", "file " + start + "notes.txt" + end},
        Rendering{"ErrorIsPrivate", [] { return LogMessage("failed: ", std::runtime_error("disk full")); },
                  "failed: disk full", "failed: <private>", "failed: " + start + "disk full" + end},
        Rendering{"ErrorCodeIsPrivate",
                  [] { return LogMessage("failed: ", std::make_error_code(std::errc::permission_denied)); },
                  "failed: Permission denied", "failed: <private>", "failed: " + start + "Permission denied" + end},
        Rendering{"NumbersAndFlagsArePlain", [] { return LogMessage("pid ", 42, " ok ", true, " at ", 1.5); },
                  "pid 42 ok true at 1.5", "pid 42 ok true at 1.5", "pid 42 ok true at 1.5"},
        Rendering{"RecordUsesItsDescription", [] { return LogMessage("at ", Point3{1, 2, 3}); },
                  "at (1, 2, 3)", "at (1, 2, 3)", "at (1, 2, 3)"},
        Rendering{"PrivatelyHidesAnyValue", [] { return LogMessage("count ", privately(7)); },
                  "count 7", "count <private>", "count " + start + "7" + end},
        Rendering{"CrLfInAValueIsOneBlank", [] { return LogMessage("got ", crlf); }, "got a b", "got a b", "got a b"},
        Rendering{"LineBreaksInAPrivateValueAreBlanks", [] { return LogMessage(privately(std::string("x\ny"))); },
                  "x y", "<private>", start + "x y" + end},
        Rendering{"MarkerInsideAPrivateValueCannotEndItsSpan", [] { return LogMessage("k ", withEnd); },
                  "k " + withEnd, "k <private>", "k " + start + "/secretleak" + end},
        Rendering{"MarkerInAPlainValueIsDroppedFromTheFile",
                  [] { return LogMessage("v ", std::string("a" + start + "b")); }, "v a" + start + "b",
                  "v a" + start + "b", "v ab"},
        Rendering{"BuilderAppendsPiecesInOrder",
                  [] {
                      LogMessage::StringInterpolation b(16, 2);
                      b.appendLiteral("moved ");
                      b.appendInterpolation(3);
                      b.appendLiteral(" windows to ");
                      b.appendInterpolationPrivate(std::string("Desk"));
                      return LogMessage(std::move(b));
                  },
                  "moved 3 windows to Desk", "moved 3 windows to <private>",
                  "moved 3 windows to " + start + "Desk" + end}),
    [](const testing::TestParamInfo<Rendering>& info) { return std::string(info.param.name); });

struct LineBreak {
    const char* name;
    std::string value;
    std::string expected;
    friend void PrintTo(const LineBreak& c, std::ostream* os) { *os << c.name; }
};

class LogMessageLineBreaks : public testing::TestWithParam<LineBreak> {};

TEST_P(LogMessageLineBreaks, BecomeOneBlankEach) {
    EXPECT_EQ(LogMessage::blanksForLineBreaks(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogMessageLineBreaks,
    testing::Values(LineBreak{"LineFeed", "a\nb", "a b"}, LineBreak{"VerticalTab", "a\vb", "a b"},
                    LineBreak{"FormFeed", "a\fb", "a b"}, LineBreak{"CarriageReturn", "a\rb", "a b"},
                    LineBreak{"CrLfIsOneCharacter", "a\r\nb", "a b"}, LineBreak{"LfCrIsTwo", "a\n\rb", "a  b"},
                    LineBreak{"NextLine", "a\u0085b", "a b"}, LineBreak{"LineSeparator", "a\u2028b", "a b"},
                    LineBreak{"ParagraphSeparator", "a\u2029b", "a b"},
                    LineBreak{"OtherTextUnchanged", "tab\there \u00e9", "tab\there \u00e9"}),
    [](const testing::TestParamInfo<LineBreak>& info) { return std::string(info.param.name); });

struct FromMarked {
    const char* name;
    std::string marked;
    std::string shareable;
    friend void PrintTo(const FromMarked& c, std::ostream* os) { *os << c.name; }
};

class LogMessageShareableFromMarked : public testing::TestWithParam<FromMarked> {};

TEST_P(LogMessageShareableFromMarked, HidesEverySpan) {
    EXPECT_EQ(LogMessage::shareable(GetParam().marked), GetParam().shareable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogMessageShareableFromMarked,
    testing::Values(FromMarked{"NoSpans", "plain line", "plain line"},
                    FromMarked{"OneSpan", "open " + start + "~/a" + end + " now", "open <private> now"},
                    FromMarked{"AdjacentSpans", start + "a" + end + start + "b" + end, "<private><private>"},
                    FromMarked{"UnclosedSpanHidesTheRest", "before " + start + "secret and more", "before <private>"},
                    FromMarked{"LoneEndIsDropped", "a" + end + "b", "ab"},
                    FromMarked{"SecondStartInsideAddsNothing", start + "a" + start + "b" + end + "c", "<private>c"},
                    FromMarked{"Empty", "", ""}),
    [](const testing::TestParamInfo<FromMarked>& info) { return std::string(info.param.name); });

TEST(LogMessageShareableFromMarked, AgreesWithTheMessagesOwnShareableForm) {
    // Stray UTF-8 fragments around a marker must not join into an end marker once it is dropped,
    // or the rest of the private value would leak from a shared file.
    const std::string strayAroundStart = "\xE2\x81" + start + "\xA9 rest of the secret";
    const std::string strayAroundEnd = "\xE2\x81" + end + "\xA8 more";
    const std::vector<LogMessage> messages = {
        LogMessage("copied ", absolute, " to ", homeFile, " in ", 3, " s"),
        LogMessage("k ", privately(strayAroundStart), " done"),
        LogMessage("k ", privately(strayAroundEnd), " done"),
    };
    for (const LogMessage& message : messages) EXPECT_EQ(LogMessage::shareable(message.marked()), message.shareable());
}

// A lone value becomes a message only when asked for by name, so that a call meant for the maths
// library (`log(x)` on a number) can never pick the log writer instead; a literal still reads as one.
static_assert(!std::is_convertible_v<double, LogMessage>);
static_assert(!std::is_convertible_v<int, LogMessage>);
static_assert(!std::is_convertible_v<std::string, LogMessage>);
static_assert(std::is_constructible_v<LogMessage, double>);
static_assert(std::is_convertible_v<const char (&)[6], LogMessage>);

TEST(LogMessageOfOneValue, IsItsDescriptionWhenMadeByName) {
    EXPECT_EQ(LogMessage(2.5).text(), "2.5");
    EXPECT_EQ(LogMessage(std::string("/private/path")).shareable(), "<private>");
}

}  // namespace
}  // namespace ulv
