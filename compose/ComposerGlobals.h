#pragma once

// Values of the anaglyph composer that live for the whole run of the program
// and carry results from one pass to the next.
namespace compose {

// Scale at which the layers were last built (fit factor, or 1.0 after a save).
extern double g_compositeScale;
// Scale of the last 3D picture drawn on screen.
extern double g_screenScale;
// How much larger the first layer came out than the scaled first picture.
extern int g_layerGrowX;
extern int g_layerGrowY;
// How far the first layer lies right of / below the second (never negative).
extern int g_layerDestX;
extern int g_layerDestY;
// How far the first layer lies left of / above the second (never negative).
extern int g_layerSrcX;
extern int g_layerSrcY;

// Back to their start values (for tests and tools).
void ResetComposerGlobals();

}  // namespace compose
