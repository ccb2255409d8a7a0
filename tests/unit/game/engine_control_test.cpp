/*
 * Checks how the engine's control (mode, depth, time per move) goes together with the game clock,
 * and how both are saved and restored. Choosing a clock moves the mode to GAME CLOCK and remembers
 * the earlier one; "No Clock" brings it back. engine_control_json writes the control with the
 * clock's label and, for a custom clock, its spec. Restoring takes two steps:
 * restore_engine_control yields a control that works without a clock, and saved_game_clock tells
 * which clock to put in force, after which the switch runs as it does for a user's choice.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/game/engine_control.h"

namespace kx {
namespace {

// The return value is true just when the mode changes to the clock. Coming back from it also
// changes the mode but returns false, so a caller cannot take false to mean that nothing changed.
TEST(EngineControlFollowsClock, Cases) {
    struct Case {
        const char* name;
        bool quellon;
        const char* mode;
        const char* remembered;
        const char* clock;
        const char* mode_after;
        const char* remembered_after;
        bool switched;
    };
    // A switch overwrites the remembered mode: TIME PER MOVE with FIXED DEPTH remembered becomes
    // GAME CLOCK with TIME PER MOVE remembered. If the mode is already GAME CLOCK the memory
    // stays, since storing GAME CLOCK there would lose the mode to return to. When the memory is
    // empty or itself GAME CLOCK, "No Clock" falls back to FIXED DEPTH. With quellon set, neither
    // field moves.
    const Case cases[] = {
        {"depth switches to the clock", false, "FIXED DEPTH", "FIXED DEPTH", "5 MIN / GAME", "GAME CLOCK",
         "FIXED DEPTH", true},
        {"time per move is remembered", false, "TIME PER MOVE", "FIXED DEPTH", "15 SEC / MOVE", "GAME CLOCK",
         "TIME PER MOVE", true},
        {"already on the clock", false, "GAME CLOCK", "TIME PER MOVE", "30 MIN / GAME", "GAME CLOCK", "TIME PER MOVE",
         false},
        {"no clock brings it back", false, "GAME CLOCK", "TIME PER MOVE", "No Clock", "TIME PER MOVE", "TIME PER MOVE",
         false},
        {"nothing remembered gives depth", false, "GAME CLOCK", "", "No Clock", "FIXED DEPTH", "", false},
        {"a remembered clock gives depth", false, "GAME CLOCK", "GAME CLOCK", "No Clock", "FIXED DEPTH", "GAME CLOCK",
         false},
        {"no clock leaves other controls", false, "TIME PER MOVE", "FIXED DEPTH", "No Clock", "TIME PER MOVE",
         "FIXED DEPTH", false},
        {"quellon never switches", true, "FIXED DEPTH", "FIXED DEPTH", "5 MIN / GAME", "FIXED DEPTH", "FIXED DEPTH",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineControl control;
        control.mode = c.mode;
        control.mode_without_clock = c.remembered;
        // The call changes control in place, so the two fields are compared after it.
        EXPECT_EQ(engine_control_follows_clock(control, c.clock, c.quellon), c.switched);
        EXPECT_EQ(control.mode, c.mode_after);
        EXPECT_EQ(control.mode_without_clock, c.remembered_after);
    }
}

TEST(EngineControlFollowsClock, ADialogKeepsItsOwnChoiceAcrossClockChanges) {
    EngineControl control;
    control.mode = "GAME CLOCK";
    control.mode_without_clock = "TIME PER MOVE";
    // The dialog works on its own two strings, which follow_clock changes, so control keeps its
    // values while the user tries out clocks.
    std::string remembered = dialog_remembered_control(control);
    std::string mode = control.mode;
    EXPECT_EQ(remembered, "TIME PER MOVE");
    (void)follow_clock(mode, remembered, "No Clock");
    EXPECT_EQ(mode, "TIME PER MOVE");
    EXPECT_TRUE(control_fields_enabled("No Clock"));
    mode = "FIXED DEPTH";  // the user picks another control
    // This switch stores FIXED DEPTH over the remembered TIME PER MOVE, which is why the last step
    // returns to FIXED DEPTH.
    EXPECT_TRUE(follow_clock(mode, remembered, "3 MIN + 2 SEC"));
    // The fields for the other controls can be edited only while no clock is chosen.
    EXPECT_FALSE(control_fields_enabled("3 MIN + 2 SEC"));
    (void)follow_clock(mode, remembered, "No Clock");
    EXPECT_EQ(mode, "FIXED DEPTH");
}

TEST(EngineControlText, Cases) {
    struct Case {
        const char* name;
        bool quellon;
        bool own_pace;
        const char* mode;
        int depth;
        int movetime_ms;
        const char* clock;
        const char* text;
    };
    // The two flags come before the mode: quellon shows the level although the mode is GAME CLOCK,
    // and own_pace hides the fixed depth. Otherwise the game clock shows its label in lower case,
    // and a time per move shows seconds with at most one decimal: 1000 gives 1s, 2345 gives 2.3s.
    const Case cases[] = {
        {"quellon", true, false, "GAME CLOCK", 6, 1000, "5 MIN / GAME", "Master level"},
        {"emulated computer", false, true, "FIXED DEPTH", 6, 1000, "No Clock", "the computer's own level"},
        {"game clock", false, false, "GAME CLOCK", 6, 1000, "5 MIN / GAME", "5 min / game"},
        {"whole seconds", false, false, "TIME PER MOVE", 6, 1000, "No Clock", "1s per move"},
        {"half seconds", false, false, "TIME PER MOVE", 6, 1500, "No Clock", "1.5s per move"},
        {"tenth of a second", false, false, "TIME PER MOVE", 6, 100, "No Clock", "0.1s per move"},
        {"one decimal at most", false, false, "TIME PER MOVE", 6, 2345, "No Clock", "2.3s per move"},
        {"ten seconds", false, false, "TIME PER MOVE", 6, 10000, "No Clock", "10s per move"},
        {"depth", false, false, "FIXED DEPTH", 12, 1000, "No Clock", "fixed depth 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is the same in each case but appears in the text of the quellon case alone.
        EngineControl control{.mode = c.mode, .depth = c.depth, .movetime_ms = c.movetime_ms, .level = "Master"};
        EXPECT_EQ(engine_control_text(control, c.clock, c.quellon, c.own_pace), c.text);
    }
}

TEST(EngineControlFields, SecondsAndMilliseconds) {
    EXPECT_DOUBLE_EQ(movetime_field_seconds(1000), 1.0);
    // The field has one decimal. 1250 ms gives 1.2 while 1350 ms gives 1.4, so rounding halves
    // upwards, which would make the first 1.3, does not pass.
    EXPECT_DOUBLE_EQ(movetime_field_seconds(1250), 1.2);
    EXPECT_DOUBLE_EQ(movetime_field_seconds(1350), 1.4);
    EXPECT_DOUBLE_EQ(movetime_field_seconds(99), 0.1);
    EXPECT_EQ(movetime_from_field_seconds(1.5), 1500);
    // Anything below 100 ms is raised to 100, negative input included.
    EXPECT_EQ(movetime_from_field_seconds(0.0004), 100);
    EXPECT_EQ(movetime_from_field_seconds(0.05), 100);
    EXPECT_EQ(movetime_from_field_seconds(600.0), 600000);
    EXPECT_EQ(movetime_from_field_seconds(-3), 100);
    // Too large a number ends at the largest int. The limit has to apply before the conversion,
    // because turning a double outside the range of int into an int is undefined.
    EXPECT_EQ(movetime_from_field_seconds(1e300), std::numeric_limits<int>::max());
}

TEST(EngineControlFields, GameClockNeedsAClock) {
    EXPECT_EQ(clockless_game_clock_error("GAME CLOCK", "No Clock"),
              "Select a game clock when using GAME CLOCK engine control.");
    // The error needs both halves: GAME CLOCK mode and no clock. Either one alone gives nullopt.
    EXPECT_EQ(clockless_game_clock_error("GAME CLOCK", "5 MIN / GAME"), std::nullopt);
    EXPECT_EQ(clockless_game_clock_error("FIXED DEPTH", "No Clock"), std::nullopt);
}

const TimeControlSpec CUSTOM{.moves = 40, .minutes = 5, .increment_s = 3, .extra_moves = 20, .extra_minutes = 2};
// The raw JSON in the restore cases spells out this same label, so a change here has to be made
// there too.
const std::string CUSTOM_LABEL = "40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC";

TEST(SaveEngineControl, WholeObjectInOrder) {
    EngineControl control{.mode = "GAME CLOCK",
                          .mode_without_clock = "TIME PER MOVE",
                          .depth = 9,
                          .movetime_ms = 2500,
                          .level = "Expert"};
    // Comparing the dumped text also fixes the order of the keys, which a comparison of Json
    // objects might not. With no custom clock there is no time_control_spec key.
    EXPECT_EQ(engine_control_json(control, "5 MIN / GAME", std::nullopt).dump(),
              R"({"mode":"GAME CLOCK","mode_without_clock":"TIME PER MOVE","depth":9,"movetime_ms":2500,)"
              R"("time_control":"5 MIN / GAME","level":"Expert"})");
}

TEST(SaveEngineControl, ModeWithoutClockWhenNoneIsRemembered) {
    struct Case {
        const char* mode;
        const char* saved;
    };
    // With an empty memory the current mode is saved in its place, except GAME CLOCK, which cannot
    // serve without a clock and is saved as FIXED DEPTH.
    const Case cases[] = {
        {"TIME PER MOVE", "TIME PER MOVE"}, {"FIXED DEPTH", "FIXED DEPTH"}, {"GAME CLOCK", "FIXED DEPTH"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EngineControl control{.mode = c.mode, .mode_without_clock = ""};
        EXPECT_EQ(engine_control_json(control, "No Clock", std::nullopt)["mode_without_clock"], c.saved);
    }
}

TEST(SaveEngineControl, CustomSpecOnlyWhenTheCustomClockIsInForce) {
    const std::optional<CustomTimeControl> custom = CustomTimeControl{CUSTOM_LABEL, CUSTOM};
    // A custom clock exists here, but its label is not the one in force, so its spec is left out.
    // Saving it would tie the spec to the wrong label.
    EXPECT_FALSE(engine_control_json({}, "5 MIN / GAME", custom).contains("time_control_spec"));
    EXPECT_FALSE(engine_control_json({}, "No Clock", custom).contains("time_control_spec"));
    const Json saved = engine_control_json({}, CUSTOM_LABEL, custom);
    EXPECT_EQ(saved["time_control"], CUSTOM_LABEL);
    EXPECT_EQ(saved["time_control_spec"]["moves"], 40);
    EXPECT_EQ(saved["time_control_spec"]["extra_minutes"], 2.0);
}

// Three outcomes are told apart: a label to put in force, with a custom spec if one was saved;
// nothing to do, without a message; and a saved clock that cannot be used, with the reason in
// log_line.
TEST(RestoreSavedClock, Cases) {
    struct Case {
        const char* name;
        const char* ui;
        const char* in_force;
        std::optional<std::string> label;
        bool custom;
        std::optional<std::string> log_line;
    };
    // Missing data, "No Clock", a clock already in force and a ui that is not an object are all
    // silent. Without a spec the label must be a known name, so the custom label alone is refused.
    // With a spec each field is checked: minutes must be a number of at least 0, moves a whole
    // number. 1e300 passes as a number but fails the later check of the range. Messages quote the
    // value as JSON, so the text "5" keeps its quotes and the number 5 has none.
    const Case cases[] = {
        {"nothing saved", R"({})", "No Clock", std::nullopt, false, std::nullopt},
        {"no label", R"({"engine_control": {"mode": "FIXED DEPTH"}})", "No Clock", std::nullopt, false, std::nullopt},
        {"no clock saved", R"({"engine_control": {"time_control": "No Clock"}})", "No Clock", std::nullopt, false,
         std::nullopt},
        {"already in force", R"({"engine_control": {"time_control": "5 MIN / GAME"}})", "5 MIN / GAME", std::nullopt,
         false, std::nullopt},
        {"preset", R"({"engine_control": {"time_control": "5 MIN / GAME"}})", "No Clock", "5 MIN / GAME", false,
         std::nullopt},
        {"alias of an earlier version", R"({"engine_control": {"time_control": "40 MOVES / 120 MIN"}})", "No Clock",
         "40 MOVES / 120 MIN", false, std::nullopt},
        {"custom with its spec",
         R"({"engine_control": {"time_control": "40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC", "time_control_spec":
             {"per_move_s": 0, "moves": 40, "minutes": 5.0, "increment_s": 3, "extra_moves": 20, "extra_minutes": 2.0}}})",
         "No Clock", CUSTOM_LABEL, true, std::nullopt},
        {"custom saved by an older version",
         R"({"engine_control": {"time_control": "40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC"}})", "No Clock",
         std::nullopt, false,
         R"(saved clock "40 MOVES / 5 MIN + 20 MOVES / 2 MIN + 3 SEC" not restored: no time control of that name)"},
        {"spec not an object", R"({"engine_control": {"time_control": "X", "time_control_spec": [1]}})", "No Clock",
         std::nullopt, false, R"(saved clock "X" not restored: its spec is not an object: [1])"},
        {"negative minutes", R"({"engine_control": {"time_control": "X", "time_control_spec": {"minutes": -5}}})",
         "No Clock", std::nullopt, false, R"(saved clock "X" not restored: minutes is not a number of at least 0: -5)"},
        {"minutes as text", R"({"engine_control": {"time_control": "X", "time_control_spec": {"minutes": "5"}}})",
         "No Clock", std::nullopt, false,
         R"(saved clock "X" not restored: minutes is not a number of at least 0: "5")"},
        {"fraction of a move",
         R"({"engine_control": {"time_control": "X", "time_control_spec": {"moves": 2.5, "minutes": 1}}})", "No Clock",
         std::nullopt, false, R"(saved clock "X" not restored: moves is not a whole number of moves: 2.5)"},
        {"beyond what a clock counts",
         R"({"engine_control": {"time_control": "X", "time_control_spec": {"minutes": 1e300}}})", "No Clock",
         std::nullopt, false, R"(saved clock "X" not restored: its spec is out of range: {"minutes":1e+300})"},
        {"label not a text", R"({"engine_control": {"time_control": 5}})", "No Clock", std::nullopt, false,
         R"(saved clock 5 not restored: the label is not a text)"},
        {"ui not an object", R"([])", "No Clock", std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SavedClock saved = saved_game_clock(Json::parse(c.ui), c.in_force);
        EXPECT_EQ(saved.label, c.label);
        EXPECT_EQ(saved.custom.has_value(), c.custom);
        EXPECT_EQ(saved.log_line, c.log_line);
    }
}

// The custom clock comes back at the next start: what is saved brings back the same control.
TEST(RestoreSavedClock, CustomClockSurvivesARestart) {
    const std::optional<CustomTimeControl> before = CustomTimeControl{CUSTOM_LABEL, CUSTOM};
    EngineControl control{.mode = "GAME CLOCK", .mode_without_clock = "TIME PER MOVE", .depth = 8, .movetime_ms = 3000};
    const Json ui{{"engine_control", engine_control_json(control, CUSTOM_LABEL, before)}};
    // Going through text and back gives the test what a saved file would hold, not the Json object
    // built in memory.
    const Json file = Json::parse(ui.dump());

    const auto restored = restore_engine_control(file);
    // GAME CLOCK was saved, but no clock is in force yet, so the control starts with the
    // remembered TIME PER MOVE.
    EXPECT_EQ(restored.control.mode, "TIME PER MOVE");
    EXPECT_EQ(restored.control.depth, 8);
    const SavedClock saved = saved_game_clock(file, "No Clock");
    ASSERT_TRUE(saved.label && saved.custom);
    // The label and the spec must come back together: time_control_spec_for gets the restored
    // custom clock to find the spec for a label that is no preset.
    const auto [label, spec] = time_control_spec_for(*saved.label, saved.custom);
    EXPECT_EQ(label, CUSTOM_LABEL);
    EXPECT_EQ(spec, CUSTOM);
    // Putting it in force switches the engine to the clock, as before the restart.
    EngineControl after = restored.control;
    // The order matters: the clock is applied to the restored control, so the switch stores TIME
    // PER MOVE again and both modes end as they were saved.
    EXPECT_TRUE(engine_control_follows_clock(after, label, false));
    EXPECT_EQ(after.mode, "GAME CLOCK");
    EXPECT_EQ(after.mode_without_clock, "TIME PER MOVE");
}

}  // namespace
}  // namespace kx
