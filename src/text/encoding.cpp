/*
 * Checks bytes for well-formed UTF-8 and, when they fail, rereads them byte by byte as
 * Windows-1252 and rebuilds them as UTF-8. singleLineText and escapedControls both pass their
 * input through utf8OrWindows1252 first. That way they only ever see valid UTF-8 and can work on
 * single bytes, since every byte below 0x80 in valid UTF-8 is a whole character. singleLineText
 * blanks the C0 controls and DEL. escapedControls writes those, and the two-byte C1 controls, as
 * hex escapes.
 */
#include "text/encoding.h"

#include <array>
#include <cstdint>

namespace tubrix::text {

namespace {

// Code points of bytes 0x80 to 0x9F in Windows-1252; 0 where undefined.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Encodes in one, two or three bytes, which is enough for the code points below U+10000 that its
// callers pass; 0xE9 gives C3 A9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    size_t k = 0;
    while (k < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[k]);
        if (lead < 0x80) {
            ++k;
            continue;
        }
        int length = 0;
        std::uint8_t low = 0x80, high = 0xBF; // range of the second byte
        // Lead bytes C0, C1 and F5 up, and continuation bytes standing first, fall to the final
        // else and fail.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F; // nothing past U+10FFFF
        } else {
            return false;
        }
        // Checked before any later byte is read, so a sequence cut off at the end fails instead of
        // reading past the text.
        if (k + length > bytes.size())
            return false;
        const auto second = static_cast<std::uint8_t>(bytes[k + 1]);
        if (second < low || second > high)
            return false;
        for (int j = 2; j < length; ++j) {
            const auto next = static_cast<std::uint8_t>(bytes[k + j]);
            if (next < 0x80 || next > 0xBF)
                return false;
        }
        k += length;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Bytes from 0xA0 up take two bytes and the table's characters up to three, so this is a guess
    // and not a bound.
    out.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t c = kHighControls[b - 0x80];
            // Undefined bytes become U+FFFD, three bytes in UTF-8.
            appendUtf8(out, c ? c : 0xFFFD);
        } else {
            appendUtf8(out, b); // Latin-1 from 0xA0 up
        }
    }
    return out;
}

std::string utf8OrWindows1252(std::string_view bytes)
{
    // The choice is made for the whole text: one stray byte makes every byte, even those of valid
    // UTF-8 sequences, read as Windows-1252.
    return isValidUtf8(bytes) ? std::string(bytes) : windows1252ToUtf8(bytes);
}

std::string singleLineText(std::string_view bytes)
{
    std::string text = utf8OrWindows1252(bytes);
    for (char& c : text)
        if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

std::string escapedControls(std::string_view bytes)
{
    constexpr char kHex[] = "0123456789abcdef";
    const std::string text = utf8OrWindows1252(bytes);
    std::string out;
    out.reserve(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
        const auto b = static_cast<std::uint8_t>(text[k]);
        if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else if (b == 0xC2 && k + 1 < text.size() && static_cast<std::uint8_t>(text[k + 1]) <= 0x9F) {
            // U+0080 to U+009F, two bytes in UTF-8: C2 80 to C2 9F.
            const auto c = static_cast<std::uint8_t>(text[++k]);
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += text[k];
        }
    }
    return out;
}

} // namespace tubrix::text
