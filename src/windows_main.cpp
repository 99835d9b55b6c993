// The program's start on Windows: the Win32 edge brought up around the same rules as on Linux.

#include "platform/windows/win32.h"

#include <random>

#include "app/program.h"
#include "platform/windows/wave_out_audio.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_pointer_device.h"
#include "platform/windows/win32_surface.h"
#include "platform/windows/win32_window_system.h"

namespace {

plomvex::RandomEngine seededEngine() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return plomvex::RandomEngine(seed);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Brought up in this order and shut down in the reverse one: sound first, the mouse
    // (freeing the pointer), the surface, then the window with its lists.
    plomvex::Win32WindowSystem windows(instance);
    plomvex::Win32FileSystem files;
    plomvex::Win32Surface surface(windows);
    plomvex::Win32PointerDevice pointerDevice(windows, surface);
    plomvex::Mouse mouse(pointerDevice);
    plomvex::Media media;
    plomvex::WaveOutAudio sound;
    plomvex::RandomEngine random = seededEngine();
    plomvex::Platform platform{windows, surface, mouse, media, sound, files, random};
    plomvex::Program program;
    plomvex::runProgram(program, platform);
    return 0;
}
