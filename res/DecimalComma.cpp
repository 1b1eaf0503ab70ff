/*
 * Formats numbers with a decimal comma, starting from snprintf's fixed digits.
 */
#include "res/DecimalComma.h"

#include <cstdio>

namespace res {

std::string FixedComma(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string digits(text);
  if (const std::size_t point = digits.find('.'); point != std::string::npos) digits[point] = ',';
  // A negative that rounds to zero, such as -0.004 at 2 decimals, prints "-0,00"; the sign is
  // dropped, leaving "0,00".
  if (digits.starts_with('-') && digits.find_first_not_of("-0,") == std::string::npos) digits.erase(0, 1);
  return digits;
}

std::string DecimalComma(double value, int decimals) {
  std::string digits = FixedComma(value, decimals);
  // Zeros are trimmed only after a comma, so 100 keeps its zeros while "100,80" becomes "100,8".
  if (digits.find(',') != std::string::npos) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == ',') digits.pop_back();
  }
  if (digits == "-0") digits = "0";
  return digits;
}

}  // namespace res
