#include "platform/windows/win32_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/picture_scale.h"

#include "platform/windows/win32_dpi.h"

namespace plomvex {

namespace {

constexpr wchar_t kStripClass[] = L"PlomvexStrip";

COLORREF toColorRef(Colour colour) {
    return RGB(static_cast<BYTE>(redOf(colour)), static_cast<BYTE>(greenOf(colour)), static_cast<BYTE>(blueOf(colour)));
}

BITMAPINFO topDownBitmap(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

constexpr wchar_t kLabelFace[] = L"DejaVu Sans Mono";
// Shipped beside the pictures, for a Windows that lacks the face.
constexpr wchar_t kLabelFontFile[] = L"font\\DejaVuSansMono.ttf";

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool faceInstalled() {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcscpy(wanted.lfFaceName, kLabelFace);
    bool found = false;
    const HDC screen = GetDC(nullptr);
    if (screen) {
        EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
        ReleaseDC(nullptr, screen);
    }
    return found;
}

// The labels' face: monospaced, with Cyrillic, eight pixels a character at 13 pixels, drawn
// without smoothing so that each label sits crisp and centred under its die.
FontHolder fontOfHeight(int pixels) {
    LOGFONTW font{};
    font.lfHeight = -pixels;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = NONANTIALIASED_QUALITY;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::wcscpy(font.lfFaceName, kLabelFace);
    return FontHolder(CreateFontIndirectW(&font));
}

int advanceOf(HFONT font) {
    const DcHolder dc(CreateCompatibleDC(nullptr));
    if (!dc || !font) return 0;
    const HGDIOBJ old = SelectObject(dc.get(), font);
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), L"0", 1, &size);
    SelectObject(dc.get(), old);
    return size.cx;
}

}  // namespace

PrivateFont::PrivateFont(const wchar_t* file) : m_file(file) {
    m_added = AddFontResourceExW(m_file.c_str(), FR_PRIVATE, nullptr) > 0;
}

PrivateFont::~PrivateFont() {
    if (m_added) RemoveFontResourceExW(m_file.c_str(), FR_PRIVATE, nullptr);
}

HFONT Win32GlyphPainter::font(int pixels) {
    if (!m_font || pixels != m_fontPixels) {
        m_font = fontOfHeight(pixels);
        m_fontPixels = pixels;
    }
    return m_font.get();
}

int Win32GlyphPainter::advanceAt(int pixels) { return advanceOf(font(pixels)); }

Picture Win32GlyphPainter::drawRun(std::string_view utf8, int pixels, Colour front, Colour back) {
    const std::wstring text = toWide(utf8);
    Picture picture;
    const DcHolder dc(CreateCompatibleDC(nullptr));
    if (!dc) return picture;
    const HGDIOBJ oldFont = SelectObject(dc.get(), font(pixels));
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    picture.width = std::max<int>(1, size.cx);
    picture.height = std::max<int>(1, metrics.tmHeight);
    const BITMAPINFO info = topDownBitmap(picture.width, picture.height);
    void* bits = nullptr;
    const BitmapHolder bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap && bits) {
        const HGDIOBJ oldBitmap = SelectObject(dc.get(), bitmap.get());
        SetTextColor(dc.get(), toColorRef(front));
        SetBkColor(dc.get(), toColorRef(back));
        const RECT all{0, 0, picture.width, picture.height};
        ExtTextOutW(dc.get(), 0, 0, ETO_OPAQUE, &all, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        GdiFlush();
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        std::memcpy(picture.pixels.data(), bits, picture.pixels.size() * 4);
        for (auto& pixel : picture.pixels) pixel |= 0xFF000000u;
        SelectObject(dc.get(), oldBitmap);
    } else {
        picture = {};
    }
    SelectObject(dc.get(), oldFont);
    return picture;
}

Win32Surface::Win32Surface(WindowHost& windows) : m_windows(windows) {
    // Loaded for this process only, and only where Windows has no face of that name.
    if (!faceInstalled()) m_shippedFont.emplace(kLabelFontFile);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ownedWindowProcedure<Win32Surface, &Win32Surface::handle>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kStripClass;
    RegisterClassExW(&windowClass);
    m_windows.setDensityListener([this] {
        m_renderer.adoptRatio(m_windows.hostPixelRatio());
        if (m_strip) {
            const RECT box = stripBox();
            SetWindowPos(m_strip.get(), nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(m_strip.get(), nullptr, FALSE);
        }
    });
}

Win32Surface::~Win32Surface() {
    m_windows.setDensityListener(nullptr);
    m_accessible.reset();
    m_strip.reset();
    UnregisterClassW(kStripClass, GetModuleHandleW(nullptr));
}

void Win32Surface::openSurface(int x, int y, const StripGeometry& geometry) {
    m_x = x;
    m_y = y;
    m_geometry = geometry;
    m_renderer.open(geometry, m_windows.hostPixelRatio());
    if (const auto parent = static_cast<HWND>(m_windows.nativeMainWindow().handle)) {
        const RECT box = stripBox();
        // Opened again at another size, the strip keeps its window and only resizes it, as on
        // X11: a button held on it through the change stays a press on the same window.
        if (m_strip && GetParent(m_strip.get()) == parent) {
            SetWindowPos(m_strip.get(), nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            m_accessible.reset();
            const std::wstring name = toWide(m_description);
            m_strip.reset(CreateWindowExW(0, kStripClass, name.c_str(), WS_CHILD | WS_VISIBLE, box.left, box.top,
                                          box.right - box.left, box.bottom - box.top, parent, nullptr,
                                          GetModuleHandleW(nullptr), this));
            if (m_strip) m_accessible.emplace(m_strip.get(), name);
        }
    }
}

double Win32Surface::pixelRatio() { return m_windows.hostPixelRatio(); }

RECT Win32Surface::stripBox() const {
    // One canvas pixel to one device pixel.
    const double ratio = m_renderer.ratio();
    const int left = m_renderer.toDevice(m_x);
    const int top = m_renderer.toDevice(m_y);
    return {left, top, left + static_cast<int>(std::ceil(m_geometry.width() * ratio)),
            top + static_cast<int>(std::ceil(m_geometry.height() * ratio))};
}

LRESULT Win32Surface::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The pointer over the strip is the main window's: it tells the strip from the lists.
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_ERASEBKGND: return 1;
        // Screen readers ask for the strip's object; every other object is Windows' own.
        case WM_GETOBJECT:
            if (m_accessible && AccessibleStrip::asksForStrip(lParam)) return m_accessible->answer(wParam);
            break;
        // A strip that goes with the main window, before its holder lets it go, takes its object along.
        case WM_DESTROY: m_accessible.reset(); break;
        case WM_PAINT:
            if (window == m_strip.get()) {
                paint();
                return 0;
            }
            break;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Surface::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_strip.get(), &ps);
    if (const Picture* pixels = m_renderer.pixels()) {
        // Opaque 0xFFRRGGBB pixels are what a 32-bit top-down DIB holds.
        const BITMAPINFO info = topDownBitmap(pixels->width, pixels->height);
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(pixels->width), static_cast<DWORD>(pixels->height), 0, 0, 0,
                          static_cast<UINT>(pixels->height), pixels->pixels.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(m_strip.get(), &ps);
}

void Win32Surface::flip() {
    if (!m_renderer.isOpen()) return;
    // Looked up once: asking the display on every pass costs more than the pass itself.
    if (m_interval.count() == 0) {
        HDC screen = GetDC(nullptr);
        const int hz = screen ? GetDeviceCaps(screen, VREFRESH) : 0;
        if (screen) ReleaseDC(nullptr, screen);
        m_interval = refreshInterval(hz);
    }
    const auto wait = m_pacer.waitBeforePresent(FramePacer::Clock::now(), m_interval);
    if (wait.count() > 0) Sleep(static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
    m_pacer.presented(FramePacer::Clock::now());

    // An unchanged strip costs nothing to show again.
    if (!m_renderer.render() || !m_strip) return;
    // Painted now, only where it changed: a posted paint would wake the event wait at once.
    RECT changed{};
    for (const Box& b : m_renderer.changed()) {
        const RECT r{b.left, b.top, b.right, b.bottom};
        UnionRect(&changed, &changed, &r);
    }
    RedrawWindow(m_strip.get(), &changed, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void Win32Surface::describe(std::string_view text) {
    if (text == m_description) return;
    m_description.assign(text);
    // The window's text says the same, for whatever reads windows rather than their objects.
    const std::wstring name = toWide(text);
    if (m_strip) SetWindowTextW(m_strip.get(), name.c_str());
    if (m_accessible) m_accessible->rename(name);
}

}  // namespace plomvex
