// Portable code: no system calls.
#include "launcher/java_args.h"

#include "src/main/cpp/util/utf8.h"

namespace wharf::launcher {

// The comparison is case-sensitive, and `value` is written on a match only, so a caller's earlier
// value survives a mismatch.
bool MatchFlagPrefix(const std::wstring& argument, const std::wstring& prefix, std::wstring* value) {
  if (argument.size() < prefix.size() || argument.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  std::wstring rest = argument.substr(prefix.size());
  // Without the length check a lone quote would count as both the opening and the closing one.
  // Quotes further inside stay: "a"b" becomes a"b.
  if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"') {
    rest = rest.substr(1, rest.size() - 2);
  }
  *value = std::move(rest);
  return true;
}

std::vector<std::wstring> SplitPieces(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  // After a trailing separator `start` equals the size and the loop ends: "a;;b;" gives a, an
  // empty piece and b.
  while (start < text.size()) {
    const size_t end = text.find(separator, start);
    if (end == std::wstring::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

ParseLimitResult ParseClassPathLimit(const std::wstring& text, int32_t* limit) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  // A digit must follow the sign directly, so " + 1" has none. `limit` is left alone on every
  // failure.
  if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return ParseLimitResult::kNoDigits;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // Checked after each digit, so a text of any length cannot overflow the 64-bit value.
    // 2147483648 must pass here because it is the magnitude of INT32_MIN; without a minus sign the
    // range check below refuses it.
    if (value > 2147483648LL) return ParseLimitResult::kOutOfRange;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return ParseLimitResult::kOutOfRange;
  *limit = static_cast<int32_t>(value);
  return ParseLimitResult::kOk;
}

bool EncodeClassPathEntry(const std::wstring& entry, std::string* encoded) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string utf8;
  if (!cobalt_util::WideToUtf8Exact(entry, &utf8)) return false;
  // Bytes of non-ASCII characters are all 0x80 or more: percent-encoded below.
  std::string out;
  // The bytes must be unsigned: a negative char would make kHex[b >> 4] read before the table.
  // 0xC3 gives %C3.
  for (unsigned char b : utf8) {
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~') {
      out.push_back(static_cast<char>(b));
    } else if (b == '\\') {
      // Only the backslash becomes a separator. A "/" in the entry takes the last branch and turns
      // into %2F.
      out.push_back('/');
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  *encoded = std::move(out);
  return true;
}

std::string ManifestFileBytes(const std::string& class_path_text) {
  std::string out = "Manifest-Version: 1.0\r\n";
  // A continuation line holds at most 72 bytes with its space. A length that is a multiple of 71
  // adds no blank continuation, and an empty text leaves just the version line.
  for (size_t at = 0; at < class_path_text.size(); at += 71) {
    if (at > 0) out.push_back(' ');
    out += class_path_text.substr(at, 71);
    out += "\r\n";
  }
  return out;
}

}  // namespace wharf::launcher
