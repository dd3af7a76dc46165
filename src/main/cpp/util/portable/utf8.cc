// Portable code: no system calls.
#include "src/main/cpp/util/portable/utf8.h"

#include <iterator>
#include "src/main/cpp/util/portable/owned_string.h"

namespace cobalt_util {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Where wchar_t has 16 bits, a code point from U+10000 on becomes a surrogate pair: U+1F600 less
// 0x10000 is 0xF600, whose upper bits give 0xD83D and whose low ten bits give 0xDE00.
void AppendWide(char32_t cp, WString* out) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out->push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      return;
    }
  }
  out->push_back(static_cast<wchar_t>(cp));
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

WString Utf8ToWide(std::string_view utf8) {
  WString out;
  // Enough for any input: no sequence yields more wide units than it has bytes.
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<wchar_t>(c));
      ++i;
      continue;
    }
    // Stays 0 for a byte that cannot start a sequence: a stray continuation, 0xC0 and 0xC1 (which
    // could begin nothing but overlong forms), and 0xF5 upwards.
    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07, min = 0x10000;
    }
    // Take the longest valid prefix of the sequence; a broken one yields a
    // single replacement character for what was consumed.
    size_t k = 1;
    // k counts the bytes consumed. It starts at 1, so even an invalid lead byte moves the outer
    // loop forward.
    bool ok = len != 0;
    while (ok && k < len) {
      if (i + k >= n || !IsContinuation(static_cast<unsigned char>(utf8[i + k]))) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      ++k;
      // Reject overlong forms, surrogates and values above U+10FFFF as soon
      // as the second byte shows them.
      if (k == 2 && len > 2) {
        // The lowest value the sequence can still reach, with the remaining bits zero. E0 9F gives
        // 0x7C0, below 0x800 and so overlong; ED A0 gives 0xD800, a surrogate; F4 90 gives
        // 0x110000, too large.
        const char32_t top = cp << (6 * (len - 2));
        if (top < min || top > 0x10FFFF || (top >= 0xD800 && top <= 0xDFFF)) {
          ok = false;
          // Hands the second byte back, to be decoded by itself. It is a stray continuation there,
          // so ED A0 80 ends up as three replacement characters.
          --k;
          break;
        }
      }
    }
    if (ok) {
      AppendWide(cp, &out);
      i += len;
    } else {
      out.push_back(static_cast<wchar_t>(kReplacement));
      i += k;
    }
  }
  return out;
}

namespace {

// Appends the UTF-8 form of code point `cp` (at most U+10FFFF).
void AppendUtf8(char32_t cp, String* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // U+1F600 becomes F0 9F 98 80: three bits in the lead byte, then six in each of the others.
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Encodes `wide`; a lone surrogate becomes U+FFFD, or ends the encoding with
// false when `exact` is set.
bool EncodeUtf8(std::wstring_view wide, bool exact, String* out) {
  out->reserve(out->size() + wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = static_cast<char32_t>(wide[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      cp &= 0xFFFF;
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()) {
        const char32_t low = static_cast<char32_t>(wide[i + 1]) & 0xFFFF;
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // Reverses the split in AppendWide: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
          // The extra step of i skips the low half.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
    }
    // A surrogate that gets this far has no partner, since pairs were joined above.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      if (exact) return false;
      cp = kReplacement;
    }
    AppendUtf8(cp, out);
  }
  return true;
}

}  // namespace

String WideToUtf8(std::wstring_view wide) {
  String out;
  // The result can be ignored: without `exact` the encoder does not fail.
  EncodeUtf8(wide, false, &out);
  return out;
}

bool WideToUtf8Exact(std::wstring_view wide, String* utf8) {
  // Encoded into a local first, because a failure halfway leaves the text before the surrogate in
  // the output.
  String out;
  if (!EncodeUtf8(wide, true, &out)) return false;
  *utf8 = std::move(out);
  return true;
}

// Accepts the same sequences as Utf8ToWide decodes without replacement, but checks the range of
// the second byte instead of building the code point.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      // E0 with a second byte below A0 would be overlong (under U+0800); ED with one above 9F
      // would be a surrogate.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      // F0 below 90 would be overlong (under U+10000); F4 above 8F would pass U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // Must come before the reads below, which rely on the whole sequence being there.
    if (i + len > s.size()) return false;
    const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace cobalt_util
