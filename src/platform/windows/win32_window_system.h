#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/placement.h"
#include "platform/platform.h"
#include "platform/windows/win32.h"
#include "platform/windows/win32_nested_loops.h"

namespace plomvex {

// The main window with its two lists, their tooltips and the total, the wake timer and the
// message loop, on Win32.
class Win32WindowSystem final : public WindowSystem, public WindowHost {
public:
    explicit Win32WindowSystem(HINSTANCE instance);
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    WindowEvent waitEvent() override;
    WindowEvent pollEvent() override;
    void startWakeTimer(int periodMs) override;
    void setWindowCallback(WindowCallback callback) override;
    void setDisplayLostCallback(std::function<void()> callback) override;
    void keepKeysFromLists(KeyFilter kept) override { m_keptFromLists = std::move(kept); }
    void openWindow(int x, int y, int clientWidth, int clientHeight, std::string_view title) override;
    Point windowPosition() override;
    void resizeWindow(int x, int y, int clientWidth, int clientHeight) override;
    void placeLists(int top, const ListsRow& row) override;
    // MessageBoxW's buttons speak Windows' own language.
    // Message boxes speak the system's words; only the boxes of our own take these.
    void setDialogWords(const DialogWords& words) override;
    void createList(ListId list, int x, int y, int width, int height) override;
    void appendItem(ListId list, std::string_view text) override;
    void setItemText(ListId list, int position, std::string_view text) override;
    int fittingListWidth(std::string_view text) override;
    void setTooltip(ListId list, std::string_view text) override;
    void setSelected(ListId list, int position) override;
    int selected(ListId list) override;
    Point cursorPosition() override;
    Point screenToClient(Point screen) override;
    bool showMessageBox(std::string_view title, std::string_view text) override;
    std::vector<KeyEvent> takeKeyEvents() override;
    void copyText(std::string_view utf8) override;
    void showTotal(std::string_view text) override;
    int showMenu(std::span<const MenuItem> items, Point at) override;
    void showEntry(const EntryRow::Boxes& boxes, const EntryTexts& texts, bool takeKeyboard) override;
    void hideEntry() override;
    std::string entryText() override;
    void setEntryText(std::string_view utf8) override;
    void selectEntryText(int first, int count) override;
    void showEntryMessage(std::string_view text) override;
    void keepKeysFromEntry(KeyFilter kept) override { m_keptFromEntry = std::move(kept); }
    std::optional<std::string> askLine(std::string_view title, std::string_view prompt) override;
    HWND entryField() const { return m_entry.get(); }

    void queueEvent(WindowEvent event) { m_queue.push_back(event); }
    // Input from the program's other windows, for the same rules as the main window's keys.
    void queueInput(const KeyEvent& event) override { m_keys.push_back(event); }
    // An ending: every menu and box closes as dismissed, and the loop takes the close request.
    void queueEnding();
    // The same from any thread (a console's Ctrl+C handler): posted to the main window.
    void postEnding();
    // Sees every message for the program's other windows before they are dispatched in the main
    // loop; true when it took the message.
    void setSideWindowFilter(std::function<bool(void* message)> filter) override { m_sideFilter = std::move(filter); }
    Win32NestedLoops& loops() { return m_loops; }
    HWND mainWindow() const { return m_window.get(); }
    HINSTANCE instance() const { return m_instance; }
    bool listOpen() const;
    bool menuOpen() const { return m_menuOpen; }
    // The pointer held in a screen rectangle and hidden over the window, or free and shown.
    void holdPointer(std::optional<ScreenBox> area) override;
    // Left, right and middle buttons (1, 2, 3) on the main window and its children.
    void setButtonListener(std::function<void(int button, bool pressed)> listener) override {
        m_buttonListener = std::move(listener);
    }
    // Device pixels to one of the program's pixels: the screen's DPI over 96. Every place and
    // size the program gives or is given is in its own pixels, as on Linux; only this edge
    // speaks the device's.
    double pixelRatio() const { return m_ratio; }
    // Told after the window moved to a screen of another DPI and was laid out for it.
    void setDensityListener(std::function<void()> listener) override { m_dpiListener = std::move(listener); }
    NativeWindow nativeMainWindow() const override { return {m_window.get()}; }
    double hostPixelRatio() const override { return m_ratio; }
    bool popupShown() const override { return listOpen() || m_menuOpen; }
    // Windows tells a resting pointer by itself.
    std::uint64_t pointerEvents() const override { return 0; }
    bool askYesNo(NativeWindow over, std::string_view title, std::string_view question) override;
    std::optional<std::string> askText(NativeWindow over, std::string_view title, std::string_view prompt) override;

private:
    // A list's choice as last read, and whether any message has reached the list or its open
    // part since: one that none reached cannot have changed.
    struct ListRecord;
    struct ListWatch {
        ListRecord* record = nullptr;
        const bool* asking = nullptr;
        WNDPROC original = nullptr;
    };
    struct ListRecord {
        ListWatch box;
        ListWatch drop;
        int chosen = -1;
        bool touched = true;
    };

    static LRESULT CALLBACK watchedListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void watch(HWND window, ListWatch& watch, ListRecord& record);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // False when the message was the program's and must not reach the window it was sent to.
    bool noteInput(const MSG& message);
    void relayToTooltip(MSG& message);
    void makeTooltip();
    void showOnce();
    std::wstring& tipText(ListId id) { return id == ListId::Kind ? m_kindTip : m_countTip; }
    bool dispatchPending();
    HWND list(ListId id) const { return (id == ListId::Kind ? m_kindList : m_countList).get(); }
    ListRecord& record(ListId id) { return id == ListId::Kind ? m_kindRecord : m_countRecord; }
    int toDevice(int logical) const;
    int toLogical(int device) const;
    // The lists and the total placed and lettered for the current DPI.
    void layOutParts();
    void adoptDpi(UINT dpi, const RECT& suggested);

    HINSTANCE m_instance;
    // Read by postEnding() on the console's thread.
    std::atomic<HWND> m_postTarget{nullptr};
    DWORD m_thread = GetCurrentThreadId();
    WindowHolder m_window;
    // In the program's pixels.
    WindowPlace m_place;
    WindowHolder m_kindList;
    WindowHolder m_countList;
    WindowHolder m_tooltip;
    ListRecord m_kindRecord;
    ListRecord m_countRecord;
    // True while the loop itself asks a list, which changes nothing.
    bool m_askingList = false;
    WindowHolder m_total;
    FontHolder m_font;
    FontHolder m_boldFont;
    std::deque<WindowEvent> m_queue;
    std::vector<KeyEvent> m_keys;
    std::string m_totalText;
    std::wstring m_kindTip;
    std::wstring m_countTip;
    WindowCallback m_callback;
    std::function<void()> m_displayLost;
    std::function<void(int, bool)> m_buttonListener;
    std::function<bool(void* message)> m_sideFilter;
    std::function<void()> m_dpiListener;
    KeyFilter m_keptFromLists;
    KeyFilter m_keptFromEntry;
    // The typed-roll entry, made when first shown: the label before the field in the windows'
    // order is what screen readers name an edit control after; it is never shown itself.
    WindowHolder m_entryLabel;
    WindowHolder m_entry;
    WindowHolder m_entryButton;
    WindowHolder m_entryMessage;
    EntryRow::Boxes m_entryBoxes{};
    bool m_entryShown = false;
    HWND m_focusBeforeEntry = nullptr;
    Win32NestedLoops m_loops;
    std::wstring m_okWord = L"OK";
    std::wstring m_cancelWord = L"Cancel";
    std::optional<RECT> m_pointerHold;
    UINT_PTR m_timer = 0;
    UINT m_dpi = 96;
    double m_ratio = 1;
    // In the program's pixels, as given: laid out again at another DPI.
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    RECT m_kindBox{};
    RECT m_countBox{};
    int m_listsTop = 100;
    // The total's box beside the lists, in the program's pixels.
    ListsRow::Part m_totalPart = ListsRow::kTotal;
    // What a list takes beside its text (frame, arrow, margins) in device pixels, once measured
    // at the DPI in use.
    std::optional<int> m_listAround;
    int listAround(double ratio) const;
    bool m_exposed = false;
    bool m_shown = false;
    bool m_menuOpen = false;
};

}  // namespace plomvex
