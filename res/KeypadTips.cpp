/*
 * Pairs each keypad button id with its tooltip from the window's text catalog, twelve pairs in
 * all.
 */
#include "res/KeypadTips.h"

#include "res/ResourceIds.h"
#include "res/WindowTexts.h"

namespace res {

const std::vector<KeypadTip>& KeypadTips() {
  // The list is a function-local static, so it is built once on the first call and the returned
  // reference stays valid until the program ends; each catalog text is stored in the entry's
  // std::string.
  static const std::vector<KeypadTip> tips{
      {IDC_SHIFT_LEFT_LARGE, Text(TextId::kTipShiftLeftLarge)},
      {IDC_ROTATE_CCW_LARGE, Text(TextId::kTipRotateCcwLarge)},
      {IDC_SHIFT_DOWN_SMALL, Text(TextId::kTipShiftDownSmall)},
      {IDC_SHIFT_RIGHT_LARGE, Text(TextId::kTipShiftRightLarge)},
      {IDC_SHIFT_UP_SMALL, Text(TextId::kTipShiftUpSmall)},
      {IDC_SHIFT_UP_LARGE, Text(TextId::kTipShiftUpLarge)},
      {IDC_SHIFT_RIGHT_SMALL, Text(TextId::kTipShiftRightSmall)},
      {IDC_SHIFT_DOWN_LARGE, Text(TextId::kTipShiftDownLarge)},
      {IDC_ROTATE_CCW_SMALL, Text(TextId::kTipRotateCcwSmall)},
      {IDC_SHIFT_LEFT_SMALL, Text(TextId::kTipShiftLeftSmall)},
      {IDC_ROTATE_CW_SMALL, Text(TextId::kTipRotateCwSmall)},
      {IDC_ROTATE_CW_LARGE, Text(TextId::kTipRotateCwLarge)},
  };
  return tips;
}

}  // namespace res
