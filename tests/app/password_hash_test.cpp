#include "app/password_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/sha256.h"

namespace {

std::string Hex(const uint8_t* bytes, size_t n) {
  std::string text;
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    text += two;
  }
  return text;
}

TEST(Sha256, KnownDigestsAcrossBlockBoundaries) {
  struct Case {
    std::string message;
    const char* digest;
  };
  std::string block;
  for (int i = 0; i < 3; ++i) {
    for (int b = 0; b < 256; ++b) block.push_back(static_cast<char>(b));
  }
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {block, "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.size());
    uint8_t digest[Sha256DigestBytes];
    Sha256(c.message.data(), c.message.size(), digest);
    EXPECT_EQ(Hex(digest, sizeof digest), c.digest);
    // Fed in uneven pieces, the digest is the same.
    Sha256Context context;
    Sha256Init(&context);
    for (size_t at = 0, piece = 1; at < c.message.size(); at += piece, piece = piece * 2 + 1) {
      Sha256Update(&context, c.message.data() + at, std::min(piece, c.message.size() - at));
    }
    Sha256Final(&context, digest);
    EXPECT_EQ(Hex(digest, sizeof digest), c.digest);
  }
}

TEST(Sha256, AMillionBytes) {
  std::string message(1000000, 'a');
  uint8_t digest[Sha256DigestBytes];
  Sha256(message.data(), message.size(), digest);
  EXPECT_EQ(Hex(digest, sizeof digest), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(PasswordHash, TheIteratedDigestOfSaltAndText) {
  uint8_t salt[PasswordSaltBytes];
  for (uint32_t i = 0; i < PasswordSaltBytes; ++i) salt[i] = static_cast<uint8_t>(i);
  uint8_t digest[Sha256DigestBytes];
  PasswordHashCompute(salt, 1, "secret", digest);
  EXPECT_EQ(Hex(digest, sizeof digest), "67557c0d86179c45199f096d85b7aeb2b8b34bf423c403ba517f72bcc5913c4c");
  PasswordHashCompute(salt, 3, "secret", digest);
  EXPECT_EQ(Hex(digest, sizeof digest), "cc63150a798613445c6d9160b3cca516cf9484cfccdedf8390bae624584487a9");
}

TEST(PasswordHash, OnlyTheSameBytesMatch) {
  PasswordHash hash;
  PasswordHashSet(&hash, "Open Sesame");
  EXPECT_EQ(hash.scheme, PasswordSchemeSha256);
  EXPECT_EQ(hash.iterations, PasswordIterations);
  const std::string record(reinterpret_cast<const char*>(&hash), sizeof hash);
  EXPECT_EQ(record.find("Open Sesame"), std::string::npos) << "the text is not kept";
  struct Case {
    const char* text;
    bool matches;
  };
  const Case cases[] = {{"Open Sesame", true}, {"open sesame", false}, {"Open Sesame ", false},
                        {"Open Sesam", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PasswordHashMatches(&hash, c.text), c.matches);
  }
  PasswordHash again;
  PasswordHashSet(&again, "Open Sesame");
  EXPECT_NE(Hex(again.salt, PasswordSaltBytes), Hex(hash.salt, PasswordSaltBytes)) << "a new salt each time";
  EXPECT_NE(Hex(again.digest, Sha256DigestBytes), Hex(hash.digest, Sha256DigestBytes));
  EXPECT_TRUE(PasswordHashMatches(&again, "Open Sesame"));
}

TEST(PasswordHash, NoPasswordMatchesOnlyTheEmptyText) {
  PasswordHash hash;
  PasswordHashSet(&hash, "x");
  PasswordHashSet(&hash, "");
  EXPECT_EQ(hash.scheme, PasswordSchemeNone);
  EXPECT_TRUE(PasswordHashMatches(&hash, ""));
  EXPECT_FALSE(PasswordHashMatches(&hash, "x"));
}

TEST(PasswordHash, RecordsFromOutsideAreChecked) {
  PasswordHash hash;
  PasswordHashSet(&hash, "x");
  struct Case {
    uint8_t scheme;
    uint32_t iterations;
    bool valid;
  };
  const Case cases[] = {{1, 1, true},  {1, PasswordMaxIterations, true}, {1, 0, false},
                        {1, PasswordMaxIterations + 1, false}, {2, 100, false}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iterations);
    PasswordHash copy = hash;
    copy.scheme = c.scheme;
    copy.iterations = c.iterations;
    EXPECT_EQ(PasswordHashIsValid(&copy), c.valid);
    if (!c.valid) {
      EXPECT_FALSE(PasswordHashMatches(&copy, "x")) << "a damaged record lets nothing through";
    }
  }
}

}  // namespace
