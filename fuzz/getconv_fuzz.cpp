// Old ".GET" files of any content: conversion and the record layout round trip.
#include <cstdlib>

#include "runtime/screen/sqz.h"

using namespace zynex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto recs = ConvertGetFile({data, size});
  if (!recs) {
    if (size % kOldFieldRecordSize == 0) abort();
    return 0;
  }
  if (recs->size() != size / kOldFieldRecordSize) abort();
  for (const FieldRecord& f : *recs) {
    if (f.name.size() != 20 || f.picture.size() != 50) abort();
    if (!(DecodeField(EncodeField(f)) == f)) abort();
  }
  // Any 183 bytes decode; encoding the result is stable.
  if (size >= kFieldRecordSize) {
    const FieldRecord f = DecodeField(std::span<const uint8_t, kFieldRecordSize>(data, kFieldRecordSize));
    if (!(DecodeField(EncodeField(f)) == f)) abort();
  }
  return 0;
}
