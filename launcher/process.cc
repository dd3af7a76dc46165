#include "launcher/process.h"

#include "launcher/process_internal.h"

#include <cstdlib>

#include "launcher/messages.h"
#include "launcher/portable/supervision.h"
#include "launcher/windowed.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

// The child runs in a job that kills it, and everything it starts, when the
// launcher's handle to the job closes, however the launcher ends. Only a
// process started with CREATE_BREAKAWAY_FROM_JOB leaves it.
cobalt_util::ScopedKernelHandle MakeKillOnCloseJob() {
  cobalt_util::ScopedKernelHandle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job.valid()) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof(limits))) {
    job.reset();
  }
  return job;
}

class RunningChild : public ChildSupervisor {
 public:
  RunningChild(HANDLE process, HANDLE job) : process_(process), job_(job) {}
  void ReleaseChildFromJob() override {
    if (job_ == nullptr) return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
    ::SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  }
  void WaitForChild() override { ::WaitForSingleObject(process_, INFINITE); }

 private:
  HANDLE process_;
  HANDLE job_;
};

// Inheritable copies of the launcher's standard handles, and the attribute
// that limits the child's inheritance to them.
class StandardHandlesForChild {
 public:
  StandardHandlesForChild() = default;
  StandardHandlesForChild(const StandardHandlesForChild&) = delete;
  StandardHandlesForChild& operator=(const StandardHandlesForChild&) = delete;
  ~StandardHandlesForChild() {
    if (attributes_ != nullptr) ::DeleteProcThreadAttributeList(attributes_);
    ::operator delete(storage_);
    for (size_t i = 0; i < count_; ++i) ::CloseHandle(copies_[i]);
  }
  /// Fills `startup` with the copies (the NUL device for a stream the
  /// launcher lacks); false if there is nothing to hand over (or the list
  /// cannot be made: then the copies alone).
  bool Prepare(STARTUPINFOEXW* startup) {
    HANDLE* slots[] = {&startup->StartupInfo.hStdInput, &startup->StartupInfo.hStdOutput,
                       &startup->StartupInfo.hStdError};
    const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
      const HANDLE own = ::GetStdHandle(ids[i]);
      HANDLE copy = nullptr;
      // A value that names nothing has no file type.
      const bool usable = own != nullptr && own != INVALID_HANDLE_VALUE && ::GetFileType(own) != FILE_TYPE_UNKNOWN;
      if (!usable || !::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE,
                                        DUPLICATE_SAME_ACCESS)) {
        // A stream the launcher was not given is the NUL device: left out,
        // the child would get one of a hidden console, and a read of its
        // input would wait for ever.
        SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
        copy = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr);
        if (copy == INVALID_HANDLE_VALUE) copy = nullptr;
      }
      if (copy != nullptr) copies_[count_++] = copy;
      *slots[i] = copy;
    }
    if (count_ == 0) return false;
    startup->StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    if (size == 0) return false;
    storage_ = ::operator new(size);
    attributes_ = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_);
    if (!::InitializeProcThreadAttributeList(attributes_, 1, 0, &size)) {
      attributes_ = nullptr;
      return false;
    }
    if (!::UpdateProcThreadAttribute(attributes_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, copies_,
                                     count_ * sizeof(HANDLE), nullptr, nullptr)) {
      return false;
    }
    startup->StartupInfo.cb = sizeof(*startup);
    startup->lpAttributeList = attributes_;
    return true;
  }
  /// Whether the child is to inherit handles: the copies, if there are any.
  BOOL inherit() const { return count_ == 0 ? FALSE : TRUE; }

 private:
  HANDLE copies_[3] = {};
  size_t count_ = 0;
  void* storage_ = nullptr;  // the attribute list's, of the size the system asks for
  LPPROC_THREAD_ATTRIBUTE_LIST attributes_ = nullptr;
};

ControlEventTarget g_control_target;

// Runs on a thread of the system's while the main thread waits or finishes.
BOOL WINAPI OnControlEvent(DWORD event) { return g_control_target.Handle(event) ? TRUE : FALSE; }

// Names the running child to the control handler for as long as it lives.
// The handler itself stays installed from the first child on: Ctrl-C reaches
// the launcher and its child independently, often after the child has ended,
// and the launcher must survive it to return the child's code and clean up.
// A handler routine, unlike SetConsoleCtrlHandler(NULL, TRUE), is not
// inherited by the child. A close event's handler waits for the child while
// it holds the lock; the child has ended by the time the scope ends (the
// main thread waited for it), so that wait ends too.
class ControlHandlerScope {
 public:
  explicit ControlHandlerScope(RunningChild* child) {
    InstallControlHandler();
    g_control_target.Set(child);
  }
  static void InstallControlHandler() {
    static const bool installed = ::SetConsoleCtrlHandler(OnControlEvent, TRUE) != 0;
    (void)installed;
  }
  ~ControlHandlerScope() { g_control_target.Set(nullptr); }
};

}  // namespace

// The handler runs on a system thread at any moment, so the pointer alone is
// not enough: between its read and its use the child's scope could end and
// close the handles. The lock closes that gap: the handler holds it (shared)
// for as long as it uses the child, and naming another child takes it
// (exclusive), so it waits for a handler in flight.
bool ControlEventTarget::Handle(uint32_t event) {
  ::AcquireSRWLockShared(&lock_);
  bool handled = true;
  if (preparing_ && EndsPreparingRun(event)) {
    ::InterlockedExchange(&interrupted_, 1);
  } else {
    handled = HandleControlEvent(event, child_);
  }
  ::ReleaseSRWLockShared(&lock_);
  return handled;
}

void ControlEventTarget::Set(ChildSupervisor* child) {
  ::AcquireSRWLockExclusive(&lock_);
  child_ = child;
  if (child != nullptr) preparing_ = false, child_named_ = true;
  ::ReleaseSRWLockExclusive(&lock_);
}

void ControlEventTarget::Prepare() {
  ::AcquireSRWLockExclusive(&lock_);
  preparing_ = !child_named_;
  ::ReleaseSRWLockExclusive(&lock_);
}

void EndRunOnInterrupt() {
  ControlHandlerScope::InstallControlHandler();
  g_control_target.Prepare();
}

void EndIfInterrupted() {
  if (!g_control_target.Interrupted()) return;
  RunFatalErrorCleanup();
  std::exit(static_cast<int>(STATUS_CONTROL_C_EXIT));
}

ChildOutcome StartChildAndWait(const WString& command_line, size_t program_length) {
  // CreateProcessW may write to the command line it is given.
  WString buffer = command_line;
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof(startup.StartupInfo);
  PROCESS_INFORMATION info = {};
  cobalt_util::ScopedKernelHandle job = MakeKillOnCloseJob();
  // Suspended, so that the child is in the job before its first instruction.
  // The windowed launcher may have no console: a console child would then
  // open a window of its own.
  const bool without_window = IsWindowed() && ::GetConsoleWindow() == nullptr;
  DWORD flags = (without_window ? CREATE_NO_WINDOW : 0) | (job.valid() ? CREATE_SUSPENDED : 0);
  // A console child of the windowed launcher gets the launcher's standard
  // handles (a build tool's pipes and files) only when they are handed over
  // explicitly, as inheritable copies, and it inherits nothing else.
  StandardHandlesForChild handed;
  if (IsWindowed() && handed.Prepare(&startup)) flags |= EXTENDED_STARTUPINFO_PRESENT;
  if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, handed.inherit(), flags, nullptr, nullptr,
                        &startup.StartupInfo, &info)) {
    const DWORD code = ::GetLastError();
    // The program is the line's first word, in the quotes BuildCommandLine
    // puts around it.
    const String reason = DescribeLastWindowsError(std::wstring_view(command_line.c_str() + 1, program_length));
    // The system says only "path not found" for a program it cannot start
    // because its path is too long.
    if (program_length >= MAX_PATH) {
      ReportLauncherError(
          "Cannot launch process: %ls\nReason: %s\nThe program's path is %u characters long: Windows cannot "
          "start a program from a path of 260 characters or more on this machine.",
          command_line.c_str(), reason.c_str(), static_cast<unsigned>(program_length));
    } else {
      ReportLauncherError("Cannot launch process: %ls\nReason: %s", command_line.c_str(), reason.c_str());
    }
    return {false, 0, code};
  }
  // Declared in this order so that the process handle closes first.
  cobalt_util::ScopedKernelHandle thread(info.hThread);
  cobalt_util::ScopedKernelHandle process(info.hProcess);
  // A parent job that forbids this leaves the child outside any job.
  if (job.valid() && !::AssignProcessToJobObject(job.get(), process.get())) job.reset();
  RunningChild running(process.get(), job.get());
  ControlHandlerScope handler(&running);
  // Interrupted while preparing: the child never runs.
  if (g_control_target.Interrupted()) {
    ::TerminateProcess(process.get(), STATUS_CONTROL_C_EXIT);
    EndIfInterrupted();
  }
  if (flags & CREATE_SUSPENDED) ::ResumeThread(thread.get());
  ::WaitForSingleObject(process.get(), INFINITE);
  DWORD exit_code = 0;
  if (!::GetExitCodeProcess(process.get(), &exit_code)) {
    const DWORD code = ::GetLastError();
    const String reason = DescribeLastWindowsError();
    ReportLauncherError("Cannot read the exit code of the child process: %s", reason.c_str());
    return {false, 0, code};
  }
  return {true, exit_code, 0};
}

}  // namespace wharf::launcher
