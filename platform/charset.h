// The character set of the user's locale: how glyphs go out to the terminal
// and how typed bytes come in when the terminal does not speak UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zynex::platform {

enum class Charset : uint8_t { Utf8, Latin1, Latin9, Ascii };

// The character set of LC_ALL, LC_CTYPE or LANG (the first one set): as the
// name says it ("de_DE.ISO-8859-15", "en_US.utf8"), else as the installed
// locale says, else Latin-1 (what glibc gives a name without a set). "C",
// "POSIX", no locale at all and unknown sets are ASCII.
Charset locale_charset();
Charset charset_from_codeset(std::string_view codeset);
const char* charset_name(Charset c);

// The byte of `cp` in a single-byte set, -1 when the set lacks it.
int charset_encode(Charset c, char32_t cp);
// The code point of byte `b` in a single-byte set, -1 when it means nothing
// (C1 controls, bytes above 127 in ASCII).
int32_t charset_decode(Charset c, uint8_t b);

}  // namespace zynex::platform
