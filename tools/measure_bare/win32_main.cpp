// The Windows twin of the bare window the program is measured against: a window with the same
// two drop-down lists, a 706 x 100 child that shows one picture, and the program's loop (a
// blocking wait, a poll, a flip held to the refresh rate, a 50 ms wake timer restarted on every
// pass). It writes "first frame N us" on its second flip and "flips N" at exit, timed from the
// start of wWinMain, as the program does when traced.
#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWakePeriodMs = 50;
constexpr int kStripWidth = 706;
constexpr int kStripHeight = 100;
// SetTimer and KillTimer must use the same id, as it names the one wake timer.
constexpr UINT_PTR kTimerId = 1;

// State shared by the message loop and both window procedures, reached through the main window's
// user data. It lives in wWinMain and outlasts the window, which is destroyed before the function
// returns.
struct Bare {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kStripWidth * kStripHeight, 0xFF000000u);
    bool closeRequested = false;
};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive while the window is still being created, because the pointer
    // is stored only afterwards.
    auto* bare = reinterpret_cast<Bare*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_CLOSE:
            // Only notes the wish to close. Not passing the message on keeps the window alive
            // until the loop has seen the flag and ended.
            if (bare) bare->closeRequested = true;
            return 0;
        // Windows timers repeat until they are killed, so this makes the wake timer fire once per
        // start.
        case WM_TIMER: KillTimer(window, kTimerId); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK stripProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The strip stores no pointer of its own and reads the one kept by its parent.
    auto* bare = reinterpret_cast<Bare*>(GetWindowLongPtrW(GetParent(window), GWLP_USERDATA));
    switch (message) {
        // Lets mouse messages go to the window below, here the parent.
        case WM_NCHITTEST: return HTTRANSPARENT;
        // Claims the background is done. The picture covers the whole strip, so erasing first
        // would only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run even without a picture: they mark the area as painted,
            // and without them WM_PAINT would keep coming.
            HDC dc = BeginPaint(window, &ps);
            if (bare) {
                BITMAPINFO info{};
                info.bmiHeader.biSize = sizeof info.bmiHeader;
                info.bmiHeader.biWidth = kStripWidth;
                // A negative height means the first row in memory is the top one, as in pixels.
                info.bmiHeader.biHeight = -kStripHeight;
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 32;
                info.bmiHeader.biCompression = BI_RGB;
                SetDIBitsToDevice(dc, 0, 0, kStripWidth, kStripHeight, 0, 0, 0, kStripHeight, bare->pixels.data(), &info,
                                  DIB_RGB_COLORS);
            }
            EndPaint(window, &ps);
            return 0;
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void addList(HWND parent, HINSTANCE instance, int x, int width) {
    // For a drop-down list the height includes the opened part: 20 + 10 * 16 + 4 = 184 pixels.
    HWND box = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, x,
                               kStripHeight, width, 20 + 10 * 16 + 4, parent, nullptr, instance, nullptr);
    for (int i = 1; i <= 10; ++i) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(i).c_str()));
    // Without a selection the closed box would be blank; index 0 shows the entry 1.
    SendMessageW(box, CB_SETCURSEL, 0, 0);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const auto start = Clock::now();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used in place of a brush has to be passed as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"PlomvexBare";
    RegisterClassExW(&windowClass);
    WNDCLASSEXW stripClass{};
    stripClass.cbSize = sizeof stripClass;
    stripClass.lpfnWndProc = stripProcedure;
    stripClass.hInstance = instance;
    stripClass.lpszClassName = L"PlomvexBareStrip";
    RegisterClassExW(&stripClass);

    Bare bare;
    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT outer{0, 0, 130, 120};
    // Grows the wanted 130 x 120 client area by frame and caption. Left and top become negative,
    // so the outer size is right - left by bottom - top.
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    HWND window = CreateWindowExW(0, L"PlomvexBare", L"Plomvex bare window", kStyle, 0, 0, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    // Stored before the strip exists, so the strip's procedure finds the state at its first paint.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bare));
    HWND strip = CreateWindowExW(0, L"PlomvexBareStrip", L"", WS_CHILD | WS_VISIBLE, 0, 0, kStripWidth, kStripHeight,
                                 window, nullptr, instance, nullptr);
    addList(window, instance, 0, 75);
    addList(window, instance, 80, 50);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    HDC screen = GetDC(nullptr);
    int hz = screen ? GetDeviceCaps(screen, VREFRESH) : 60;
    if (screen) ReleaseDC(nullptr, screen);
    // The driver may report 0 or 1 for a default rate. Falling back to 60 also keeps the division
    // below away from zero; 60 Hz gives 16666666 ns.
    if (hz < 20 || hz > 1000) hz = 60;
    const auto refresh = std::chrono::nanoseconds(1'000'000'000LL / hz);

    long long flips = 0;
    bool changed = true;
    // The clock's zero point, normally long past, so the first pass does not sleep.
    Clock::time_point lastFlip{};
    MSG message;
    for (;;) {
        // WaitMessage does not return for messages that an earlier peek has already seen, so it is
        // called only when the queue is empty.
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const auto since = Clock::now() - lastFlip;
        // Sleep takes whole milliseconds and the cast cuts off the rest: 11.7 ms left becomes 11.
        if (since < refresh) Sleep(static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(refresh - since).count()));
        lastFlip = Clock::now();
        // Like the program, an unchanged strip is not painted again.
        if (changed) RedrawWindow(strip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // RDW_UPDATENOW has painted before the call returned, so the flag can be cleared here. It
        // must happen before the first flip sets it again below.
        changed = false;
        if (++flips == 2) {
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            std::fprintf(stderr, "first frame %lld us\n", static_cast<long long>(us.count()));
        }
        // Pass one paints black and then fills the buffer; pass two paints the new colour and
        // reports the time.
        if (flips == 1) {
            // The program's first flip shows an empty strip and its second the dice.
            for (auto& pixel : bare.pixels) pixel = 0xFF287828u;
            changed = true;
        }
        if (bare.closeRequested) break;
        // The same window and id replace the running timer, so the 50 ms start anew on each pass.
        // Without input this is what ends the wait at the top of the loop.
        SetTimer(window, kTimerId, kWakePeriodMs, nullptr);
    }
    std::fprintf(stderr, "flips %lld\n", flips);
    // Also destroys the strip and both lists, which are its children.
    DestroyWindow(window);
    return 0;
}
