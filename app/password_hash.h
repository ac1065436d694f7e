// A password kept as a memory-hard hash (Argon2id, the library's encoded string with its own salt and
// limits), never as its text. The empty password is "no password": scheme 0, which only the empty text
// matches. Records of the older iterated SHA-256 scheme still verify; setting a password always makes a
// record of the current scheme. Matching is byte-wise and case-sensitive and costs one hash: about 0.1 s and
// 64 MiB that the library takes and gives back itself, outside the program's allocator.
#pragma once
#include <cstdint>

constexpr uint8_t PasswordSchemeNone = 0;
constexpr uint8_t PasswordSchemeSha256 = 1;    // read from older files only, see PasswordHashCompute
constexpr uint8_t PasswordSchemeArgon2id = 2;  // the library's encoded string
constexpr uint32_t PasswordSaltBytes = 16;
constexpr uint32_t PasswordDigestBytes = 32;
constexpr uint32_t PasswordMaxIterations = 200000;  // a larger scheme-1 count read from a file is refused
constexpr uint32_t PasswordEncodedBytes = 128;      // the library's maximum string, its terminating NUL included

struct PasswordHash {
  uint8_t scheme;
  // Scheme 1.
  uint32_t iterations;
  uint8_t salt[PasswordSaltBytes];
  uint8_t digest[PasswordDigestBytes];
  // Scheme 2: NUL-terminated.
  char encoded[PasswordEncodedBytes];
};

void PasswordHashClear(PasswordHash* hash);  // no password
// A new record with a new salt; "" clears. False (the record unchanged) when the library cannot hash.
bool PasswordHashSet(PasswordHash* hash, const char* text);
bool PasswordHashMatches(const PasswordHash* hash, const char* text);
// A record read from outside: scheme 0; scheme 1 with a count from 1 to PasswordMaxIterations; scheme 2 with
// a string the library reads as Argon2id whose limits are at most the library's moderate ones (a stronger
// record would stall every check).
bool PasswordHashIsValid(const PasswordHash* hash);
// True for a record made under older settings (scheme 1, or other limits): setting it anew upgrades it.
bool PasswordHashNeedsRehash(const PasswordHash* hash);

// Scheme 1: d1 = SHA-256(salt, text); d(i+1) = SHA-256(d(i), salt, text); the digest is d(iterations).
void PasswordHashCompute(const uint8_t salt[PasswordSaltBytes], uint32_t iterations, const char* text,
                         uint8_t digest[PasswordDigestBytes]);
