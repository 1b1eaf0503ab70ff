#pragma once
#include <string>
#include <vector>

// The keypad's buttons and their tooltips: what each does to the first
// picture, by how much, and the key that does the same.
namespace res {

struct KeypadTip {
  int id;
  std::string text;
};

// In template order.
const std::vector<KeypadTip>& KeypadTips();

}  // namespace res
