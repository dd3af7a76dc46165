/*
 * Feeds raw event numbers to HandleControlEvent and EndsPreparingRun and checks their answers. No
 * console or process is involved: a fake supervisor logs what the handler asks of it, so one
 * string comparison covers both the actions and their order.
 */
#include "launcher/portable/supervision.h"

#include <string>

#include <gtest/gtest.h>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

struct FakeSupervisor : ChildSupervisor {
  void ReleaseChildFromJob() override { calls += "release "; }
  void WaitForChild() override { calls += "wait "; }
  // Each call appends a word and a space, so waiting before releasing would give "wait release "
  // and fail.
  String calls;
};

TEST(Supervision, ControlEvents) {
  const struct {
    uint32_t event;
    bool handled;
    String calls;
  } cases[] = {
      {kCtrlC, true, ""},
      {kCtrlBreak, true, ""},
      {kConsoleClose, true, "release wait "},
      {kLogoff, true, "release wait "},
      {kShutdown, true, "release wait "},
      {3, false, ""},
      {99, false, ""},
  };
  for (const auto& c : cases) {
    // A new fake for each case, since calls only grows.
    FakeSupervisor child;
    EXPECT_EQ(HandleControlEvent(c.event, &child), c.handled) << c.event;
    EXPECT_EQ(child.calls, c.calls) << c.event;
  }
  // Once the child has ended, Ctrl-C still finds the launcher finishing; the
  // other events are left to the system.
  EXPECT_TRUE(HandleControlEvent(kCtrlC, nullptr));
  EXPECT_FALSE(HandleControlEvent(kConsoleClose, nullptr));
}

TEST(Supervision, OnlyAnInterruptEndsARunBeforeItsChild) {
  for (uint32_t event : {kCtrlC, kCtrlBreak}) EXPECT_TRUE(EndsPreparingRun(event)) << event;
  // The casts give the braced list one element type; enumerators mixed with 3u would not compile.
  for (uint32_t event : {uint32_t{kConsoleClose}, uint32_t{kLogoff}, uint32_t{kShutdown}, 3u, 99u}) EXPECT_FALSE(EndsPreparingRun(event)) << event;
}

}  // namespace
}  // namespace wharf::launcher
