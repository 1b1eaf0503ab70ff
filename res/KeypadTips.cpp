#include "res/KeypadTips.h"

#include "res/ResourceIds.h"

namespace res {

const std::vector<KeypadTip>& KeypadTips() {
  static const std::vector<KeypadTip> tips{
      {IDC_SHIFT_LEFT_LARGE, "Birinchi rasmni 6 piksel chapga (Shift+\u2190)"},
      {IDC_ROTATE_CCW_LARGE, "Birinchi rasmni 3\u00B0 soat miliga teskari (Shift+[)"},
      {IDC_SHIFT_DOWN_SMALL, "Birinchi rasmni 1 piksel pastga (\u2193)"},
      {IDC_SHIFT_RIGHT_LARGE, "Birinchi rasmni 6 piksel o'ngga (Shift+\u2192)"},
      {IDC_SHIFT_UP_SMALL, "Birinchi rasmni 1 piksel yuqoriga (\u2191)"},
      {IDC_SHIFT_UP_LARGE, "Birinchi rasmni 6 piksel yuqoriga (Shift+\u2191)"},
      {IDC_SHIFT_RIGHT_SMALL, "Birinchi rasmni 1 piksel o'ngga (\u2192)"},
      {IDC_SHIFT_DOWN_LARGE, "Birinchi rasmni 6 piksel pastga (Shift+\u2193)"},
      {IDC_ROTATE_CCW_SMALL, "Birinchi rasmni 0,5\u00B0 soat miliga teskari ([)"},
      {IDC_SHIFT_LEFT_SMALL, "Birinchi rasmni 1 piksel chapga (\u2190)"},
      {IDC_ROTATE_CW_SMALL, "Birinchi rasmni 0,5\u00B0 soat mili bo'yicha (])"},
      {IDC_ROTATE_CW_LARGE, "Birinchi rasmni 3\u00B0 soat mili bo'yicha (Shift+])"},
  };
  return tips;
}

}  // namespace res
