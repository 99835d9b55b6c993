#include "platform/windows/win32_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/picture_scale.h"

#include "platform/windows/win32_dpi.h"
#include "platform/windows/win32_window_system.h"

namespace plomvex {

namespace {

constexpr wchar_t kStripClass[] = L"PlomvexStrip";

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

// The labels' face: monospaced, with Cyrillic, eight pixels a character at 13 pixels, drawn
// without smoothing so that each label sits crisp and centred under its die. At `ratio` device
// pixels to a strip pixel it is drawn that much taller, never scaled up.
FontHolder labelFont(double ratio) {
    const int pixels = std::max(1, static_cast<int>(std::lround(13 * ratio)));
    // Labels are placed by eight strip pixels a character: where hinting rounds the advance away
    // from that at this size, a neighbouring size that keeps it is taken, or long labels would
    // drift off their dice's centres.
    const int advance = static_cast<int>(std::lround(8 * ratio));
    for (const int step : {0, -1, 1, -2, 2}) {
        FontHolder candidate = fontOfHeight(std::max(1, pixels + step));
        if (advanceOf(candidate.get()) == advance) return candidate;
    }
    return fontOfHeight(pixels);
}

// From the large picture smoothly; from the small one pixel by pixel, as it was always shown on
// such screens.
Picture scaledForDevice(const Picture& source, int width, int height, bool smooth) {
    return smooth ? scaleSmoothly(source, width, height) : scaleNearest(source, width, height);
}

}  // namespace

PrivateFont::PrivateFont(const wchar_t* file) : m_file(file) {
    m_added = AddFontResourceExW(m_file.c_str(), FR_PRIVATE, nullptr) > 0;
}

PrivateFont::~PrivateFont() {
    if (m_added) RemoveFontResourceExW(m_file.c_str(), FR_PRIVATE, nullptr);
}

Win32Surface::Win32Surface(Win32WindowSystem& windows) : m_windows(windows), m_pictures(scaledForDevice) {
    // Loaded for this process only, and only where Windows has no face of that name.
    if (!faceInstalled()) m_shippedFont.emplace(kLabelFontFile);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = windows.instance();
    windowClass.lpszClassName = kStripClass;
    RegisterClassExW(&windowClass);
    m_windows.setDpiListener([this] {
        m_ratio = m_windows.pixelRatio();
        if (m_strip) {
            const RECT box = stripBox();
            SetWindowPos(m_strip.get(), nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        adoptRatio();
        if (m_strip) InvalidateRect(m_strip.get(), nullptr, FALSE);
    });
}

Win32Surface::~Win32Surface() {
    m_windows.setDpiListener(nullptr);
    m_accessible.reset();
    m_strip.reset();
    UnregisterClassW(kStripClass, m_windows.instance());
}

void Win32Surface::openSurface(int x, int y, const StripGeometry& geometry) {
    m_x = x;
    m_y = y;
    m_width = geometry.width();
    m_height = geometry.height();
    m_scale = geometry.scale();
    m_ratio = m_windows.pixelRatio();
    if (HWND parent = m_windows.mainWindow()) {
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
                                          m_windows.instance(), this));
            if (m_strip) m_accessible.emplace(m_strip.get(), name);
        }
    }
    adoptRatio();
}

double Win32Surface::pixelRatio() { return m_windows.pixelRatio(); }

RECT Win32Surface::stripBox() const {
    // One canvas pixel to one device pixel.
    const int left = toDevice(m_x);
    const int top = toDevice(m_y);
    return {left, top, left + static_cast<int>(std::ceil(m_width * m_ratio)),
            top + static_cast<int>(std::ceil(m_height * m_ratio))};
}

void Win32Surface::adoptRatio() {
    m_pictureRatio = m_ratio * m_scale;
    m_canvas = std::make_unique<Canvas>(static_cast<int>(std::ceil(m_width * m_ratio)),
                                        static_cast<int>(std::ceil(m_height * m_ratio)));
    m_list = DisplayList{};
    m_pictures.setRatio(m_pictureRatio);
    m_font = labelFont(m_pictureRatio);
}

int Win32Surface::toDevice(int logical) const { return toDevicePixels(logical, m_ratio); }

LRESULT CALLBACK Win32Surface::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Surface*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        // The pointer over the strip is the main window's: it tells the strip from the lists.
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_ERASEBKGND: return 1;
        // Screen readers ask for the strip's object; every other object is Windows' own.
        case WM_GETOBJECT:
            if (self && self->m_accessible && AccessibleStrip::asksForStrip(lParam))
                return self->m_accessible->answer(wParam);
            break;
        // A strip that goes with the main window, before its holder lets it go, takes its object along.
        case WM_DESTROY:
            if (self) self->m_accessible.reset();
            break;
        case WM_PAINT:
            if (self) {
                self->paint();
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
    if (m_canvas) {
        const Picture& pixels = m_canvas->pixels();
        // Opaque 0xFFRRGGBB pixels are what a 32-bit top-down DIB holds.
        const BITMAPINFO info = topDownBitmap(pixels.width, pixels.height);
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(pixels.width), static_cast<DWORD>(pixels.height), 0, 0, 0,
                          static_cast<UINT>(pixels.height), pixels.pixels.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(m_strip.get(), &ps);
}

void Win32Surface::flip() {
    if (!m_canvas) return;
    // At most one presentation per display refresh, as a retrace-synchronised flip would give.
    LARGE_INTEGER frequency{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    // Looked up once: asking the display on every pass costs more than the pass itself.
    if (m_refreshHz == 0) {
        HDC screen = GetDC(nullptr);
        m_refreshHz = screen ? GetDeviceCaps(screen, VREFRESH) : 60;
        if (screen) ReleaseDC(nullptr, screen);
        if (m_refreshHz < 20 || m_refreshHz > 1000) m_refreshHz = 60;
    }
    const LONGLONG interval = frequency.QuadPart / m_refreshHz;
    const LONGLONG since = now.QuadPart - m_lastPresent.QuadPart;
    if (m_lastPresent.QuadPart != 0 && since < interval)
        Sleep(static_cast<DWORD>((interval - since) * 1000 / frequency.QuadPart));
    QueryPerformanceCounter(&m_lastPresent);

    // An unchanged strip costs nothing to show again.
    if (!m_list.render(*m_canvas) || !m_strip) return;
    // Painted now, only where it changed: a posted paint would wake the event wait at once.
    RECT changed{};
    for (const Box& b : m_list.changed()) {
        const RECT r{b.left, b.top, b.right, b.bottom};
        UnionRect(&changed, &changed, &r);
    }
    RedrawWindow(m_strip.get(), &changed, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void Win32Surface::clear(std::uint32_t colour) {
    if (m_canvas) m_list.clear(colour);
}

void Win32Surface::beginDrawing() { m_drawing = m_canvas != nullptr; }

void Win32Surface::drawPicture(const Picture* picture, int x, int y) {
    if (m_canvas && picture) m_list.drawPicture(m_pictures.at(*picture), toDevice(x), toDevice(y));
}

const Picture& Win32Surface::labelPicture(std::string_view utf8, std::uint32_t front, std::uint32_t back) {
    // Labels are a few fixed texts: each is rendered once, then copied like any picture.
    const auto key = std::make_tuple(std::string(utf8), front, back, m_pictureRatio);
    if (auto it = m_labels.find(key); it != m_labels.end()) return it->second;
    const std::wstring text = toWide(utf8);
    Picture picture;
    const DcHolder dc(CreateCompatibleDC(nullptr));
    if (dc) {
        const HGDIOBJ oldFont = SelectObject(dc.get(), m_font.get());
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
            // Program colours are r + 256 g + 65536 b, as a COLORREF is.
            SetTextColor(dc.get(), front);
            SetBkColor(dc.get(), back);
            const RECT all{0, 0, picture.width, picture.height};
            ExtTextOutW(dc.get(), 0, 0, ETO_OPAQUE, &all, text.c_str(), static_cast<UINT>(text.size()), nullptr);
            GdiFlush();
            picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
            std::memcpy(picture.pixels.data(), bits, picture.pixels.size() * 4);
            for (auto& pixel : picture.pixels) pixel |= 0xFF000000u;
            SelectObject(dc.get(), oldBitmap);
        }
        SelectObject(dc.get(), oldFont);
    }
    if (picture.pixels.empty()) {
        picture.width = picture.height = 1;
        picture.pixels.assign(1, colourToArgb(back));
    }
    picture.fingerprint = fingerprintOf(picture);
    return m_labels.emplace(key, std::move(picture)).first->second;
}

void Win32Surface::drawText(int x, int y, std::string_view utf8, std::uint32_t front, std::uint32_t back) {
    if (!m_drawing || !m_canvas || utf8.empty()) return;
    m_list.drawPicture(labelPicture(utf8, front, back), toDevice(x), toDevice(y));
}

void Win32Surface::endDrawing() { m_drawing = false; }

void Win32Surface::displaySprite(const Picture* sprite, int x, int y, int intensity) {
    if (m_canvas && sprite) m_list.displaySprite(m_pictures.at(*sprite), toDevice(x), toDevice(y), intensity);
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
