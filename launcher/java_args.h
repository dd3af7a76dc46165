// The Java launcher's wrapper-flag grammar and the class-path manifest
// format. Portable code.
#ifndef WHARF_LAUNCHER_JAVA_ARGS_H_
#define WHARF_LAUNCHER_JAVA_ARGS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace wharf::launcher {

/// True if `argument` begins with `prefix`; `value` is then the rest, with
/// one pair of enclosing double quotes removed.
bool MatchFlagPrefix(const std::wstring& argument, const std::wstring& prefix, std::wstring* value);

/// Pieces between separators, read like lines: adjacent separators give an
/// empty piece, a trailing separator none, an empty text no piece at all.
std::vector<std::wstring> SplitPieces(const std::wstring& text, wchar_t separator);

enum class ParseLimitResult { kOk, kNoDigits, kOutOfRange };
/// A decimal number as wcstol reads it (white space, sign, digits, then
/// anything), within the signed 32-bit range.
ParseLimitResult ParseClassPathLimit(const std::wstring& text, int32_t* limit);

/// An entry as a Class-Path URL: unreserved ASCII kept, "\" as "/", all else
/// percent-encoded UTF-8. False if the entry holds a lone surrogate.
bool EncodeClassPathEntry(const std::wstring& entry, std::string* encoded);

/// The manifest file's bytes for a Class-Path text: "Manifest-Version: 1.0",
/// then the text cut every 71 characters, continuation lines starting with a
/// space, every line ended by CR LF.
std::string ManifestFileBytes(const std::string& class_path_text);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_JAVA_ARGS_H_
