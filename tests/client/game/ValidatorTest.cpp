#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "GameBoardFixture.h"

namespace {

class ValidatorTest : public GameBoardFixture {
protected:
    void SetUp() override {
        GameBoardFixture::SetUp();
        // Each answer is appended, so a test sees how many checks answered as well as what they
        // said.
        validator->onCheckTilesResponse.AddListener([this](bool ok) { answers.push_back(ok); });
    }

    // Lays "r4 j r6"-style words along a row from (row, column).
    void Row(int row, int column, const std::vector<std::string>& words) {
        for (const std::string& w : words) {
            // The column moves on before the word is looked at, so "." leaves an empty field.
            const int place = P(row, column++);
            if (w == ".") continue;
            if (w == "j") {
                OnBoard(place, 4, 0);
            } else {
                // The letter's position in "rbyg" is the colour: "b10" is colour 1, number 10. A
                // joker is laid as colour 4, number 0.
                OnBoard(place, std::string("rbyg").find(w[0]), std::stoi(w.substr(1)));
            }
        }
    }

    std::vector<bool> answers;
};

TEST_F(ValidatorTest, InfersJokersWritesThemBackAndAnswersBeforeReturning) {
    Row(7, 3, {"r4", "j", "r6"});
    validator->fromWhere = "move";
    validator->CheckForJokers(true);
    // No frame runs between the call and this line, so only an answer given within the call can
    // pass.
    EXPECT_EQ(answers, std::vector<bool>{true});
    TileController* joker = BoardTile(P(7, 4));
    // Between red 4 and red 6 the joker can only be red 5, and its colour flags shrink to red
    // alone.
    EXPECT_EQ(joker->tileNumber, 5);
    EXPECT_EQ(joker->tileColor, 0);
    EXPECT_EQ(joker->jokerColor, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(BoardTile(P(7, 3))->jokerColor, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_TRUE(validator->allOK);
    EXPECT_TRUE(validator->errorTiles.empty());
    EXPECT_EQ(board->validatedTiles.size(), 3u);
    EXPECT_EQ(validator->fromWhere, "move");
}

TEST_F(ValidatorTest, FailingTilesAreListedAndStartShaking) {
    Row(7, 3, {"r4", "r5", "r7"});
    OnBoard(P(0, 0), 1, 9);  // lone tile
    validator->CheckForJokers(true);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(validator->allOK);
    // The list is in board order, not laying order: the lone tile at 0 comes first though it was
    // laid last. All three tiles of the broken run are listed, not just the 7.
    EXPECT_EQ(validator->errorTiles, (std::vector<int>{0, P(7, 3), P(7, 4), P(7, 5)}));
    EXPECT_TRUE(validator->letsShake);
    for (int p : validator->errorTiles) EXPECT_TRUE(BoardTile(p)->isShaking) << p;
    EXPECT_EQ(board->validatedTiles.size(), 4u);
}

TEST_F(ValidatorTest, TwoJokersInALineFailTheCheckWithoutErrorTiles) {
    // Each row is a legal run by itself, with the jokers as red 4 and blue 8. Both jokers lie in
    // column 4, one above the other, and that column is the line with two jokers.
    Row(5, 2, {"r2", "r3", "j"});
    Row(6, 4, {"j", "b9", "b10"});
    validator->CheckForJokers(true);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(validator->allOK) << "no tile broke a rule of its own";
    EXPECT_TRUE(validator->errorTiles.empty());
    EXPECT_FALSE(validator->has2Jokers) << "cleared at the end of a failing check";

    // The next check of a legal board passes again.
    ui::UIObject::Destroy(BoardTile(P(6, 4))->object());
    ui::UIObject::Destroy(BoardTile(P(6, 5))->object());
    ui::UIObject::Destroy(BoardTile(P(6, 6))->object());
    validator->CheckForJokers(true);
    // The answers were not cleared, so the earlier false stays in front of the new true.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(ValidatorTest, ATwoJokerFlagOfAOneTileCheckFailsNoLaterLegalBoard) {
    // A single-tile check of a line with two jokers side by side raises the flag...
    Row(5, 2, {"r3", "j", "j", "r6"});
    validator->CheckForJokers(false);  // the jokers as laid out: numbers inferred, nothing judged
    validator->CheckTilesAround(P(5, 3), BoardTile(P(5, 3)));
    ASSERT_TRUE(validator->has2Jokers);
    for (int column = 2; column < 6; ++column) ui::UIObject::Destroy(BoardTile(P(5, column))->object());
    // ...which must not fail the whole-board check of a legal board that follows.
    Row(8, 3, {"b7", "b8", "b9"});
    validator->fromWhere = "move";
    validator->CheckForJokers(true);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(ValidatorTest, AFiveTileSetFailsWhereverItsJokerLies) {
    // A set has no colour twice: beside all four colours a joker can stand for no tile.
    for (int at = 0; at < 5; ++at) {
        SCOPED_TRACE(at);
        std::vector<std::string> words = {"r5", "b5", "y5", "g5"};
        // With at = 2 the row reads r5 b5 j y5 g5, which puts the joker in column 4, the one place
        // expected in errorTiles.
        words.insert(words.begin() + at, "j");
        Row(4 + 2 * at, 2, words);
        answers.clear();
        validator->fromWhere = "move";
        validator->CheckForJokers(true);
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_EQ(validator->errorTiles, (std::vector<int>{P(4 + 2 * at, 2 + at)}));
        // Emptied after each round, so the next check judges only its own row.
        for (int column = 2; column < 7; ++column) ui::UIObject::Destroy(BoardTile(P(4 + 2 * at, column))->object());
    }
}

TEST_F(ValidatorTest, CheckAllTilesJudgesOrdinaryTilesByTheirOwnColour) {
    // Tiles as laid out from a record still carry the template's "every colour" flags; a set
    // must not be mistaken for a run because of them.
    Row(4, 4, {"r5", "b5", "y5"});
    validator->fromWhere = "initialized";
    // Called directly, without CheckForJokers before it, so the colour flags are still those the
    // tiles were created with.
    validator->CheckAllTiles();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(ValidatorTest, WithoutPlayLocksTheTilesAroundJokersAndDoesNotCheck) {
    Row(1, 0, {"j", "r2", "r3"});
    OnBoard(14, 2, 3);  // end of the row above: not next to the joker at 15
    OnBoard(0, 1, 1);
    validator->CheckForJokers(false);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(BoardTile(0)->locked);
    EXPECT_TRUE(BoardTile(16)->locked);
    EXPECT_FALSE(BoardTile(17)->locked);
    EXPECT_FALSE(BoardTile(14)->locked);
    EXPECT_EQ(BoardTile(15)->tileNumber, 1);
    ASSERT_EQ(validator->leftBorder.size(), 15u);
    EXPECT_EQ(validator->leftBorder.back(), 210);
    ASSERT_EQ(validator->rightBorder.size(), 14u);
    EXPECT_EQ(validator->rightBorder.front(), 14);
    EXPECT_EQ(validator->rightBorder.back(), 209);

    board->UnlockTiles(board->boardFields[15]);
    EXPECT_FALSE(BoardTile(0)->locked);
    EXPECT_FALSE(BoardTile(16)->locked);
}

TEST_F(ValidatorTest, CheckMatchNeedsACommonValue) {
    EXPECT_TRUE(Validator::CheckMatch({0, 2}, {3, 2}));
    EXPECT_FALSE(Validator::CheckMatch({0}, {1, 2, 3}));
    // An empty list shares nothing, so it fails on either side.
    EXPECT_FALSE(Validator::CheckMatch({}, {0}));
    EXPECT_FALSE(Validator::CheckMatch({1}, {}));
}

TEST_F(ValidatorTest, CheckTilesAroundJudgesOneTile) {
    // The gap in column 6 keeps the groups apart: red 5 stands in a run of three, while blue 1 has
    // only blue 2 beside it, too short for a run.
    Row(7, 3, {"r4", "r5", "r6", ".", "b1", "b2"});
    EXPECT_TRUE(validator->CheckTilesAround(P(7, 4), BoardTile(P(7, 4))));
    EXPECT_FALSE(validator->CheckTilesAround(P(7, 7), BoardTile(P(7, 7))));
}

// Adds frame-by-frame sampling to the validator fixture. Sample times are engine times, so the
// windows given to Extreme count on the engine's clock, not from the start of a shake.
class ShakeTest : public ValidatorTest {
protected:
    struct Sample {
        double time;
        float angle;
        float alpha;
    };

    // Runs frames for `seconds`, noting the tile's angle and alpha after each.
    std::vector<Sample> Record(TileController* tile, double seconds) {
        std::vector<Sample> samples;
        const double end = engine.Time() + seconds;
        // The small margin keeps rounding in the summed frame times from adding one frame too
        // many.
        while (engine.Time() < end - 1e-9) {
            engine.StepFrame();
            samples.push_back({engine.Time(), tile->object()->rect.localRotation,
                               tile->object()->GetComponent<ui::CanvasGroup>()->alpha});
        }
        return samples;
    }

    // The sample with the largest (or smallest) angle within [from, to).
    static Sample Extreme(const std::vector<Sample>& samples, double from, double to, bool largest) {
        // The starting angle is beyond any real one, so the first sample in the window replaces
        // it. An empty window returns it unchanged, which fails the angle checks. Of equal angles
        // the earliest is kept.
        Sample best{0, largest ? -1e9f : 1e9f, 0};
        for (const Sample& s : samples) {
            if (s.time < from || s.time >= to) continue;
            if (largest ? s.angle > best.angle : s.angle < best.angle) best = s;
        }
        return best;
    }

    static constexpr double kFrame = 1.0 / 60;
};

TEST_F(ShakeTest, TurnsAndFadesInStepsOfAThirdOfASecond) {
    TileController* tile = OnBoard(P(3, 3), 0, 5);
    validator->CheckForJokers(true);  // a lone tile fails and shakes
    ASSERT_TRUE(tile->isShaking);
    const std::vector<Sample> samples = Record(tile, 1.5);

    // +5 at 0.3 s, -10 while fading to half at 0.6 s, +5 while fading back at 0.9 s, then +5
    // again at 1.2 s while the shake goes on.
    const Sample first = Extreme(samples, 0, 0.45, true);
    EXPECT_NEAR(first.angle, 5, 0.3f);
    EXPECT_NEAR(first.time, 0.3, 3 * kFrame);
    // Each window is centred on the expected peak, here 0.6 s, and is narrow enough to leave out
    // the neighbouring peaks.
    const Sample low = Extreme(samples, 0.45, 0.75, false);
    EXPECT_NEAR(low.angle, -5, 0.3f);
    EXPECT_NEAR(low.time, 0.6, 3 * kFrame);
    EXPECT_NEAR(low.alpha, 0.5f, 0.05f);
    const Sample again = Extreme(samples, 1.05, 1.35, true);
    EXPECT_NEAR(again.angle, 5, 0.3f);
    EXPECT_NEAR(again.time, 1.2, 5 * kFrame);
    for (const Sample& s : samples) {
        // Half a frame to either side singles out the sample nearest 0.9 s, where the tile should
        // be upright and opaque again.
        if (std::abs(s.time - 0.9) < kFrame / 2) {
            EXPECT_NEAR(s.angle, 0, 1.0f);
            EXPECT_NEAR(s.alpha, 1.0f, 0.1f);
        }
        EXPECT_GE(s.alpha, 0.5f - 1e-3f);
        EXPECT_LE(std::abs(s.angle), 5.0f + 1e-3f);
    }

    // Picking up a tile stops the shaking: the running turn ends back at the start angle.
    validator->letsShake = false;
    validator->ResetAllShakes();
    EXPECT_FALSE(tile->isShaking);
    // The flag drops at once, but angle and alpha need frames to settle; the samples themselves
    // are not used.
    Record(tile, 1.5);
    EXPECT_NEAR(tile->object()->rect.localRotation, 0, 0.01f);
    EXPECT_NEAR(tile->object()->GetComponent<ui::CanvasGroup>()->alpha, 1, 0.01f);
}

TEST_F(ShakeTest, AShakingTileIsNotShakenTwice) {
    TileController* tile = OnBoard(P(3, 3), 0, 5);
    validator->CheckForJokers(true);
    // Run again before any frame. A second shake on top of the first would push the angle past 5
    // degrees.
    validator->CheckForJokers(true);
    const std::vector<Sample> samples = Record(tile, 0.45);
    EXPECT_NEAR(Extreme(samples, 0, 0.45, true).angle, 5, 0.3f);
}

// A second check while a tile is still turning (Play pressed again mid-shake: the shakes are
// reset, then the board is checked) must not add a second turn on top of the running one.
TEST_F(ShakeTest, ASecondCheckMidShakeNeverTurnsATilePastItsAngle) {
    for (double at : {0.15, 0.35, 0.65, 0.95}) {
        SCOPED_TRACE(at);
        TileController* tile = OnBoard(P(3, 3), 0, 5);
        validator->CheckForJokers(true);
        std::vector<Sample> samples = Record(tile, at);
        validator->letsShake = false;  // as the Play button does
        validator->ResetAllShakes();
        validator->CheckForJokers(true);
        const std::vector<Sample> after = Record(tile, 2.5);
        samples.insert(samples.end(), after.begin(), after.end());
        for (const Sample& s : samples) ASSERT_LE(std::abs(s.angle), 5.0f + 0.05f) << "at " << s.time;
        ui::UIObject::Destroy(tile->object());
        engine.Advance(0.1);
    }
}

TEST_F(ShakeTest, ATileRemovedWhileShakingEndsItsShake) {
    TileController* tile = OnBoard(P(3, 3), 0, 5);
    validator->CheckForJokers(true);
    // At 0.4 s the tile is between its peaks at 0.3 and 0.6 s, so it is destroyed in the middle of
    // a turn.
    engine.Advance(0.4);
    ui::UIObject::Destroy(tile->object());
    engine.Advance(2);  // must neither crash nor touch the destroyed tile
    SUCCEED();
}

}  // namespace
