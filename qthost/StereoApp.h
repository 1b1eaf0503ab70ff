#pragma once

namespace qthost {

// The application object: the program's start and end.
class CStereoApp {
 public:
  // Creates the Qt application, runs the composer window modally and
  // destroys it when it closes. Returns false: there is nothing more to
  // run, and the program ends.
  bool InitInstance(int& argc, char** argv);
};

}  // namespace qthost
