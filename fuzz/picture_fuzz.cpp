// Pictures and GET fields over arbitrary input: the picture parser, a value
// laid over the template and edited with every editing primitive, then the
// same picture on a real GET edited by a READ with scripted keys.
// Input: type byte, width byte, flags byte, then picture "\n" value "\n"
// keys (a 0 byte makes the next byte an extended key's scan code).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/sayget.h"
#include "runtime/interact/sayget_internal.h"
#include "runtime/interact/sayget_picture.h"

namespace {

using namespace zynex;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The pure part: template, literals and the editing primitives.
void EditThroughTemplate(std::string_view pic, std::string_view value, std::string_view keys, int width) {
  const picture::Picture p = picture::ParsePicture(pic, width, false);
  const std::string tmpl = p.function == 'M' ? std::string() : p.tmpl;
  const size_t len = p.end_follows ? tmpl.size() : static_cast<size_t>(width);
  picture::FieldEdit f(picture::ApplyLiterals(value, tmpl, len), tmpl);
  const std::string before = f.text();
  for (unsigned char k : keys) {
    switch (k % 14) {
      case 0: f.left(); break;
      case 1: f.right(); break;
      case 2: f.home(); break;
      case 3: f.end(); break;
      case 4: f.word_left(); break;
      case 5: f.word_right(); break;
      case 6: f.backspace(); break;
      case 7: f.del(); break;
      case 8: f.clear_to_end(); break;
      case 9: f.delete_word(); break;
      case 10: f.set_cursor(k); break;
      default: f.put(k, k & 1); break;
    }
    Check(f.text().size() == len);
    Check(f.cursor() < len || f.cursor() == 0);
    for (size_t i = 0; i < len; ++i)
      if (picture::IsLiteralAt(tmpl, i)) Check(f.text()[i] == before[i]);
  }
  Check(picture::NextChoice(p.tmpl, value, len).size() == len);
  sayget::ParseInteger(value);
  sayget::ParseReal(value, ',');
  sayget::DateValid(value, width % 9, width & 1);
  sayget::TimeValid(value, width & 2);
}

// A fresh headless machine, so no keys are left from the previous input.
void Setup() {
  auto c = std::make_unique<platform::HeadlessConsole>();
  platform::install_machine(std::make_unique<platform::Machine>(std::move(c)));
  SetHaltOff();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int type = 1 + data[0] % 13;
  if (type == kGetMemo) type = kGetString;
  const int width = data[1];
  const uint8_t flags = data[2];
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const size_t a = rest.find('\n');
  const std::string_view pic = rest.substr(0, a);
  std::string_view value, keys;
  if (a != std::string_view::npos) {
    const std::string_view tail = rest.substr(a + 1);
    const size_t b = tail.find('\n');
    value = tail.substr(0, b);
    if (b != std::string_view::npos) keys = tail.substr(b + 1);
  }
  EditThroughTemplate(pic, value, keys, width);

  // The READ on a fresh machine.
  Setup();
  ResetKeyboardLayer();
  InitKeyboardLayer();
  ResetSayGetState();
  ClearError();
  auto& console = static_cast<platform::HeadlessConsole&>(platform::machine().console());
  SetInsertMode(flags & 1);
  SetConfirm(flags & 2);
  SetKeepCursorInField(flags & 4);
  SetAllowEsc(flags & 8);
  SetGetDateFormat((flags >> 4) % 9, flags & 0x80);
  SetErrorTone(550, 100, 1);
  std::string text(value);
  uint8_t u8 = 0;
  int8_t i8 = 0;
  uint16_t u16 = 0;
  int16_t i16 = 0;
  int32_t i32 = 0;
  double real = 1.5;
  char ch = 'x';
  bool b = true;
  GetVar var;
  switch (type) {
    case kGetBoolean: var = &b; break;
    case kGetByte: var = &u8; break;
    case kGetChar: var = &ch; break;
    case kGetReal: var = &real; break;
    case kGetWord: var = &u16; break;
    case kGetInteger: var = &i16; break;
    case kGetShortInt: var = &i8; break;
    case kGetLongInt: var = &i32; break;
    default: var = &text; break;
  }
  SayGet(1 + width % 90, 1 + (flags % 30), std::string(value.substr(0, 20)), var, type, width,
         flags & 0x40 ? kFuzzyDate : width % 5);
  PICTURE(pic);
  Range(value.substr(0, 7), value.substr(0, 14));
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == 0 && i + 1 < keys.size()) console.ext(static_cast<uint8_t>(keys[++i]));
    else console.key(static_cast<uint8_t>(keys[i]));
  }
  console.key(0x11);  // ^Q ends the READ
  console.key(0x11);  // (a second one when the first dismissed a range message)
  try {
    Read();
  } catch (const platform::ScriptExhausted&) {
  }
  ResetSayGetState();
  return 0;
}
