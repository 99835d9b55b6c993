#pragma once

// The operations the program asks of its platform, split into small managers so that each
// has a real edge (Qt, SDL, POSIX) and a recording fake for tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/picture.h"

namespace plomvex {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Program event codes taken by the wait and the poll.
constexpr int kCloseRequest = 13116;
constexpr int kTimerEvent = 13117;
constexpr int kControlEvent = 13118;
// What the wait or the poll returns after dispatching window messages.
constexpr int kWindowMessage = 15;
// The set-cursor notification: the pointer moved over the main window.
constexpr int kSetCursorMessage = 32;

enum class ListId { Kind, Count };

// Keys as the program sees them: letters and digits by their upper-case character, the rest by
// these names. Only keys sent to the main window while it is active arrive.
constexpr int kKeyEnter = 0x1000;       // Return, or Enter on the keypad
constexpr int kKeyMenu = 0x1001;        // the Menu key
constexpr int kKeyCopy = 0x1002;        // the platform's Copy shortcut
constexpr int kKeyRightButton = 0x1003; // the right mouse button on the window outside the strip
constexpr int kKeyFocusLost = 0x1004;   // the window lost the keyboard: every key counts as let go
constexpr int kModCtrl = 1;
constexpr int kModShift = 2;
constexpr int kModAlt = 4;

// Ctrl with a digit (main keyboard or keypad) is the program's: it holds a die. A list with the
// keyboard focus never sees it, or its type-ahead would pick a number of dice.
constexpr bool keptFromLists(int key, int modifiers) { return modifiers == kModCtrl && key >= '0' && key <= '9'; }

struct KeyEvent {
    int key = 0;
    int modifiers = 0;
    bool pressed = true;
    bool autoRepeat = false;
    // A list's popup or a menu was open and had the key.
    bool popupOpen = false;
    // Client position of a button press.
    Point at{};
};

struct MenuItem {
    std::string_view text;
    // As the key is written in a shortcut ("Ctrl+C"), empty for none.
    std::string_view shortcut;
    bool checkable = false;
    bool checked = false;
};

using WindowCallback = std::function<void(int message)>;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Blocks until a program event or a window message is there. Program events already queued
    // are left for the poll, so that none (the close request above all) is ever lost.
    virtual int waitEvent() = 0;
    // Never blocks: the oldest queued program event, else dispatches pending window messages.
    virtual int pollEvent() = 0;
    // Restarts the single wake-up timer; each tick queues kTimerEvent.
    virtual void startWakeTimer(int id, int periodMs) = 0;
    // Called for every message dispatched to the main window, before the platform's own handling.
    virtual void setWindowCallback(WindowCallback callback) = 0;
    // Called once if the window system ends the process itself because the display went away
    // (the server died, the session ended): no window, list or message box can be used then.
    // Null takes it back.
    virtual void setDisplayLostCallback(std::function<void()> callback) = 0;

    // x, y place the outer frame; width and height are the client area. Where the window system
    // keeps a window's place to itself (Wayland), the position reads back as given here.
    virtual void openWindow(int x, int y, int clientWidth, int clientHeight, std::string_view title) = 0;
    virtual Point windowPosition() = 0;
    virtual void resizeWindow(int x, int y, int clientWidth, int clientHeight) = 0;

    virtual void createList(ListId list, int x, int y, int width, int height) = 0;
    virtual void appendItem(ListId list, std::string_view text) = 0;
    // A new text for the item at a position, its selection kept: the language changed.
    virtual void setItemText(ListId list, int position, std::string_view text) = 0;
    virtual void setTooltip(ListId list, std::string_view text) = 0;
    virtual void setSelected(ListId list, int position) = 0;
    // -1 when no item is selected.
    virtual int selected(ListId list) = 0;

    virtual Point cursorPosition() = 0;
    virtual Point screenToClient(Point screen) = 0;

    // Modal, one OK button, no icon; returns when dismissed.
    virtual void showMessageBox(std::string_view title, std::string_view text) = 0;

    // Every key and button event of the kinds above since the previous call, in order.
    virtual std::vector<KeyEvent> takeKeyEvents() = 0;
    // One line of UTF-8 text on the clipboard.
    virtual void copyText(std::string_view utf8) = 0;
    // The total in the lists row, right of the lists; empty hides it.
    virtual void showTotal(std::string_view text) = 0;
    // A context menu at a client position; the chosen item's position, or -1 when dismissed.
    virtual int showMenu(std::span<const MenuItem> items, Point at) = 0;
};

// The 706 x 100 strip. Colours are r + 256 g + 65536 b.
class Surface {
public:
    virtual ~Surface() = default;
    virtual void openSurface(int x, int y, int width, int height) = 0;
    // Presents the back buffer, at most once per display refresh.
    virtual void flip() = 0;
    virtual void clear(std::uint32_t colour) = 0;
    virtual void beginDrawing() = 0;
    // Opaque copy at the picture's own size, cut at the edges. Null draws nothing.
    virtual void drawPicture(const Picture* picture, int x, int y) = 0;
    // Glyphs in front on an opaque box of back covering the text's extent.
    virtual void drawText(int x, int y, std::string_view utf8, std::uint32_t front, std::uint32_t back) = 0;
    virtual void endDrawing() = 0;
    // Blended by per-pixel alpha scaled by intensity/255. Null draws nothing.
    virtual void displaySprite(const Picture* sprite, int x, int y, int intensity) = 0;
    // What the strip shows, in words, for assistive technology.
    virtual void describe(std::string_view text) = 0;
    // Device pixels to one pixel of the strip, once opened: 1 on an ordinary screen, 2 on one of
    // twice the density. Positions and sizes given to the surface are strip pixels whatever it is.
    virtual double pixelRatio() = 0;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Absent on failure: later plays of that number are silent.
    virtual void loadSound(int number, std::span<const std::uint8_t> bytes) = 0;
    // A new mixed playback from the start, at volume 0..100 on the logarithmic scale.
    virtual void playSound(int number, int volume) = 0;
};

enum class SaveResult { Saved, CannotCreate, WriteFailed };

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Nothing when the file is missing or no regular file; at most maxBytes of it otherwise.
    virtual std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t maxBytes) = 0;
    // Replaces the file's content so that a failure leaves the previous content whole.
    virtual SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};

using RandomEngine = std::mt19937_64;

// Uniform over first..last, both included.
std::int32_t randomInteger(RandomEngine& engine, std::int32_t first, std::int32_t last);

// Number of UTF-16 code units of a UTF-8 text: how the strip counts a label's characters.
int textLength(std::string_view utf8);

// Cut to fit `columns` (counted as textLength counts), the last one kept being an ellipsis; a
// text that fits is returned as it is.
std::string fitLabel(std::string_view utf8, int columns);

}  // namespace plomvex
