#include "outside_open_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = OutsideOpenGate::Clock;
using std::chrono::milliseconds;

// Two views, told apart by their addresses only.
char kEditor;
char kPageWindow;

// One step of a run: at `at_ms`, either a press in `where` or an open asked from there.
struct Step {
  enum Kind { Press, Open } kind;
  int at_ms;
  const void* where;
  bool opened;                // for Open: what the gate must answer
  bool engine_gesture = true;  // for Open: whether the engine says a gesture led to it
};

struct RunCase {
  const char* what;
  std::size_t limit;
  int window_ms;
  std::vector<Step> steps;
};

TEST(OutsideOpenGate, OneOpenPerPressAndAFewPerWindow) {
  const void* editor = &kEditor;
  const void* page = &kPageWindow;
  const RunCase cases[] = {
      {"no press, no open", 4, 60'000, {{Step::Open, 0, editor, false}}},
      {"a click that follows many links opens the first only",
       4,
       60'000,
       {{Step::Press, 0, editor, false},
        {Step::Open, 1, editor, true},
        {Step::Open, 1, editor, false},
        {Step::Open, 2, editor, false}}},
      {"each press opens one",
       4,
       60'000,
       {{Step::Press, 0, editor, false},
        {Step::Open, 1, editor, true},
        {Step::Press, 10, editor, false},
        {Step::Open, 11, editor, true}}},
      {"presses do not add up",
       4,
       60'000,
       {{Step::Press, 0, editor, false},
        {Step::Press, 1, editor, false},
        {Step::Press, 2, editor, false},
        {Step::Open, 3, editor, true},
        {Step::Open, 4, editor, false}}},
      {"a press in one view does not open from another",
       4,
       60'000,
       {{Step::Press, 0, editor, false},
        {Step::Open, 1, page, false},
        {Step::Open, 2, editor, true}}},
      {"a later press elsewhere takes the place of an unspent one",
       4,
       60'000,
       {{Step::Press, 0, editor, false},
        {Step::Press, 1, page, false},
        {Step::Open, 2, editor, false},
        {Step::Open, 3, page, true}}},
      {"past the limit a press opens nothing, and the window frees it again",
       2,
       1'000,
       {{Step::Press, 0, editor, false},
        {Step::Open, 0, editor, true},
        {Step::Press, 100, editor, false},
        {Step::Open, 100, editor, true},
        {Step::Press, 200, editor, false},
        {Step::Open, 200, editor, false},
        // The refused open left the press unspent: the first open leaves the window at
        // exactly its length, and the press then opens.
        {Step::Open, 999, editor, false},
        {Step::Open, 1'000, editor, true},
        {Step::Press, 1'050, editor, false},
        {Step::Open, 1'050, editor, false},
        {Step::Open, 1'100, editor, true}}},
      // What a page tries on its own is refused and counts nothing: the pupil's clicks
      // afterwards still open, as many as the limit allows.
      {"opens without a press count nothing toward the limit",
       2,
       1'000,
       {{Step::Open, 0, editor, false},
        {Step::Open, 1, editor, false},
        {Step::Open, 2, page, false},
        {Step::Press, 10, editor, false},
        {Step::Open, 10, editor, true},
        {Step::Press, 20, editor, false},
        {Step::Open, 20, editor, true}}},
      {"the links a click follows after the first count nothing toward the limit",
       2,
       1'000,
       {{Step::Press, 0, editor, false},
        {Step::Open, 0, editor, true},
        {Step::Open, 1, editor, false},
        {Step::Open, 2, editor, false},
        {Step::Open, 3, editor, false},
        {Step::Press, 10, editor, false},
        {Step::Open, 10, editor, true}}},
      {"an open that no gesture led to neither spends the press nor counts",
       2,
       1'000,
       {{Step::Press, 0, page, false},
        {Step::Open, 1, page, false, false},
        {Step::Open, 2, page, false, false},
        {Step::Open, 3, page, false, false},
        {Step::Open, 4, page, true},
        {Step::Press, 10, page, false},
        {Step::Open, 11, page, false, false},
        {Step::Open, 12, page, true}}},
  };
  for (const auto& c : cases) {
    OutsideOpenGate gate(c.limit, milliseconds(c.window_ms));
    const Clock::time_point start{};
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const Clock::time_point now = start + milliseconds(s.at_ms);
      if (s.kind == Step::Press) {
        gate.note_gesture(s.where);
      } else {
        EXPECT_EQ(gate.take(s.where, s.engine_gesture, now), s.opened) << c.what << ", step " << i << " at " << s.at_ms << " ms";
      }
    }
  }
}

TEST(RateWindow, CountsOnlyWhatItAllowed) {
  RateWindow rate(2, milliseconds(1'000));
  const Clock::time_point t{};
  EXPECT_TRUE(rate.allow(t));
  EXPECT_TRUE(rate.allow(t + milliseconds(1)));
  // Refused events are not counted: a steady stream of them must not hold the window shut.
  for (int ms = 2; ms < 1'000; ms += 10) EXPECT_FALSE(rate.allow(t + milliseconds(ms))) << ms;
  EXPECT_TRUE(rate.allow(t + milliseconds(1'000)));
  EXPECT_TRUE(rate.allow(t + milliseconds(1'001)));
  EXPECT_FALSE(rate.allow(t + milliseconds(1'002)));
}

}  // namespace
