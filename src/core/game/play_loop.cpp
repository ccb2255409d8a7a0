/*
 * Judges engine answers and words the play loop's texts from the values passed in, keeping no
 * state of its own. The caller supplies the current generation and a snapshot of the play flags,
 * then acts on the returned verdict, plan or text. The caption and the plan test overlapping
 * flags, so a change to when sides may be switched concerns both.
 */
#include "core/game/play_loop.h"

#include "core/base/text_helpers.h"
#include "core/engine/engine_search.h"

namespace kx {

ResultVerdict judge_engine_result(const EngineResult& result, const GenerationCounter& generation) {
    // Staleness is tested first, so a failure from an outdated search cannot end the present turn:
    // a result of generation 4 is stale once the counter stands at 5, even with an error set.
    if (!generation.is_current(result.generation)) return ResultVerdict::stale;
    if (result.error) return ResultVerdict::error;
    if (!result.move || is_no_move(*result.move)) return ResultVerdict::no_move;
    return ResultVerdict::play;
}

std::string no_move_log_line(std::string_view engine_label, std::string_view note) {
    return "no move from " + std::string(engine_label) + ": " + std::string(note);
}

std::string_view move_now_caption(const PlayState& state) {
    const bool hand_over = !state.search_running && !state.move_held && state.human_vs_engine && state.user_to_move &&
                           !state.game_over && !state.replay && !state.setup;
    return hand_over ? ENGINE_MOVE_CAPTION : MOVE_NOW_CAPTION;
}

MoveNowPlan move_now_plan(const PlayState& state) {
    // A standing coach question outranks even a held move, and analysis is left running here
    // although analysis_on may be true.
    if (state.coach_question) return {false, MoveNowAction::answer_coach_no};
    // engine_turn stays when no branch below matches, for instance after the game is over with
    // nothing held or searching.
    MoveNowPlan plan{state.analysis_on, MoveNowAction::engine_turn};
    if (state.move_held)
        plan.action = MoveNowAction::play_held_move;
    else if (state.search_running && state.engine_turn)
        plan.action = MoveNowAction::stop_search;
    else if (state.human_vs_engine && state.user_to_move && !state.game_over && !state.replay && !state.setup)
        plan.action = MoveNowAction::switch_sides;
    return plan;
}

MessageText resigned_message(std::string_view engine_label, std::string_view control_text) {
    return {"GAME RESIGNED",
            "You resigned against " + std::string(engine_label) + " using " + std::string(control_text) + "."};
}

MessageText checkmate_message(bool user_won, std::string_view engine_label, std::string_view control_text) {
    const std::string label = ascii_upper(engine_label);
    if (user_won)
        return {"CONGRATULATIONS",
                "Congratulations! You beat " + label + "\nusing " + std::string(control_text) + ".\n\nWell played!"};
    return {"GAME OVER", label + " won using " + std::string(control_text) + "."};
}

}  // namespace kx
