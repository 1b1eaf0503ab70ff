#pragma once
#include <cstddef>

// The interface's words as tables: a row for each value a lower layer
// reports, looked up by that value.
namespace res {

template <typename Key>
struct KeyedText {
  Key key;
  const char* text;
};

// The text of the row for the key; `otherwise` when no row has it.
template <typename Key, std::size_t N>
const char* TextFor(const KeyedText<Key> (&rows)[N], const Key& key, const char* otherwise) {
  for (const KeyedText<Key>& row : rows) {
    if (row.key == key) return row.text;
  }
  return otherwise;
}

}  // namespace res
