// A Form GET over a char array: must not compile (the static_assert says to
// use a std::string). With FORM_STRING defined the same program uses one and
// compiles, so a failure can only come from the char array.
#include <zynex/zynex.h>

int main() {
  zynex::Session session(zynex::Headless{});
  zynex::Form form;
#ifdef FORM_STRING
  std::string name;
#else
  char name[21] = "";
#endif
  form.Get(1, 1, "Name ", name, 20);
  return form.Read();
}
