// SHA-256 message digest, for keeping passwords as salted, iterated hashes instead of their text. Feed the
// bytes in any number of pieces; the digest is the same as for the bytes in one piece.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t Sha256DigestBytes = 32;

struct Sha256Context {
  uint32_t state[8];
  uint64_t totalBytes;
  uint8_t block[64];
  uint32_t blockUsed;
};

void Sha256Init(Sha256Context* context);
void Sha256Update(Sha256Context* context, const void* data, size_t length);
void Sha256Final(Sha256Context* context, uint8_t digest[Sha256DigestBytes]);

void Sha256(const void* data, size_t length, uint8_t digest[Sha256DigestBytes]);
