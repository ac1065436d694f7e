#include "app/password_hash.h"

#include <cstring>

#include "app/clock_seed.h"

void PasswordHashClear(PasswordHash* hash) { std::memset(hash, 0, sizeof *hash); }

void PasswordHashSet(PasswordHash* hash, const char* text) {
  PasswordHashClear(hash);
  if (text[0] == 0) return;
  hash->scheme = PasswordSchemeSha256;
  hash->iterations = PasswordIterations;
  ClockSeedBytes(hash->salt, PasswordSaltBytes);
  PasswordHashCompute(hash->salt, hash->iterations, text, hash->digest);
}

bool PasswordHashMatches(const PasswordHash* hash, const char* text) {
  if (hash->scheme == PasswordSchemeNone) return text[0] == 0;
  if (!PasswordHashIsValid(hash)) return false;
  uint8_t digest[Sha256DigestBytes];
  PasswordHashCompute(hash->salt, hash->iterations, text, digest);
  uint8_t difference = 0;
  for (uint32_t i = 0; i < Sha256DigestBytes; ++i) difference |= digest[i] ^ hash->digest[i];
  return difference == 0;
}

bool PasswordHashIsValid(const PasswordHash* hash) {
  if (hash->scheme == PasswordSchemeNone) return true;
  return hash->scheme == PasswordSchemeSha256 && hash->iterations >= 1 && hash->iterations <= PasswordMaxIterations;
}

void PasswordHashCompute(const uint8_t salt[PasswordSaltBytes], uint32_t iterations, const char* text,
                         uint8_t digest[Sha256DigestBytes]) {
  size_t length = std::strlen(text);
  Sha256Context context;
  Sha256Init(&context);
  Sha256Update(&context, salt, PasswordSaltBytes);
  Sha256Update(&context, text, length);
  Sha256Final(&context, digest);
  for (uint32_t i = 1; i < iterations; ++i) {
    Sha256Init(&context);
    Sha256Update(&context, digest, Sha256DigestBytes);
    Sha256Update(&context, salt, PasswordSaltBytes);
    Sha256Update(&context, text, length);
    Sha256Final(&context, digest);
  }
}
