// Frames, command and answer payloads, and reading what another property-list writer made.
#include "CommonCore/Desktop/MenuSnapshot.h"
#include "CommonCore/Protocol/SuiteFrame.h"
#include "Platform/PropertyList/PropertyList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace ulv {
namespace {

using Data = Plist::Data;
using Dict = Plist::Dictionary;
using ControlProtocol::Command;

Data fixture(const std::string& name) {
    std::ifstream in(std::string(ULV_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Data bytes(std::initializer_list<int> values) {
    Data out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

Data binary(const Plist& value) { return PropertyList::writeBinary(value); }

TEST(SuiteFrame, FrameCarriesUpToTheLimit) {
    struct Case { std::size_t size; std::optional<Data> header; };
    for (const auto& c : {Case{65536, bytes({0, 1, 0, 0})}, Case{65537, std::nullopt}, Case{0, bytes({0, 0, 0, 0})},
                          Case{258, bytes({0, 0, 1, 2})}}) {
        const Data payload(c.size, 0xAB);
        auto framed = SuiteFrame::frame(payload);
        ASSERT_EQ(framed.has_value(), c.header.has_value()) << c.size;
        if (!framed) continue;
        EXPECT_EQ(framed->size(), c.size + 4);
        EXPECT_EQ(Data(framed->begin(), framed->begin() + 4), *c.header);
        EXPECT_EQ(Data(framed->begin() + 4, framed->end()), payload);
    }
}

struct HeaderCase {
    const char* name;
    Data header;
    std::optional<std::size_t> length;
};

class SuiteFrameLength : public testing::TestWithParam<HeaderCase> {};

TEST_P(SuiteFrameLength, ReadsExactlyFourBytesUpToTheLimit) {
    EXPECT_EQ(SuiteFrame::length(GetParam().header), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Cases, SuiteFrameLength,
                         testing::Values(HeaderCase{"limit", bytes({0, 1, 0, 0}), 65536},
                                         HeaderCase{"pastTheLimit", bytes({0, 1, 0, 1}), std::nullopt},
                                         HeaderCase{"zero", bytes({0, 0, 0, 0}), 0},
                                         HeaderCase{"bigEndian", bytes({0, 0, 1, 2}), 258},
                                         HeaderCase{"threeBytes", bytes({0, 0, 0}), std::nullopt},
                                         HeaderCase{"fiveBytes", bytes({0, 0, 0, 0, 0}), std::nullopt},
                                         HeaderCase{"allOnes", bytes({0xFF, 0xFF, 0xFF, 0xFF}), std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The binary property list of an empty dictionary.
const Data emptyDictionary = bytes({'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xD0, 0x08,
                                    0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9});

TEST(SuiteFrame, MenuWithoutValuesFramesToTheseBytes) {
    const SuiteCommand menu(Command::menu, {});
    EXPECT_EQ(menu.plist, emptyDictionary);

    Data expected = bytes({0, 0, 0, 112, 'b', 'p', 'l', 'i', 's', 't', '0', '0',
                           0xD2, 1, 3, 2, 4,                        // {keys 1, 3; values 2, 4}
                           0x56, 'v', 'a', 'l', 'u', 'e', 's',      // "values"
                           0x4F, 0x10, 42});                        // data of 42 bytes
    expected.insert(expected.end(), emptyDictionary.begin(), emptyDictionary.end());
    const Data tail = bytes({0x54, 'w', 'o', 'r', 'd', 0x54, 'm', 'e', 'n', 'u',  // "word", "menu"
                             8, 13, 20, 65, 70,                                    // offsets
                             0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 5,
                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 75});
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(SuiteFrame::encode(menu), expected);
}

TEST(SuiteFrame, CommandReadsBackFromItsPayload) {
    const SuiteCommand command(Command::setKeys, Dict{{"id", "rollUp"}, {"modifiers", 3}});
    auto back = SuiteFrame::command(*SuiteFrame::payload(command));
    EXPECT_EQ(back, command);
    EXPECT_EQ(back->command(), Command::setKeys);
    EXPECT_EQ(back->values(), (Dict{{"id", "rollUp"}, {"modifiers", 3}}));
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct CommandCase {
    const char* name;
    Data payload;
    std::optional<SuiteCommand> expected;
};

class SuiteFrameCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(SuiteFrameCommand, ReadsTheWordAndValuesOrRefuses) {
    EXPECT_EQ(SuiteFrame::command(GetParam().payload), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuiteFrameCommand,
    testing::Values(
        CommandCase{"wordOf64Characters", binary(Dict{{"word", repeated("\xC3\xA9", 64)}}),
                    SuiteCommand(repeated("\xC3\xA9", 64), {})},
        CommandCase{"wordOf65Characters", binary(Dict{{"word", repeated("w", 65)}}), std::nullopt},
        CommandCase{"wordAsNumber", binary(Dict{{"word", 3}}), std::nullopt},
        CommandCase{"noWord", binary(Dict{{"values", Data{}}}), std::nullopt},
        CommandCase{"tourWithoutValues", binary(Dict{{"word", "tour"}}), SuiteCommand("tour", {})},
        CommandCase{"valuesOfAnotherKind", binary(Dict{{"word", "tour"}, {"values", "x"}}), SuiteCommand("tour", {})},
        CommandCase{"unknownWordStillReads", binary(Dict{{"word", "rewind"}}), SuiteCommand("rewind", {})},
        CommandCase{"list", binary(Plist::Array{"tour"}), std::nullopt},
        CommandCase{"empty", Data{}, std::nullopt},
        CommandCase{"notAPropertyList", bytes({'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2}), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SuiteFrame, UnknownWordGivesACommandWithoutCommand) {
    auto command = SuiteFrame::command(binary(Dict{{"word", "rewind"}}));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->command(), std::nullopt);
    EXPECT_TRUE(command->values().empty());
}

TEST(SuiteFrame, ValuesThatDoNotReadAreEmpty) {
    for (const Data& plist : {Data{}, bytes({1, 2, 3}), binary(Plist::Array{1})})
        EXPECT_TRUE(SuiteCommand("tour", plist).values().empty());
}

TEST(SuiteFrame, ReplyWithoutValuesIsSentAsAnEmptyDictionary) {
    const SuiteReply empty{Data{}};
    EXPECT_EQ(SuiteFrame::payload(empty), emptyDictionary);
    EXPECT_EQ(SuiteFrame::payload(SuiteReply(Dict{})), emptyDictionary);
    Data framed = bytes({0, 0, 0, 42});
    framed.insert(framed.end(), emptyDictionary.begin(), emptyDictionary.end());
    EXPECT_EQ(SuiteFrame::encode(empty), framed);
}

TEST(SuiteFrame, ReplyTooLargeForAFrameIsNotFramed) {
    const SuiteReply big(Dict{{"blob", Data(70000, 1)}});
    EXPECT_EQ(SuiteFrame::encode(big), std::nullopt);
}

TEST(SuiteFrame, ReplyKeepsThePayloadBytesAsTheyCame) {
    const Data xml = fixture("reply-menu.xml.plist");
    auto reply = SuiteFrame::reply(xml);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->plist, xml);
    EXPECT_TRUE(reply->values().contains("items"));
}

TEST(SuiteFrame, ReplyRefusesWhatIsNoDictionary) {
    EXPECT_EQ(SuiteFrame::reply(fixture("reply-list.binary.plist")), std::nullopt);
    EXPECT_EQ(SuiteFrame::reply(Data{}), std::nullopt);
    EXPECT_EQ(SuiteFrame::reply(bytes({'<', '?', 'x'})), std::nullopt);
}

// Written by another property-list writer (tests/data/make_link_fixtures.py).
const Dict setKeysValues{{"request", 7}, {"id", "rollUp"}, {"modifiers", 3}, {"keyCode", 12}, {"label", "Q"}};

struct FixtureCase {
    const char* name;
    const char* file;
    std::string word;
    Dict values;
};

class SuiteFrameFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(SuiteFrameFixture, CommandWrittenElsewhereReads) {
    auto command = SuiteFrame::command(fixture(GetParam().file));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->word, GetParam().word);
    EXPECT_EQ(command->values(), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuiteFrameFixture,
    testing::Values(FixtureCase{"menuBinary", "command-menu.binary.plist", "menu", {}},
                    FixtureCase{"setKeysBinary", "command-set-keys.binary.plist", "set-keys", setKeysValues},
                    FixtureCase{"setKeysXml", "command-set-keys.xml.plist", "set-keys", setKeysValues},
                    FixtureCase{"tourWithoutValuesXml", "command-tour-without-values.xml.plist", "tour", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SuiteFrame, FrameWrittenElsewhereReads) {
    const Data frame = fixture("frame-tour.bin");
    ASSERT_GE(frame.size(), 4u);
    auto length = SuiteFrame::length(std::span(frame).first(4));
    ASSERT_EQ(length, frame.size() - 4);
    auto command = SuiteFrame::command(std::span(frame).subspan(4));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->command(), Command::tour);
    EXPECT_TRUE(command->values().empty());
}

TEST(SuiteFrame, FrameOfAnXmlAnswerWrittenElsewhereReadsWithItsBytesKept) {
    const Data frame = fixture("frame-menu-reply.xml.bin");
    ASSERT_GE(frame.size(), 4u);
    ASSERT_EQ(SuiteFrame::length(std::span(frame).first(4)), frame.size() - 4);
    const auto payload = std::span(frame).subspan(4);
    auto reply = SuiteFrame::reply(payload);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->plist, Data(payload.begin(), payload.end()));
    EXPECT_EQ(reply->values(), SuiteReply(fixture("reply-menu.binary.plist")).values());
}

TEST(SuiteFrame, RepliesWrittenElsewhereInBothFormatsReadAlike) {
    auto binaryReply = SuiteFrame::reply(fixture("reply-menu.binary.plist"));
    auto xmlReply = SuiteFrame::reply(fixture("reply-menu.xml.plist"));
    ASSERT_TRUE(binaryReply && xmlReply);
    const Plist values(binaryReply->values());
    EXPECT_EQ(values, Plist(xmlReply->values()));

    MenuSnapshot::Item rollUp{.title = "Roll Up", .key = "r", .modifiers = 1048576};
    MenuSnapshot::Item inner{.title = "Inner", .checked = true, .indent = 2};
    MenuSnapshot::Item more{.title = "More", .items = std::vector{inner}};
    MenuSnapshot::Item off{.title = "Off", .enabled = false};
    EXPECT_EQ(MenuSnapshot::fromPlist(values.find("items")),
              MenuSnapshot({rollUp, MenuSnapshot::Item::separatorItem(), more, off}));
}

}  // namespace
}  // namespace ulv
