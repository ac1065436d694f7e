// An MPFR number that frees itself, for reference values in tests, and the release of MPFR's constant caches
// when the tests end (so that the leak check stays quiet after mpfr_const_pi).
#pragma once
#include <gtest/gtest.h>
#include <mpfr.h>

struct MpfrValue {
  mpfr_t v;
  explicit MpfrValue(mpfr_prec_t bits = 256) { mpfr_init2(v, bits); }
  ~MpfrValue() { mpfr_clear(v); }
  MpfrValue(const MpfrValue&) = delete;
  MpfrValue& operator=(const MpfrValue&) = delete;
};

struct MpfrCacheReleaseAtEnd : testing::Environment {
  void TearDown() override { mpfr_free_cache(); }
};
inline testing::Environment* const gMpfrCacheReleaseAtEnd =
    testing::AddGlobalTestEnvironment(new MpfrCacheReleaseAtEnd);
