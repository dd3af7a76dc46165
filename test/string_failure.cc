// A program linked as the launchers are (their entry, their runtime
// replacements, no exceptions) that makes the string types fail as named by
// its argument: each must end it with the launcher's message and status 1,
// on every toolchain.
#include <cstdint>
#include <cstring>

#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

using cobalt_util::String;
using cobalt_util::WString;

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const WString which = argv[1];
  String s("abc");
  WString w(L"abc");
  // Sizes the optimiser cannot see through.
  volatile size_t huge = SIZE_MAX;
  if (which == L"insert-past-end") s.insert(4, "");
  if (which == L"substr-past-end") static_cast<void>(w.substr(4));
  if (which == L"compare-past-end") static_cast<void>(s.compare(4, 1, "a"));
  if (which == L"erase-past-end") w.erase(5);
  if (which == L"append-view-past-end") s.append(std::string_view("xy"), 3, 1);
  if (which == L"append-overflow") s.append(huge - 1, 'x');
  if (which == L"insert-overflow") w.insert(1, huge, L'x');
  if (which == L"reserve-max") w.reserve(huge);
  if (which == L"resize-max") s.resize(huge);
  return 0;
}
