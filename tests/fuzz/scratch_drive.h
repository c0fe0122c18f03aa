// A scratch drive C for fuzz targets that read stored data through the DOS
// services: a temporary directory made once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/dos.h"

namespace bvx::fuzz {

// The DOS services over the scratch drive.
Dos& ScratchDos();

// Writes `n` bytes as the file `name` in the drive's root (replacing it).
void PutFile(const std::string& name, const uint8_t* data, size_t n);

// Splits fuzz input into `parts` pieces: each but the last is preceded by
// a 2-byte length (cut to what is left).
struct Pieces {
  const uint8_t* data[12];
  size_t size[12];
};
Pieces Split(const uint8_t* data, size_t n, int parts);

}  // namespace bvx::fuzz
