#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/strip_renderer.h"
#include "platform/windows/win32.h"
#include "platform/windows/win32_accessible.h"

namespace plomvex {


// A font file added for this process alone while the holder lives.
class PrivateFont {
public:
    explicit PrivateFont(const wchar_t* file);
    ~PrivateFont();
    PrivateFont(const PrivateFont&) = delete;
    PrivateFont& operator=(const PrivateFont&) = delete;

private:
    std::wstring m_file;
    bool m_added = false;
};

// The labels' glyphs, by GDI.
class Win32GlyphPainter final : public GlyphPainter {
public:
    int advanceAt(int pixels) override;
    Picture drawRun(std::string_view utf8, int pixels, Colour front, Colour back) override;

private:
    HFONT font(int pixels);
    FontHolder m_font;
    int m_fontPixels = 0;
};

// The strip: a child window showing the shared renderer's canvas.
class Win32Surface final : public Surface {
public:
    explicit Win32Surface(WindowHost& windows);
    ~Win32Surface() override;
    Win32Surface(const Win32Surface&) = delete;
    Win32Surface& operator=(const Win32Surface&) = delete;

    void openSurface(int x, int y, const StripGeometry& geometry) override;
    void flip() override;
    void clear(Colour colour) override { m_renderer.clear(colour); }
    void beginDrawing() override { m_renderer.beginDrawing(); }
    void drawPicture(const Picture* picture, int x, int y) override { m_renderer.drawPicture(picture, x, y); }
    void drawDevicePicture(const Picture* picture, int x, int y) override { m_renderer.drawDevicePicture(picture, x, y); }
    GlyphPainter* glyphPainter() override { return &m_glyphs; }
    void drawText(int x, int y, std::string_view utf8, Colour front, Colour back) override {
        m_renderer.drawText(x, y, utf8, front, back);
    }
    void endDrawing() override { m_renderer.endDrawing(); }
    void displaySprite(const Picture* sprite, int x, int y, int intensity) override {
        m_renderer.displaySprite(sprite, x, y, intensity);
    }
    void describe(std::string_view text) override;
    // The screen's, as the window it stands in has it.
    double pixelRatio() override;

    HWND strip() const { return m_strip.get(); }
    NativeWindow nativeStrip() const override { return {m_strip.get()}; }
    // What the next flip would show, in device pixels.
    Picture backBuffer() const { return m_renderer.backBuffer(); }

private:
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    // The strip's child window's box in the main window, in device pixels.
    RECT stripBox() const;

    WindowHost& m_windows;
    WindowHolder m_strip;
    // What screen readers read of the strip; goes before the strip does.
    std::optional<AccessibleStrip> m_accessible;
    // Declared before the glyphs drawn with it, which go first.
    std::optional<PrivateFont> m_shippedFont;
    Win32GlyphPainter m_glyphs;
    StripRenderer m_renderer{m_glyphs};
    // The strip's place in strip pixels, and its geometry.
    int m_x = 0;
    int m_y = 0;
    StripGeometry m_geometry;
    std::string m_description;
    FramePacer m_pacer;
    std::chrono::nanoseconds m_interval{};  // 0 until looked up
};

}  // namespace plomvex
