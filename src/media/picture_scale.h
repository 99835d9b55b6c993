#pragma once

#include "media/picture.h"

namespace plomvex {

// The picture at another size, smoothly: growing, each pixel blends the four source pixels
// nearest its centre (bilinear); shrinking, each is the mean of the source area it covers, so
// no source pixel is skipped. Blended in premultiplied alpha, so clear pixels lend no colour to
// the edges of what they surround. The same size gives the same pixels.
Picture scaleSmoothly(const Picture& source, int width, int height);
// The picture at another size, each pixel copied from the source pixel under its centre: hard
// edges, as small pictures were always shown on dense screens.
Picture scaleNearest(const Picture& source, int width, int height);

}  // namespace plomvex
