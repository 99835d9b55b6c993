/*
 * Paints a bar chart with GDI and answers the messages of the window that shows it. A size change
 * only marks the window stale; the paint message then draws the whole chart into a memory bitmap
 * and copies it to the screen in one step. Positions come from layOutBarChart, which measures
 * texts through a callback on the same device context, so the painting only turns finished boxes
 * into fills, texts and lines. Nothing is kept between messages: bars and font come in with each
 * one.
 */
#include "platform/windows/win32_bar_chart.h"

#include <algorithm>
#include <string>

#include "platform/windows/win32.h"

namespace plomvex {

namespace {

void paintBarChart(HDC dc, RECT whole, const BarChart& bars, HFONT font) {
    FillRect(dc, &whole, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // Line height and text widths are measured with the font selected in dc, so the font has to go
    // in before the layout is worked out.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const BarChartLayout layout =
        layOutBarChart(bars, {whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top}, metrics.tmHeight,
                       [dc](std::string_view text) {
                           const std::wstring wide = toWide(text);
                           SIZE size{};
                           GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
                           return static_cast<int>(size.cx);
                       });
    // The stock DC_PEN draws in the colour given to SetDCPenColor, so it is neither created nor
    // deleted here.
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    if (!layout.bars.empty()) {
        // Lines end short of their last point: one further to take the right end in.
        MoveToEx(dc, layout.axisLeft, layout.axisY, nullptr);
        LineTo(dc, layout.axisRight + 1, layout.axisY);
    }
    for (const PlacedBar& bar : layout.bars) {
        // FillRect leaves out the right and bottom edges: x 10 and width 5 give right 15, and
        // pixels 10 to 14 are filled.
        const RECT box{bar.box.x, bar.box.y, bar.box.x + bar.box.width, bar.box.y + bar.box.height};
        FillRect(dc, &box, GetSysColorBrush(bar.marked ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
    }
    for (const PlacedText& text : layout.texts) {
        const std::wstring wide = toWide(text.text);
        RECT box{text.box.x, text.box.y, text.box.x + text.box.width, text.box.y + text.box.height};
        const UINT anchor = text.anchor == TextAnchor::CentreBottom ? DT_BOTTOM : DT_TOP;
        // DT_BOTTOM takes effect only with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as
        // itself instead of underlining the next letter.
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box,
                  DT_CENTER | anchor | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (layout.levelY || !layout.barLevels.empty()) {
        // The level every bar would reach with even counts, dashed across them; or each bar's
        // own where the faces are not equally likely.
        const HPEN dashed = CreatePen(PS_DASH, 1, GetSysColor(COLOR_WINDOWTEXT));
        if (dashed) {
            SelectObject(dc, dashed);
            if (layout.levelY) {
                MoveToEx(dc, layout.axisLeft, *layout.levelY, nullptr);
                LineTo(dc, layout.axisRight + 1, *layout.levelY);
            }
            for (const BarChartLayout::Level& level : layout.barLevels) {
                MoveToEx(dc, level.left, level.y, nullptr);
                LineTo(dc, level.right + 1, level.y);
            }
            // A pen must not be deleted while a device context holds it, so the stock pen goes
            // back in first.
            SelectObject(dc, GetStockObject(DC_PEN));
            DeleteObject(dashed);
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT handleBarChartMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const BarChart& bars, HFONT font) {
    switch (message) {
        // Non-zero says the background is done: erasing it on the screen before the copy would
        // show as a flicker, and paintBarChart fills it anyway.
        case WM_ERASEBKGND: return 1;
        case WM_SIZE: InvalidateRect(window, nullptr, FALSE); return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC screen = BeginPaint(window, &ps);
            RECT area{};
            GetClientRect(window, &area);
            const DcHolder dc(CreateCompatibleDC(screen));
            // Drawn off the screen in a picture whose pixels are the system's own pages, given
            // back when it goes: under Wine a compatible bitmap's came from the heap and, freed,
            // stayed with the process, some 400 kB for a chart.
            BITMAPINFO format{};
            format.bmiHeader.biSize = sizeof format.bmiHeader;
            format.bmiHeader.biWidth = std::max<LONG>(1, area.right);
            // CreateDIBSection fails on a zero size, so an empty client area still asks for 1 by
            // 1. The minus sign puts the top row first in memory.
            format.bmiHeader.biHeight = -std::max<LONG>(1, area.bottom);
            format.bmiHeader.biPlanes = 1;
            format.bmiHeader.biBitCount = 32;
            format.bmiHeader.biCompression = BI_RGB;
            void* pixels = nullptr;
            const BitmapHolder bitmap(CreateDIBSection(screen, &format, DIB_RGB_COLORS, &pixels, nullptr, 0));
            if (dc && bitmap) {
                const HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
                paintBarChart(dc.get(), area, bars, font);
                BitBlt(screen, 0, 0, area.right, area.bottom, dc.get(), 0, 0, SRCCOPY);
                // The bitmap has to leave the context first: declared after dc, it is destroyed
                // before it, and a selected bitmap cannot be deleted.
                SelectObject(dc.get(), old);
            }
            // Reached even when no bitmap could be made: BeginPaint needs its EndPaint on every
            // path.
            EndPaint(window, &ps);
            return 0;
        }
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace plomvex
