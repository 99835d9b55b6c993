#pragma once

#include "app/program.h"

namespace plomvex {

// The main window's callback: on a pointer movement, stores where the pointer is.
void trackPointer(Program& program, WindowSystem& windows, int message);

// Takes a right click on a die (app/holds.h), then captures the mouse while the pointer is over
// the strip and releases it when it leaves.
void updateHoverCapture(Program& program, Platform& platform);

constexpr int kCaptureFlag = 14;
constexpr int kReleaseFlag = 1;

}  // namespace plomvex
