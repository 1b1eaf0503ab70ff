/*
 * Runs the composer window through CStereoApp; always exits with 0.
 */
#include "qthost/StereoApp.h"

int main(int argc, char** argv) {
  qthost::CStereoApp app;
  app.InitInstance(argc, argv);
  return 0;
}
