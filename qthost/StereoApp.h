#pragma once

namespace qthost {

// The application object: the program's start and end.
class CStereoApp {
 public:
  // Creates the Qt application, runs the composer window modally and
  // destroys it when it closes; the arguments left after Qt's own are a
  // stereo file or two pictures to start with. Returns false: there is nothing more to
  // run, and the program ends.
  bool InitInstance(int& argc, char** argv);
};

}  // namespace qthost
