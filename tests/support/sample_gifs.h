// Small valid GIF files, made with giflib's encoder, with the picture each
// one holds. Empty in a build without giflib.
#pragma once

#include <vector>

#include "support/sample_picture.h"

// A plain file of one image covering the screen; an interlaced image with
// a local table, smaller than the screen, behind a comment and a graphics
// control extension and followed by a second image.
std::vector<SamplePicture> gif_samples();
