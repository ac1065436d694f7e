/*
 * Checks password records through their whole life: setting a password, testing a text against the
 * record, judging whether a record is well formed, and asking whether it should be hashed again.
 * Two kinds of stored hash are covered, the iterated SHA-256 records of scheme 1 and the Argon2id
 * strings made by libsodium, besides the record that holds no password. The helpers build records
 * without going through PasswordHashSet, so the tests can feed in old, damaged or differently
 * tuned ones. Fixed digests pin the old computation, while Argon2id results are judged by
 * behaviour because their salt is random.
 */
#include "app/password_hash.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t* bytes, size_t n) {
  std::string text;
  // Room for two hex digits and the NUL that snprintf adds.
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    text += two;
  }
  return text;
}

// The caller must supply at least 2 * n hex digits, as the length of the text is not checked. The
// width in %2x stops each read after one byte's digits, so "a0a3" gives a0, then a3.
void FromHex(const char* hex, uint8_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned byte = 0;
    std::sscanf(hex + 2 * i, "%2x", &byte);
    out[i] = static_cast<uint8_t>(byte);
  }
}

// A scheme-1 record as the iterated SHA-256 code wrote it for "Open Sesame" (salt a0 a3 a6 ...).
PasswordHash OldRecord() {
  PasswordHash hash{};
  hash.scheme = PasswordSchemeSha256;
  hash.iterations = 20000;
  FromHex("a05d959f94bf0fddaf2a2c5f98aed7a5", hash.salt, PasswordSaltBytes);
  FromHex("e59f3bb52d6197f782fc85fe886aed05c8ff378fbdd0aac2c4d78ea98ab80efe", hash.digest, PasswordDigestBytes);
  return hash;
}

// An encoded string made by the library under other limits.
PasswordHash Argon2idRecord(const char* text, unsigned long long ops, size_t memory) {
  PasswordHash hash{};
  hash.scheme = PasswordSchemeArgon2id;
  // EXPECT, not ASSERT: an ASSERT returns without a value, which a function returning a record
  // cannot do.
  EXPECT_EQ(crypto_pwhash_str(hash.encoded, text, std::strlen(text), ops, memory), 0);
  return hash;
}

TEST(PasswordHash, ASetPasswordMatchesExactlyItsOwnBytes) {
  struct Case {
    const char* title;
    std::string password;
    std::vector<std::string> others;  // texts that must not match
  };
  // The bytes run from '!' to 'z' and hold no NUL, so c_str() hands over the full 1,000.
  const std::string thousand = [] {
    std::string text;
    for (int i = 0; i < 1000; ++i) text.push_back(static_cast<char>('!' + i % 90));
    return text;
  }();
  std::string thousandChanged = thousand;
  // The last byte is '!' + 999 % 90 = '*', which becomes '+': a hash that ignored the tail of a
  // long text would still match.
  thousandChanged[999] ^= 1;
  // The third row's wrong texts have bit 7 cleared, the last byte missing, and e9 turned into c9,
  // its Latin-1 capital. In the first of them 80 becomes 00, which ends the string there.
  const std::vector<Case> cases = {
      {"plain text", "Open Sesame", {"open sesame", "OPEN SESAME", "Open Sesame ", "Open Sesam", ""}},
      {"1,000 bytes", thousand, {thousandChanged, thousand.substr(0, 999), thousand + "x", ""}},
      {"bytes with bit 7 set", "\xe9t\xe9 \xff\x80", {"\x69t\x69 \x7f\x00", "\xe9t\xe9 \xff", "\xc9T\xc9 \xff\x80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    PasswordHash hash;
    ASSERT_TRUE(PasswordHashSet(&hash, c.password.c_str()));
    EXPECT_EQ(hash.scheme, PasswordSchemeArgon2id);
    EXPECT_TRUE(PasswordHashIsValid(&hash));
    EXPECT_FALSE(PasswordHashNeedsRehash(&hash));
    EXPECT_TRUE(PasswordHashMatches(&hash, c.password.c_str()));
    for (const std::string& other : c.others) {
      SCOPED_TRACE(other.size());
      EXPECT_FALSE(PasswordHashMatches(&hash, other.c_str()));
    }
    // Built with an explicit size, so the search covers the record's raw bytes past any NUL.
    const std::string record(reinterpret_cast<const char*>(&hash), sizeof hash);
    EXPECT_EQ(record.find(c.password), std::string::npos) << "the text is not kept";
  }
  PasswordHash first;
  PasswordHash second;
  ASSERT_TRUE(PasswordHashSet(&first, "Open Sesame"));
  ASSERT_TRUE(PasswordHashSet(&second, "Open Sesame"));
  EXPECT_STRNE(first.encoded, second.encoded) << "a new salt each time";
  EXPECT_TRUE(PasswordHashMatches(&second, "Open Sesame"));
}

TEST(PasswordHash, NoPasswordMatchesOnlyTheEmptyText) {
  PasswordHash hash;
  // A real password goes in first, so setting the empty text has to replace an existing hash.
  ASSERT_TRUE(PasswordHashSet(&hash, "x"));
  ASSERT_TRUE(PasswordHashSet(&hash, ""));
  EXPECT_EQ(hash.scheme, PasswordSchemeNone);
  EXPECT_TRUE(PasswordHashMatches(&hash, ""));
  EXPECT_FALSE(PasswordHashMatches(&hash, "x"));
  EXPECT_FALSE(PasswordHashNeedsRehash(&hash));
}

TEST(PasswordHash, OldSchemeRecordsStillVerifyAndAreUpgradedWhenSet) {
  // The old computation is unchanged: digests of the iterated SHA-256 code.
  uint8_t salt[PasswordSaltBytes];
  for (uint32_t i = 0; i < PasswordSaltBytes; ++i) salt[i] = static_cast<uint8_t>(i);
  uint8_t digest[PasswordDigestBytes];
  // One round and then three, so a change in the repeated step shows up as well as one in the
  // first.
  PasswordHashCompute(salt, 1, "secret", digest);
  EXPECT_EQ(Hex(digest, sizeof digest), "67557c0d86179c45199f096d85b7aeb2b8b34bf423c403ba517f72bcc5913c4c");
  PasswordHashCompute(salt, 3, "secret", digest);
  EXPECT_EQ(Hex(digest, sizeof digest), "cc63150a798613445c6d9160b3cca516cf9484cfccdedf8390bae624584487a9");
  PasswordHash old = OldRecord();
  PasswordHashCompute(old.salt, 20000, "\xe9t\xe9 \xff", digest);
  EXPECT_EQ(Hex(digest, sizeof digest), "fab303aa7f0913744614fa45da035ed4c08edcdf31e6bb78cdcb1490a831c7f9");

  EXPECT_TRUE(PasswordHashIsValid(&old));
  EXPECT_TRUE(PasswordHashMatches(&old, "Open Sesame"));
  EXPECT_FALSE(PasswordHashMatches(&old, "open sesame"));
  EXPECT_FALSE(PasswordHashMatches(&old, ""));
  EXPECT_TRUE(PasswordHashNeedsRehash(&old));
  // The upgrade needs the plain text, since an old digest cannot be turned into an Argon2id one;
  // it overwrites the record in place.
  ASSERT_TRUE(PasswordHashSet(&old, "Open Sesame"));
  EXPECT_EQ(old.scheme, PasswordSchemeArgon2id);
  EXPECT_FALSE(PasswordHashNeedsRehash(&old));
  EXPECT_TRUE(PasswordHashMatches(&old, "Open Sesame"));
}

TEST(PasswordHash, RecordsFromOutsideAreChecked) {
  PasswordHash good;
  ASSERT_TRUE(PasswordHashSet(&good, "x"));
  const std::string encoded = good.encoded;
  auto withEncoded = [](const std::string& text) {
    PasswordHash hash{};
    hash.scheme = PasswordSchemeArgon2id;
    // Copying one byte less than the array leaves the last zero of hash{} as the terminator.
    std::strncpy(hash.encoded, text.c_str(), PasswordEncodedBytes - 1);
    return hash;
  };
  auto replaced = [&](const char* from, const char* to) {
    std::string text = encoded;
    size_t at = text.find(from);
    // Reports the missing pattern by name before replace() throws on npos.
    EXPECT_NE(at, std::string::npos) << from;
    return withEncoded(text.replace(at, std::strlen(from), to));
  };
  auto scheme1 = [](uint32_t iterations) {
    PasswordHash hash = OldRecord();
    hash.iterations = iterations;
    return hash;
  };
  PasswordHash unterminated{};
  unterminated.scheme = PasswordSchemeArgon2id;
  std::memset(unterminated.encoded, 'a', PasswordEncodedBytes);
  // Intact but for its scheme number, so a refusal can come from nothing else.
  PasswordHash unknown = good;
  unknown.scheme = 3;
  PasswordHash argon2i{};
  argon2i.scheme = PasswordSchemeArgon2id;
  // A genuine library string for the right password, but made with Argon2i, so being well formed
  // is not enough.
  ASSERT_EQ(crypto_pwhash_str_alg(argon2i.encoded, "x", 1, crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2I13),
            0);
  struct Case {
    const char* title;
    PasswordHash hash;
    bool valid;
  };
  // The limit rows edit the text but keep the digest, so validity concerns form and cost, not
  // whether a password fits. Memory is in KiB: 262144 with three passes is accepted, while 262145
  // or four passes is refused. The overlong number equals 65536 and still fails for its leading
  // zeros.
  const std::vector<Case> cases = {
      {"no password", PasswordHash{}, true},
      {"scheme 1, one round", scheme1(1), true},
      {"scheme 1, the most rounds", scheme1(PasswordMaxIterations), true},
      {"scheme 1, no rounds", scheme1(0), false},
      {"scheme 1, too many rounds", scheme1(PasswordMaxIterations + 1), false},
      {"an unknown scheme", unknown, false},
      {"a string of the library", good, true},
      {"another algorithm", argon2i, false},
      {"a damaged digest", replaced(encoded.substr(encoded.size() - 2).c_str(), "**"), false},
      {"no digest", withEncoded(encoded.substr(0, encoded.rfind('$'))), false},
      {"no terminating NUL", unterminated, false},
      {"an empty string", withEncoded(""), false},
      {"not a string of the library", withEncoded("$argon2id$hello"), false},
      {"the moderate limits", replaced("m=65536,t=2", "m=262144,t=3"), true},
      {"more memory than the moderate limit", replaced("m=65536", "m=262145"), false},
      {"more passes than the moderate limit", replaced("t=2", "t=4"), false},
      {"a huge pass count", replaced("t=2", "t=4294967295"), false},
      {"an overlong number", replaced("m=65536", "m=00000000065536"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(PasswordHashIsValid(&c.hash), c.valid);
    if (!c.valid) {
      // "x" is the true password of the unknown-scheme and Argon2i records, so there the refusal
      // must come from the record's form.
      EXPECT_FALSE(PasswordHashMatches(&c.hash, "x")) << "a damaged record lets nothing through";
    }
  }
}

TEST(PasswordHash, RecordsUnderOtherLimitsNeedARehashAndStillVerify) {
  // One pass more than the interactive limit gives t=3, still within the accepted range; verifying
  // works because the string carries its own limits.
  PasswordHash stronger =
      Argon2idRecord("key", crypto_pwhash_OPSLIMIT_INTERACTIVE + 1, crypto_pwhash_MEMLIMIT_INTERACTIVE);
  EXPECT_TRUE(PasswordHashIsValid(&stronger));
  EXPECT_TRUE(PasswordHashNeedsRehash(&stronger));
  EXPECT_TRUE(PasswordHashMatches(&stronger, "key"));
  EXPECT_FALSE(PasswordHashMatches(&stronger, "Key"));
}

}  // namespace
