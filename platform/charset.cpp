/*
 * Works out which character set the locale uses and converts single characters between Unicode and
 * that set's bytes. The locale name from the environment yields a codeset name, which is squashed
 * and matched to a Charset. The encode and decode functions take that value as an argument and
 * share one table of Latin-9 exceptions, so both directions agree.
 */
#include "platform/charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>

namespace zynex::platform {

namespace {

// Latin-9 replaces eight Latin-1 codes.
struct Swap {
  uint8_t byte;
  char32_t cp;
};
constexpr Swap kLatin9[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                            {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};

// Lower case without punctuation: "ISO-8859-15" and "iso885915" compare equal.
std::string squash(std::string_view s) {
  std::string out;
  for (char ch : s)
    if (std::isalnum(static_cast<unsigned char>(ch)))
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  return out;
}

}  // namespace

Charset charset_from_codeset(std::string_view codeset) {
  const std::string s = squash(codeset);
  if (s == "utf8") return Charset::Utf8;
  if (s == "iso88591" || s == "latin1" || s == "l1" || s == "iso885911987") return Charset::Latin1;
  if (s == "iso885915" || s == "latin9") return Charset::Latin9;
  return Charset::Ascii;
}

Charset locale_charset() {
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable set to an empty string counts as unset, and the next one is tried.
    if (v && *v) {
      name = v;
      break;
    }
  }
  if (!name) return Charset::Ascii;
  // A name that carries its set says it; the C library is asked only for
  // the others, and its global locale is left alone.
  const std::string_view n(name);
  if (const size_t dot = n.find('.'); dot != std::string_view::npos) {
    const size_t at = n.find('@', dot);
    // For "de_DE.ISO-8859-15@euro" dot is 5 and at is 17, so 11 characters from index 6 are taken;
    // without a modifier the length is npos, which runs to the end.
    return charset_from_codeset(n.substr(dot + 1, at == std::string_view::npos ? at : at - dot - 1));
  }
  if (n == "C" || n == "POSIX") return Charset::Ascii;
  if (locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
    // The codeset string belongs to loc, so it is turned into a Charset before loc is freed.
    const Charset c = charset_from_codeset(nl_langinfo_l(CODESET, loc));
    freelocale(loc);
    return c;
  }
  return Charset::Latin1;
}

const char* charset_name(Charset c) {
  switch (c) {
    case Charset::Utf8: return "UTF-8";
    case Charset::Latin1: return "ISO-8859-1";
    case Charset::Latin9: return "ISO-8859-15";
    case Charset::Ascii: break;
  }
  return "ASCII";
}

int charset_encode(Charset c, char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (c == Charset::Ascii || c == Charset::Utf8) return -1;
  if (c == Charset::Latin9) {
    for (const Swap& s : kLatin9) {
      if (s.cp == cp) return s.byte;
      // U+00A4 gave up its byte to the euro sign in Latin-9: without this exit the range test
      // below would return 0xA4, which decodes as U+20AC.
      if (s.byte == cp) return -1;
    }
  }
  return cp >= 0xA0 && cp <= 0xFF ? static_cast<int>(cp) : -1;
}

int32_t charset_decode(Charset c, uint8_t b) {
  if (b < 0x80) return b;
  if (c == Charset::Ascii || c == Charset::Utf8 || b < 0xA0) return -1;
  if (c == Charset::Latin9)
    for (const Swap& s : kLatin9)
      if (s.byte == b) return static_cast<int32_t>(s.cp);
  return b;
}

}  // namespace zynex::platform
