// The typed access codes: the last four characters, any case, whatever came before.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/AccessCodes.h"

namespace {

// Only the last four typed characters count, in any case. "aaZb4m" matches through its last four,
// while "QX7KA" and "Q X7K" end in the wrong four and match nothing.
TEST(AccessCodes, MatchesTheLastFourCharactersIgnoringCase) {
    const struct {
        const char* typed;
        AccessCodes::Code code;
    } cases[] = {
        {"QX7K", AccessCodes::kEnable},        {"qx7k", AccessCodes::kEnable},
        {"aaZb4m", AccessCodes::kComplete},    {"vr2j", AccessCodes::kNextLevel},
        {"PQ8T", AccessCodes::kAllWands},      {"kj5w", AccessCodes::kPreviousLevel},
        {"yh3d", AccessCodes::kDoubleReach},   {"GF6X", AccessCodes::kLoadFormation},
        {"tm9z", AccessCodes::kSaveFormation}, {"QX7", AccessCodes::kNone},
        {"QX7KA", AccessCodes::kNone},         {"Q X7K", AccessCodes::kNone},
        {"", AccessCodes::kNone},
    };
    for (auto c : cases) {
        // A fresh AccessCodes object per case, so no keys typed in one case carry over into the
        // next.
        AccessCodes codes;
        for (char ch : std::string(c.typed)) codes.type(ch);
        EXPECT_EQ(codes.match(), c.code) << c.typed;
    }
}

TEST(AccessCodes, SpecialKeysBreakACode) {
    AccessCodes codes;
    for (char ch : std::string("QX7")) codes.type(ch);
    // A key value outside the character range sits among the last four. "QX7", that key and "K"
    // therefore match nothing.
    codes.type(1000 + 37);  // an arrow key
    codes.type('K');
    EXPECT_EQ(codes.match(), AccessCodes::kNone);
    // After clear() no code matches.
    codes.clear();
    EXPECT_EQ(codes.match(), AccessCodes::kNone);
}

}  // namespace
