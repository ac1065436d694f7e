// A password kept as a salted, iterated SHA-256 hash, never as its text. The empty password is "no password":
// it is kept as scheme 0 and only the empty text matches it. Matching is byte-wise and case-sensitive.
#pragma once
#include <cstdint>

#include "app/sha256.h"

constexpr uint8_t PasswordSchemeNone = 0;
constexpr uint8_t PasswordSchemeSha256 = 1;  // digest = H^n(salt, text), see PasswordHashCompute
constexpr uint32_t PasswordSaltBytes = 16;
constexpr uint32_t PasswordIterations = 20000;
constexpr uint32_t PasswordMaxIterations = 200000;  // a larger count read from a file is refused

struct PasswordHash {
  uint8_t scheme;
  uint32_t iterations;
  uint8_t salt[PasswordSaltBytes];
  uint8_t digest[Sha256DigestBytes];
};

void PasswordHashClear(PasswordHash* hash);                  // no password
void PasswordHashSet(PasswordHash* hash, const char* text);  // a new salt each time; "" clears
bool PasswordHashMatches(const PasswordHash* hash, const char* text);
// A record read from outside: a known scheme with a count from 1 to PasswordMaxIterations.
bool PasswordHashIsValid(const PasswordHash* hash);

// d1 = SHA-256(salt, text); d(i+1) = SHA-256(d(i), salt, text); the digest is d(iterations).
void PasswordHashCompute(const uint8_t salt[PasswordSaltBytes], uint32_t iterations, const char* text,
                         uint8_t digest[Sha256DigestBytes]);
