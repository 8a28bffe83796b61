// Process-wide switches of the image loaders into surfaces.
#pragma once

// PNG pictures with an alpha channel get a system-memory surface with an alpha plane. Off at start;
// the game turns it on during start-up.
extern bool g_pngAlphaSwitch;
// Already decoded images (loader code 10) with an alpha channel get an alpha plane. On at start.
extern bool g_decodedImageAlphaSwitch;
