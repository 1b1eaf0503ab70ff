/*
 * Defines the composer's pass-to-pass globals with their start values; ResetComposerGlobals puts
 * back exactly these initialisers.
 */
#include "compose/ComposerGlobals.h"

namespace compose {

double g_compositeScale = 1.0;
double g_screenScale = 1.0;
int g_layerGrowX = 0;
int g_layerGrowY = 0;
int g_layerDestX = 0;
int g_layerDestY = 0;
int g_layerSrcX = 0;
int g_layerSrcY = 0;

void ResetComposerGlobals() {
  g_compositeScale = 1.0;
  g_screenScale = 1.0;
  g_layerGrowX = g_layerGrowY = 0;
  g_layerDestX = g_layerDestY = 0;
  g_layerSrcX = g_layerSrcY = 0;
}

}  // namespace compose
