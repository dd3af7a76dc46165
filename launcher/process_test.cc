#include "launcher/process_internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace wharf::launcher {
namespace {

// A child whose wait blocks until the test lets it end, as a close event's
// handler waits for a child that handles its own event.
struct BlockingChild : ChildSupervisor {
  BlockingChild() : entered(CreateEventW(nullptr, TRUE, FALSE, nullptr)), release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~BlockingChild() override {
    CloseHandle(entered);
    CloseHandle(release);
  }
  void ReleaseChildFromJob() override {}
  void WaitForChild() override {
    ++waits;
    SetEvent(entered);
    WaitForSingleObject(release, INFINITE);
  }
  HANDLE entered, release;
  std::atomic<int> waits{0};
};

TEST(ControlEventTarget, TheChildStaysNamedUntilAHandlerInFlightReturns) {
  ControlEventTarget target;
  BlockingChild child;
  target.Set(&child);
  // A close event on another thread, as the system delivers it.
  std::atomic<bool> handled{false};
  std::thread handler([&] { handled = target.Handle(kConsoleClose); });
  ASSERT_EQ(WaitForSingleObject(child.entered, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  // The child's scope ends meanwhile: it must not let go of the child (and
  // close its handles) while the handler still uses it.
  HANDLE let_go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread scope_end([&] {
    target.Set(nullptr);
    SetEvent(let_go);
  });
  EXPECT_EQ(WaitForSingleObject(let_go, 300), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(child.release);
  handler.join();
  EXPECT_TRUE(handled);
  EXPECT_EQ(WaitForSingleObject(let_go, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  scope_end.join();
  CloseHandle(let_go);
  // A later event finds no child.
  EXPECT_FALSE(target.Handle(kConsoleClose));
  EXPECT_EQ(child.waits, 1);
}

TEST(ControlEventTarget, AnInterruptBeforeTheChildIsRecordedForTheMainThread) {
  BlockingChild child;
  SetEvent(child.release);
  {
    ControlEventTarget target;
    EXPECT_FALSE(target.Handle(kConsoleClose));  // not preparing: the system's
    target.Prepare();
    EXPECT_FALSE(target.Handle(kConsoleClose));
    EXPECT_FALSE(target.Interrupted());
    EXPECT_TRUE(target.Handle(kCtrlBreak));  // survived, to remove what the run made
    EXPECT_TRUE(target.Interrupted());
  }
  {
    // Once the child is named, the child decides, and an interrupt after it
    // ended finds the launcher finishing.
    ControlEventTarget target;
    target.Prepare();
    target.Set(&child);
    EXPECT_TRUE(target.Handle(kCtrlC));
    target.Set(nullptr);
    EXPECT_TRUE(target.Handle(kCtrlC));
    target.Prepare();  // a run prepares once, before its child
    EXPECT_TRUE(target.Handle(kCtrlC));
    EXPECT_FALSE(target.Interrupted());
  }
}

}  // namespace
}  // namespace wharf::launcher
