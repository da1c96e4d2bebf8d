#pragma once
// Text that must be UTF-8 (the JSON results file) from text read as bytes. Data files
// written on many systems are Latin-1: a byte that does not begin a well-formed UTF-8
// sequence is taken as the Latin-1 character of that byte, so that such text reads right
// ("gr\xf6\xdfe" becomes "größe") and UTF-8 text stays as it is.
#include <optional>
#include <string>
#include <string_view>

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points
// beyond U+10FFFF). O(size).
bool utf8_valid(std::string_view text);

// `text` with every well-formed UTF-8 sequence kept and every other byte replaced by the
// UTF-8 form of the Latin-1 character of that byte. O(size).
std::string utf8_from_latin1_bytes(std::string_view text);

// The Latin-1 bytes of UTF-8 text whose characters all lie in U+0000 to U+00FF (the inverse
// of utf8_from_latin1_bytes for such text); nothing for other text. O(size).
std::optional<std::string> utf8_to_latin1(std::string_view text);
