// The app-name matcher: the worked scores of each tier, the floors that keep the tiers apart, and the
// order of the names offered.
#include "ZentrelCore/Catalogue/Matcher.h"

#include <gtest/gtest.h>

namespace ulv::zentrel {
namespace {

TEST(Matcher, TheWorkedScoresOfEveryTier) {
    struct Row {
        std::string query, name;
        std::optional<int> score;
    };
    const Row table[] = {
        {"   ", "Sketch Pad", std::nullopt},
        {"pad", "", std::nullopt},
        {"pad", " \t ", std::nullopt},
        {"sketch pad", "Sketch Pad", 1000},
        {"SKETCHPAD", "Sketch Pad", 1000},
        {"resume", "R\u00E9sum\u00E9", 1000},
        {"resume", "Re\u0301sume\u0301", 1000},  // accents written as combining marks
        {"r\u00E9sum\u00E9", "Resume", 1000},
        {"code", "Deep Sky Code", 949},
        {"pai", "Paintbox", 895},
        {"chr", "Night Chronicle", 689},
        {"vsc", "Very Small Clock", 600},
        {"v", "Very Small Clock", 900 - 13},  // one letter scores by the start of the name, never by initials
        {"s", "Very Small Clock", 700 - 10 - 1},
        {"tymon", "Party Montage", 397},
        {"pbx", "Paintbox", 195},
        {"nbk", "Alpha Notebook", 145},
        {"xyz", "Paintbox", std::nullopt},
        {"box paint", "Paintbox", std::nullopt},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.query + " / " + row.name);
        EXPECT_EQ(Matcher::score(row.query, row.name), row.score);
    }
}

TEST(Matcher, WordsSplitAtEveryCharacterThatIsNoLetterOrNumber) {
    // "2do" is one word starting at 0: the letter after the digit starts none.
    EXPECT_EQ(Matcher::score("do", "2do"), 400 - 1);
    EXPECT_EQ(Matcher::score("2do", "2do"), 1000);
    // Punctuation splits words as blanks do, and stays in the name's length.
    EXPECT_EQ(Matcher::score("note", "Sticky-Note"), 960 - 11);
    EXPECT_EQ(Matcher::score("sn", "Sticky-Note"), 600);
    // A name that starts with punctuation: word 0 is never tested as a later word.
    EXPECT_EQ(Matcher::score("mail", "(Mail)"), 960 - 6);
    EXPECT_EQ(Matcher::score("mai", "(Mail)"), 400 - 1);
    Matcher::Name name("(Mail) Box");
    ASSERT_EQ(name.words().size(), 2u);
    EXPECT_EQ(name.wordStarts(), (std::vector<std::size_t>{0, 1, 6}));
}

TEST(Matcher, CharactersAreWhatTheUserSees) {
    const std::string flag = "\U0001F1E9\U0001F1EA";  // one flag made of two regional letters
    EXPECT_EQ(Matcher::score(flag, flag + " Maps"), 900 - 4);
    EXPECT_EQ(Matcher::score("\U0001F1EA", flag + " Maps"), std::nullopt);  // never half a flag
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // longer than seven bytes
    EXPECT_EQ(Matcher::score(family, "My " + family), 400 - 2);  // a picture is no letter: a run, not a word
    EXPECT_EQ(Matcher::score("\U0001F468\u200D\U0001F469", "My " + family), std::nullopt);
}

TEST(Matcher, TheFloorsKeepTheTiersApart) {
    const std::string many(120, 'x');
    struct Row {
        const char* tier;
        std::string query, name;
        int score;
    };
    const Row table[] = {
        {"a whole word", "code", "code " + many, 901},
        {"the start of the name", "co", "co" + many, 801},
        {"the start of a later word", "co",
         "a b c d e f g h i j k l m n o p q r s t code" + many, 601},
        {"a run of initials", "ab", "x y z q r s t u v w a b c d e f g h i j k l", 501},
        {"a run anywhere", "cod", many + "cod", 301},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.tier);
        EXPECT_EQ(Matcher::score(row.query, row.name), row.score);
    }
}

TEST(Matcher, CharactersInOrderCountFromEachWordStartWithinTheirGaps) {
    EXPECT_EQ(Matcher::score("pbx", "Paintbox"), 195);
    // From 0 the gaps are too many; the later word start gives the only candidate.
    EXPECT_EQ(Matcher::score("nbk", "Alpha Notebook"), 145);
    // Both kinds compete by value: from 0 (gaps 7) 193 beats the later start's 150 - 0.
    EXPECT_EQ(Matcher::score("acx", "Abcdefgh Cxz"), 193);
    // No start gives few enough gaps.
    EXPECT_EQ(Matcher::score("az", "Abcdefghijklmnopqrstuvwxyz"), std::nullopt);
}

TEST(Matcher, BestOrdersByScoreThenLengthThenLowerCasedTextThenPlace) {
    const std::vector<std::string> names{
        "Paint Studio",  // 0: 891
        "Pad",           // 1: 899
        "pad",           // 2: 899
        "Paintbox",      // 3: 894
        "Sketch Pad",    // 4: 689
        "PAD",           // 5: 899
        "Mail",          // 6: none
        "Papyrus",       // 7: 895
        "Pa",            // 8: 1000
        "Padding",       // 9: 895, and "padding" before "papyrus"
    };
    EXPECT_EQ(Matcher::best("pa", names, 6), (std::vector<std::size_t>{8, 1, 2, 5, 9, 7}));
    EXPECT_EQ(Matcher::best("pa", names, 0), std::vector<std::size_t>{});
    EXPECT_EQ(Matcher::best("pa", names, 100).size(), 9u);
    EXPECT_EQ(Matcher::best("zz", names, 6), std::vector<std::size_t>{});
}

TEST(Matcher, EqualScoresAndLengthsFollowTheLowerCasedTextThenTheList) {
    const std::vector<std::string> names{"Zeta Box", "beta Box", "Beta Box", "Alfa Box", "\u00C9zta Box"};
    // "box" is a whole word of each: 960 - 7 alike, lengths alike.
    EXPECT_EQ(Matcher::best("box", names, 6), (std::vector<std::size_t>{3, 1, 2, 0, 4}));
    // The names folded once give the same answer.
    const auto folded = Matcher::names(names);
    EXPECT_EQ(Matcher::best("box", folded, 6), Matcher::best("box", names, 6));
}

TEST(Matcher, TenMatchingNamesGiveTheSixBest) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("Tool " + std::string(static_cast<std::size_t>(10 - i), 'x'));
    EXPECT_EQ(Matcher::best("tool", names, 6), (std::vector<std::size_t>{9, 8, 7, 6, 5, 4}));
}

}  // namespace
}  // namespace ulv::zentrel
