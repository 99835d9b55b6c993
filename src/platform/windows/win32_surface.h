#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "media/canvas.h"
#include "media/display_list.h"
#include "media/picture_scale.h"
#include "platform/platform.h"
#include "platform/windows/win32.h"
#include "platform/windows/win32_accessible.h"

namespace plomvex {

class Win32WindowSystem;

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

// The strip: a child window showing the canvas, which the display list draws on; labels are
// drawn once each with GDI and then copied like pictures.
class Win32Surface final : public Surface {
public:
    explicit Win32Surface(Win32WindowSystem& windows);
    ~Win32Surface() override;
    Win32Surface(const Win32Surface&) = delete;
    Win32Surface& operator=(const Win32Surface&) = delete;

    void openSurface(int x, int y, const StripGeometry& geometry) override;
    void flip() override;
    void clear(Colour colour) override;
    void beginDrawing() override;
    void drawPicture(const Picture* picture, int x, int y) override;
    void drawText(int x, int y, std::string_view utf8, Colour front, Colour back) override;
    void endDrawing() override;
    void displaySprite(const Picture* sprite, int x, int y, int intensity) override;
    void describe(std::string_view text) override;
    // The screen's, as the window it stands in has it.
    double pixelRatio() override;

    HWND strip() const { return m_strip.get(); }
    // What the next flip would show, in device pixels.
    Picture backBuffer() const { return m_canvas ? m_list.preview(*m_canvas) : Picture{}; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    const Picture& labelPicture(std::string_view utf8, Colour front, Colour back);
    int toDevice(int logical) const;
    // Sets the canvas, the font and the caches up for the current ratio and dice size.
    void adoptRatio();
    // The strip's child window's box in the main window, in device pixels.
    RECT stripBox() const;

    Win32WindowSystem& m_windows;
    WindowHolder m_strip;
    // What screen readers read of the strip; goes before the strip does.
    std::optional<AccessibleStrip> m_accessible;
    // Declared before the font made from it, which goes first.
    std::optional<PrivateFont> m_shippedFont;
    FontHolder m_font;
    std::unique_ptr<Canvas> m_canvas;
    DisplayList m_list;
    std::map<std::tuple<std::string, std::uint32_t, std::uint32_t, double>, Picture> m_labels;
    // The pictures at the device ratio times the dice size.
    DevicePictures m_pictures;
    // The strip's place and size in strip pixels.
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    // Device pixels to a strip pixel.
    double m_ratio = 1;
    // Strip pixels to a picture's own pixel: the dice size.
    double m_scale = 1;
    // Device pixels to a picture's own pixel: what pictures and labels are drawn at.
    double m_pictureRatio = 1;
    std::string m_description;
    bool m_drawing = false;
    LARGE_INTEGER m_lastPresent{};
    int m_refreshHz = 0;
};

}  // namespace plomvex
