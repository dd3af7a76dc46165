// The only door to <windows.h> for the launcher and its library.
#ifndef COBALT_UTIL_WINDOWS_H_H_
#define COBALT_UTIL_WINDOWS_H_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>

#endif  // COBALT_UTIL_WINDOWS_H_H_
