/*
 * Chooses a decimal count from the distance between two values, formats a real with it, and reads
 * a real back from text, refusing a scan that consumed no digit.
 */
#include "relations/expr/real_text.h"

#include <cmath>

#include "platform/text/formatter.h"
#include "platform/text/scanner.h"

namespace {

constexpr int32_t kMostDecimals = 20;
constexpr double kLogCap = 20.0;

}  // namespace

int32_t FmtRealSpanDecimals(double x, double other) {
  double span = std::fabs(x - other);
  if (!(span > 0.0)) span = std::fabs(x);
  if (!(span > 0.0)) return 0;
  // A span of 0.05 has a logarithm of about -1.3, so 3 + 1.3 = 4.3 gives 4 decimals; a span of 250
  // leaves 0.6, which gives 0.
  double decimals = std::trunc(3.0 - std::fmin(std::log10(span), kLogCap));
  if (!(decimals > 0.0)) return 0;
  return decimals >= kMostDecimals ? kMostDecimals : static_cast<int32_t>(decimals);
}

char* FmtRealForSpan(double x, double other) {
  return FormatNewString("%f .0,v%", FmtRealSpanDecimals(x, other), x);
}

bool ScanRealText(const char* text, double* x) {
  if (!text) return false;
  double value = 0.0;
  if (!ScanText(text, "%f%", &value)) return false;
  const char* end = text + ScanLastResult()->consumed;
  bool digit = false;
  for (const char* c = text; c < end; ++c) digit = digit || (*c >= '0' && *c <= '9');
  if (!digit) return false;
  *x = value;
  return true;
}
