/*
 * Makes, checks and grades password records with libsodium. For non-empty text PasswordHashSet
 * writes an Argon2id record; PasswordHashMatches passes a record that holds a password through
 * PasswordHashIsValid first and then verifies it by its scheme, through PasswordHashCompute for
 * the older one. The limits are read out of the encoded string itself, so a record above them is
 * refused before any hashing starts.
 */
#include "app/password_hash.h"

#include <sodium.h>

#include <cstring>

static_assert(PasswordEncodedBytes == crypto_pwhash_STRBYTES);
static_assert(PasswordDigestBytes == crypto_hash_sha256_BYTES);

namespace {

constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
// The strongest record accepted from outside: each check of a typed text runs the hash once.
constexpr unsigned long long kMaxOpsLimit = crypto_pwhash_OPSLIMIT_MODERATE;
constexpr unsigned long long kMaxMemoryKiB = crypto_pwhash_MEMLIMIT_MODERATE / 1024;

// The static runs sodium_init once and keeps its answer, a failure included, for the rest of the
// run. The library returns 1 when it was already started, hence >= 0.
bool LibraryReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A decimal of 1 to 10 digits at *at, which moves behind it.
bool ReadDecimal(const char** at, unsigned long long* value) {
  const char* p = *at;
  *value = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    // Ten digits reach at most 9,999,999,999, so the 64-bit value cannot overflow. On failure *at
    // stays where it was.
    if (++digits > 10) return false;
    *value = *value * 10 + static_cast<unsigned>(*p - '0');
    ++p;
  }
  *at = p;
  return digits > 0;
}

// The memory (KiB) and pass count of an encoded string ("...$m=M,t=T,p=P$..."), within the moderate limits.
bool LimitsWithinBounds(const char* encoded) {
  // For "$m=65536,t=2,p=1$" this reads 65536 and 2.
  const char* at = std::strstr(encoded, "$m=");
  if (!at) return false;
  at += 3;
  unsigned long long memoryKiB = 0;
  unsigned long long passes = 0;
  if (!ReadDecimal(&at, &memoryKiB) || std::strncmp(at, ",t=", 3) != 0) return false;
  at += 3;
  if (!ReadDecimal(&at, &passes)) return false;
  return memoryKiB <= kMaxMemoryKiB && passes <= kMaxOpsLimit;
}

bool EncodedIsValid(const char* encoded) {
  // Must come first: the string functions below need a NUL inside the array, which a record read
  // from outside may lack.
  if (!std::memchr(encoded, 0, PasswordEncodedBytes)) return false;
  if (std::strncmp(encoded, crypto_pwhash_STRPREFIX, std::strlen(crypto_pwhash_STRPREFIX)) != 0) return false;
  // A result of 1 only means other limits than today's and is accepted; -1 means the string cannot
  // be read.
  if (!LibraryReady() || crypto_pwhash_str_needs_rehash(encoded, kOpsLimit, kMemLimit) < 0) return false;
  return LimitsWithinBounds(encoded);
}

}  // namespace

void PasswordHashClear(PasswordHash* hash) { std::memset(hash, 0, sizeof *hash); }

bool PasswordHashSet(PasswordHash* hash, const char* text) {
  if (text[0] == 0) {
    PasswordHashClear(hash);
    return true;
  }
  // Hashed into a local buffer so that a failure leaves the caller's record as it was.
  char encoded[PasswordEncodedBytes];
  if (!LibraryReady() || crypto_pwhash_str(encoded, text, std::strlen(text), kOpsLimit, kMemLimit) != 0) {
    return false;
  }
  PasswordHashClear(hash);
  hash->scheme = PasswordSchemeArgon2id;
  std::memcpy(hash->encoded, encoded, sizeof encoded);
  return true;
}

bool PasswordHashMatches(const PasswordHash* hash, const char* text) {
  if (hash->scheme == PasswordSchemeNone) return text[0] == 0;
  // Bounds the memory, passes or iterations before the record is put to work.
  if (!PasswordHashIsValid(hash)) return false;
  if (hash->scheme == PasswordSchemeArgon2id) {
    return crypto_pwhash_str_verify(hash->encoded, text, std::strlen(text)) == 0;
  }
  uint8_t digest[PasswordDigestBytes];
  PasswordHashCompute(hash->salt, hash->iterations, text, digest);
  // Compares in constant time, so the duration does not tell how many bytes agree.
  return sodium_memcmp(digest, hash->digest, PasswordDigestBytes) == 0;
}

bool PasswordHashIsValid(const PasswordHash* hash) {
  switch (hash->scheme) {
    case PasswordSchemeNone:
      return true;
    case PasswordSchemeSha256:
      return hash->iterations >= 1 && hash->iterations <= PasswordMaxIterations;
    case PasswordSchemeArgon2id:
      return EncodedIsValid(hash->encoded);
    default:
      return false;
  }
}

bool PasswordHashNeedsRehash(const PasswordHash* hash) {
  if (hash->scheme == PasswordSchemeSha256) return true;
  if (hash->scheme != PasswordSchemeArgon2id) return false;
  // An unreadable string gives -1 and so counts as needing a rehash too.
  return crypto_pwhash_str_needs_rehash(hash->encoded, kOpsLimit, kMemLimit) != 0;
}

void PasswordHashCompute(const uint8_t salt[PasswordSaltBytes], uint32_t iterations, const char* text,
                         uint8_t digest[PasswordDigestBytes]) {
  size_t length = std::strlen(text);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, salt, PasswordSaltBytes);
  crypto_hash_sha256_update(&state, bytes, length);
  crypto_hash_sha256_final(&state, digest);
  // The first digest is already made above, so a count of 3 runs this loop twice; 0 and 1 give the
  // same digest.
  for (uint32_t i = 1; i < iterations; ++i) {
    crypto_hash_sha256_init(&state);
    crypto_hash_sha256_update(&state, digest, PasswordDigestBytes);
    crypto_hash_sha256_update(&state, salt, PasswordSaltBytes);
    crypto_hash_sha256_update(&state, bytes, length);
    crypto_hash_sha256_final(&state, digest);
  }
}
