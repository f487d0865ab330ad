// PopImage on arbitrary bytes against a headless machine, and the decoder on
// its own: whatever decodes must squeeze back into an image that decodes to
// the same cells.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/popseam.h"
#include "runtime/screen/sqz.h"

using namespace zynex;

namespace {

void check_round_trip(const uint8_t* data, size_t size) {
  SqzImage img;
  if (ParseSqz({data, size}, img, true) != SqzStatus::kOk) return;
  std::vector<uint8_t> canvas(80 * kMaxScreenRows * 2, 0);
  const ImageRect r = SqzCellRect(img);
  if (!DecodeSqzCells({data, size}, img, r.left, r.top, Canvas{canvas.data(), kMaxScreenRows}, nullptr)) abort();
  // The working size that makes the writer code the image the same way.
  int size_type = img.type;
  if (size_type == 0) size_type = r.cells() == 1920 ? kFull25 : kFull24;
  const auto again = BuildSqzFile(CellView{canvas.data(), kMaxScreenRows}, r, size_type, {}, {});
  SqzImage img2;
  if (ParseSqz(again, img2, true) != SqzStatus::kOk) abort();
  std::vector<uint8_t> canvas2(canvas.size(), 0);
  if (!DecodeSqzCells(again, img2, r.left, r.top, Canvas{canvas2.data(), kMaxScreenRows}, nullptr)) abort();
  if (canvas != canvas2) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    platform::install_machine(std::make_unique<platform::Machine>(std::make_unique<platform::HeadlessConsole>()));
    return true;
  }();
  (void)ready;
  ResetErrorState();
  SetHaltOff();
  ResetSqzState();
  ResetImageState();
  if (size > 0 && (data[0] & 1)) SetForceMonochrome(true);
  size_t fields = 0;
  SetGetCallback([&](FieldBytes& rec) {
    fields += DecodeField(rec).name.size();
  });
  PopImage({data, size});
  (void)fields;
  check_round_trip(data, size);
  return 0;
}
