#include "core/utf8.h"

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[p], 0 when none begins there.
std::size_t sequence_length(std::string_view text, std::size_t p) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[p + k]); };
    const unsigned char c = at(0);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // no overlong form
        if (c == 0xED) high = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;   // no overlong form
        if (c == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (p + length > text.size()) return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!continuation(at(k))) return 0;
    }
    return length;
}

}  // namespace

bool utf8_valid(std::string_view text) {
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t length = sequence_length(text, p);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

std::string utf8_from_latin1_bytes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t length = sequence_length(text, p);
        if (length > 0) {
            out.append(text.substr(p, length));
            p += length;
            continue;
        }
        // Latin-1 byte b is the code point U+00b: two bytes in UTF-8 (b is 0x80 or more here).
        const auto b = static_cast<unsigned char>(text[p]);
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
        ++p;
    }
    return out;
}

std::optional<std::string> utf8_to_latin1(std::string_view text) {
    if (!utf8_valid(text)) return std::nullopt;
    std::string out;
    out.reserve(text.size());
    for (std::size_t p = 0; p < text.size(); ++p) {
        const auto c = static_cast<unsigned char>(text[p]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && p + 1 < text.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++p]) & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return out;
}
