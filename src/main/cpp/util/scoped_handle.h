// Owning wrappers for Windows handles and system buffers.
#ifndef COBALT_UTIL_SCOPED_HANDLE_H_
#define COBALT_UTIL_SCOPED_HANDLE_H_

#include "src/main/cpp/util/windows_h.h"

namespace cobalt_util {

/// Owns a handle closed by Close(h); Empty() is the value that means "none".
template <typename Traits>
class ScopedGeneric {
 public:
  using Handle = typename Traits::Handle;
  ScopedGeneric() : handle_(Traits::Empty()) {}
  explicit ScopedGeneric(Handle h) : handle_(h) {}
  ~ScopedGeneric() { reset(); }
  ScopedGeneric(const ScopedGeneric&) = delete;
  ScopedGeneric& operator=(const ScopedGeneric&) = delete;
  ScopedGeneric(ScopedGeneric&& other) noexcept : handle_(other.release()) {}
  ScopedGeneric& operator=(ScopedGeneric&& other) noexcept {
    reset(other.release());
    return *this;
  }

  /// The owned handle, still owned.
  Handle get() const { return handle_; }
  /// True when a handle is owned.
  bool valid() const { return handle_ != Traits::Empty(); }
  /// Closes the owned handle and takes `h`.
  void reset(Handle h = Traits::Empty()) {
    if (valid()) Traits::Close(handle_);
    handle_ = h;
  }
  /// Gives up ownership without closing.
  Handle release() {
    Handle h = handle_;
    handle_ = Traits::Empty();
    return h;
  }

 private:
  Handle handle_;
};

struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return nullptr; }
  static void Close(Handle h) { ::CloseHandle(h); }
};

struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};

struct LocalBufferTraits {
  using Handle = void*;
  static Handle Empty() { return nullptr; }
  static void Close(Handle h) { ::LocalFree(h); }
};

/// A file, pipe or device handle: INVALID_HANDLE_VALUE means none.
using ScopedFileHandle = ScopedGeneric<FileHandleTraits>;
/// A process, thread, job or event handle: NULL means none.
using ScopedKernelHandle = ScopedGeneric<KernelHandleTraits>;
/// A FindFirstFileW search handle.
using ScopedFindHandle = ScopedGeneric<FindHandleTraits>;
/// A buffer the system allocated with LocalAlloc.
using ScopedLocalBuffer = ScopedGeneric<LocalBufferTraits>;

}  // namespace cobalt_util

#endif  // COBALT_UTIL_SCOPED_HANDLE_H_
