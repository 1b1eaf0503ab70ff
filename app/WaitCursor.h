#pragma once
#include "app/WindowServices.h"

namespace app {

// The busy cursor for as long as the object lives, however the work ends.
class WaitCursor {
 public:
  explicit WaitCursor(WindowServices& services) : services_(services) { services_.BeginWaitCursor(); }
  ~WaitCursor() { services_.EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  WindowServices& services_;
};

}  // namespace app
