#pragma once

// The value of one hexadecimal digit of either case, or -1 for any other character: the escapes
// of rich text, of settings keys and the "&H" numbers of playlists are read with it. A byte
// above 0x7F (a negative char) is no digit.
constexpr int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
