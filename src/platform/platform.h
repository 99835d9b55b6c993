#pragma once

// The operations the program asks of its platform, split into small managers so that each
// has a real edge on each system (Qt, SDL and POSIX on Linux; Win32 and waveOut on Windows) and a
// recording fake for tests. Everything here is in the program's own words: no message number,
// event type, key code or image format of a window system crosses it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/local_time.h"
#include "base/random.h"
#include "base/text.h"
#include "base/text_lines.h"
#include "media/picture.h"
#include "platform/strip_geometry.h"

namespace plomvex {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// What the wait and the poll give: a program event, word that window messages were dispatched,
// or nothing.
enum class WindowEvent : std::int32_t {
    None = 0,
    // Window messages were dispatched and no program event was queued.
    MessagesDispatched = 1,
    // The main window's close button, the session's end, a signal: the loop ends.
    CloseRequest = 13116,
    // The wake-up timer ran out.
    WakeTick = 13117,
    // The player chose an item in a list.
    ListChosen = 13118,
};

// What the window callback hears of each message dispatched to the main window.
enum class WindowMessage {
    // The pointer moved over the window, or came into it: where it is can be asked now.
    PointerMoved,
    Button,
    Key,
    CloseRequest,
    WakeTick,
    // Some other message was dispatched.
    Other,
};

// Colours as the program gives them: r + 256 g + 65536 b, each 0..255. Each edge converts.
using Colour = std::uint32_t;
constexpr Colour rgbColour(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r + 256 * g + 65536 * b; }
constexpr std::uint32_t redOf(Colour c) { return c & 0xFF; }
constexpr std::uint32_t greenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t blueOf(Colour c) { return (c >> 16) & 0xFF; }

enum class ListId { Kind, Count };

// The row under the strip, in the program's pixels: the kind list, the count list and the total
// right of them, all as tall as the row, which keeps the system's size whatever the dice size.
// The kind list grows when a kind's name in the chosen language needs more than its first width
// to show whole; the count list and the total move right with it.
struct ListsRow {
    struct Part {
        int left = 0;
        int width = 0;
        constexpr int right() const { return left + width; }
        friend constexpr bool operator==(const Part&, const Part&) = default;
    };
    static constexpr int kHeight = kListsRowHeight;
    // The row as it always was, kept while every name fits in it.
    static constexpr Part kKind{0, 75};
    static constexpr int kCountLeft = 80;
    static constexpr int kCountWidth = 50;
    static constexpr Part kCount{kCountLeft, kCountWidth};
    // As wide as the row is beside the lists with ten dice.
    static constexpr Part kTotal{136, 64 * 9};
    // However long a name from a player's file, the list stops growing here and cuts it.
    static constexpr int kMaxKindWidth = 200;

    Part kind = kKind;
    Part count = kCount;
    Part total = kTotal;
    // Where the lists end: a right click right of it is the window's, not a list's.
    constexpr int listsRight() const { return count.right(); }
    friend constexpr bool operator==(const ListsRow&, const ListsRow&) = default;
};

// The row for a kind list that needs `kindWidth` pixels to show its longest name: the gaps
// between the parts stay as they were.
constexpr ListsRow listsRowFor(int kindWidth) {
    ListsRow row;
    row.kind.width = kindWidth < ListsRow::kKind.width ? ListsRow::kKind.width
                     : kindWidth > ListsRow::kMaxKindWidth ? ListsRow::kMaxKindWidth
                                                           : kindWidth;
    row.count.left = row.kind.right() + (ListsRow::kCount.left - ListsRow::kKind.right());
    row.total.left = row.count.right() + (ListsRow::kTotal.left - ListsRow::kCount.right());
    return row;
}

// Keys as the program sees them: letters and digits by their upper-case character, the rest by
// these names. Only keys sent to the main window while it is active arrive.
constexpr int kKeyEnter = 0x1000;       // Return, or Enter on the keypad
constexpr int kKeyMenu = 0x1001;        // the Menu key
constexpr int kKeyCopy = 0x1002;        // the platform's Copy shortcut
constexpr int kKeyRightButton = 0x1003; // the right mouse button on the window outside the strip
constexpr int kKeyFocusLost = 0x1004;   // the window lost the keyboard: every key counts as let go
constexpr int kKeyHistoryCopy = 0x1005;  // the platform's Copy shortcut in the History window's list
constexpr int kKeyHistoryClear = 0x1006; // the History window's Clear button
constexpr int kKeyPlus = 0x1007;         // the key with + or = on it, or + on the keypad
constexpr int kKeyMinus = 0x1008;        // the key with - on it, or - on the keypad
constexpr int kKeyHistoryOwnDice = 0x1009;      // the History window's "Add Rolls of My Own Dice…" button
constexpr int kKeyHistoryCountProgram = 0x100A; // the History window's choice of what the chart counts:
constexpr int kKeyHistoryCountOwn = 0x100B;     // the program's rolls, the player's own dice,
constexpr int kKeyHistoryCountBoth = 0x100C;    // or both
constexpr int kKeyEscape = 0x1020;
constexpr int kKeyUp = 0x1021;         // the arrow keys, on the keypad too
constexpr int kKeyDown = 0x1022;
constexpr int kKeyEntrySave = 0x1023;  // the typed-roll entry's Save button
constexpr int kModCtrl = 1;
constexpr int kModShift = 2;
constexpr int kModAlt = 4;

struct KeyEvent {
    int key = 0;
    int modifiers = 0;
    bool pressed = true;
    bool autoRepeat = false;
    // A list's popup or a menu was open and had the key.
    bool popupOpen = false;
    // Client position of a button press.
    Point at{};
    // The typed-roll entry had the keyboard: the key was the text field's unless the program
    // keeps it from the entry.
    bool inEntry = false;
};

// The typed-roll entry's row under the lists, in the program's pixels: the text field with its
// Save button right of it, and under them the line that tells what is wrong with a roll. The
// window grows by the row while the entry is open, and is at least kMinWidth wide then.
struct EntryRow {
    struct Box {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };
    struct Boxes {
        Box field;
        Box button;
        Box message;
        friend bool operator==(const Boxes&, const Boxes&) = default;
    };
    static constexpr int kGap = 4;
    static constexpr int kFieldHeight = 24;
    static constexpr int kMessageHeight = 18;
    static constexpr int kButtonWidth = 80;
    static constexpr int kMinWidth = 330;
    static constexpr int kHeight = kGap + kFieldHeight + kGap + kMessageHeight + kGap;
    // The row's parts in a client area of that width, the row starting at top.
    static constexpr Boxes boxes(int top, int clientWidth) {
        const int fieldTop = top + kGap;
        const int buttonLeft = clientWidth - kGap - kButtonWidth;
        return {{kGap, fieldTop, buttonLeft - 2 * kGap, kFieldHeight},
                {buttonLeft, fieldTop, kButtonWidth, kFieldHeight},
                {kGap, fieldTop + kFieldHeight + kGap, clientWidth - 2 * kGap, kMessageHeight}};
    }
};

// The entry's words in the player's language.
struct EntryTexts {
    // What a screen reader says of the text field.
    std::string_view fieldName;
    std::string_view button;
};

struct MenuItem {
    std::string_view text;
    // As the key is written in a shortcut ("Ctrl+C"), empty for none.
    std::string_view shortcut;
    bool checkable = false;
    bool checked = false;
    // Entries of one group above 0 are radio entries: one of them is the choice in use.
    int radioGroup = 0;
    // An entry with children opens them as a submenu beside it, and is never chosen itself.
    std::span<const MenuItem> children{};
    // A line above the entry, between groups of entries.
    bool separatorBefore = false;
};

// The words on the buttons of the program's boxes, in the player's language; empty ones leave the
// system's own.
struct DialogWords {
    std::string_view ok;
    std::string_view yes;
    std::string_view no;
    std::string_view cancel = {};
};

using WindowCallback = std::function<void(WindowMessage message)>;
// True for a key (with its modifiers) that the program takes for itself even while a list has
// the keyboard focus.
using KeyFilter = std::function<bool(int key, int modifiers)>;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Blocks until a program event or a window message is there. Program events already queued
    // are left for the poll, so that none (the close request above all) is ever lost.
    virtual WindowEvent waitEvent() = 0;
    // Never blocks: the oldest queued program event, else dispatches pending window messages.
    virtual WindowEvent pollEvent() = 0;
    // Restarts the single wake-up timer; each tick queues WindowEvent::WakeTick.
    virtual void startWakeTimer(int periodMs) = 0;
    // Called for every message dispatched to the main window, before the platform's own handling.
    virtual void setWindowCallback(WindowCallback callback) = 0;
    // Called once if the window system ends the process itself because the display went away
    // (the server died, the session ended): no window, list or message box can be used then.
    // Null takes it back.
    virtual void setDisplayLostCallback(std::function<void()> callback) = 0;
    // The keys that never reach a list, whichever has the keyboard focus; they still arrive
    // among the key events.
    virtual void keepKeysFromLists(KeyFilter kept) = 0;

    // x, y place the outer frame; width and height are the client area. Where the window system
    // keeps a window's place to itself (Wayland), the position reads back as given here.
    virtual void openWindow(int x, int y, int clientWidth, int clientHeight, std::string_view title) = 0;
    virtual Point windowPosition() = 0;
    virtual void resizeWindow(int x, int y, int clientWidth, int clientHeight) = 0;
    // The room for the main window's client area on the screen where its frame's top-left corner
    // stands (or would stand): the screen's work area less the frame. Nothing known by default.
    virtual ClientRoom clientRoom(Point /*frameAt*/) { return {}; }
    // The lists and the total go where the row says, at a new top: the strip above them changed
    // its height, or a list its width.
    virtual void placeLists(int top, const ListsRow& row) = 0;

    virtual void createList(ListId list, int x, int y, int width, int height) = 0;
    virtual void appendItem(ListId list, std::string_view text) = 0;
    // A new text for the item at a position, its selection kept: the language changed.
    virtual void setItemText(ListId list, int position, std::string_view text) = 0;
    virtual void setTooltip(ListId list, std::string_view text) = 0;
    // How wide a closed list must be, in the program's pixels, to show this text whole: its
    // font's width of the text and the list's own frame, arrow and margins, on the main window's
    // screen.
    virtual int fittingListWidth(std::string_view text) = 0;
    virtual void setSelected(ListId list, int position) = 0;
    // -1 when no item is selected.
    virtual int selected(ListId list) = 0;

    virtual Point cursorPosition() = 0;
    virtual Point screenToClient(Point screen) = 0;

    // The buttons of the boxes opened from now on, the History window's question among them.
    // Kept as copies. Where the system draws its boxes in its own language (Windows), ignored.
    virtual void setDialogWords(const DialogWords& words) = 0;
    // Modal, one OK button, no icon; returns when dismissed. False when nobody saw it: an ending
    // (a signal, the session going) closed it, or had come before and it never opened.
    virtual bool showMessageBox(std::string_view title, std::string_view text) = 0;

    // Every key and button event of the kinds above since the previous call, in order.
    virtual std::vector<KeyEvent> takeKeyEvents() = 0;
    // UTF-8 text on the clipboard: one line, or lines each ended by a line feed.
    virtual void copyText(std::string_view utf8) = 0;
    // The total in the lists row, right of the lists; empty hides it.
    virtual void showTotal(std::string_view text) = 0;
    // The typed-roll entry at the boxes given, taking the keyboard when asked; shown again (moved,
    // the language changed) it keeps its text. Created when first shown.
    virtual void showEntry(const EntryRow::Boxes& boxes, const EntryTexts& texts, bool takeKeyboard) = 0;
    // Hidden, with the keyboard back with the main window.
    virtual void hideEntry() = 0;
    virtual std::string entryText() = 0;
    // The text replaced, the caret at its end.
    virtual void setEntryText(std::string_view utf8) = 0;
    // count characters from the first (counted in characters, from 0) selected.
    virtual void selectEntryText(int first, int count) = 0;
    // The line under the field; empty hides it.
    virtual void showEntryMessage(std::string_view text) = 0;
    // The keys the program takes from the entry: the text field never sees them. Every other key
    // is the field's, and arrives marked inEntry.
    virtual void keepKeysFromEntry(KeyFilter kept) = 0;
    // One line asked in a small modal box over the main window with OK and Cancel, the words of
    // setDialogWords: the text, or nothing when cancelled or closed by an ending.
    virtual std::optional<std::string> askLine(std::string_view title, std::string_view prompt) = 0;
    // A context menu at a client position; the chosen entry's position among the entries that
    // can be chosen, in order, a submenu's entries counted where the submenu stands; -1 when
    // dismissed, by a person or by an ending.
    virtual int showMenu(std::span<const MenuItem> items, Point at) = 0;
};

// A window as the edge that made it knows it (an HWND, a QWidget*). The program never looks
// into it; it only passes between the parts of one edge.
struct NativeWindow {
    void* handle = nullptr;
    explicit operator bool() const { return handle != nullptr; }
};

// A box on the screen in device pixels, right and bottom exclusive.
struct ScreenBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What the other parts of an edge (its strip, its pointer device, its History window) need of
// the window system they stand in. Each edge's window system offers it beside WindowSystem.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The main window; empty before it opens.
    virtual NativeWindow nativeMainWindow() const = 0;
    // Device pixels to one of the program's pixels on the main window's screen.
    virtual double hostPixelRatio() const = 0;
    // Told after the main window moved to a screen of another density and was laid out for it,
    // where the edge lays its windows out itself. Null takes it back.
    virtual void setDensityListener(std::function<void()> listener) = 0;
    // Left, right and middle buttons (1, 2, 3) pressed or let go on the main window and its
    // children. Null takes it back.
    virtual void setButtonListener(std::function<void(int button, bool pressed)> listener) = 0;
    // Input from the program's other windows, for the same rules as the main window's keys.
    virtual void queueInput(const KeyEvent& event) = 0;
    // A list's open part or a menu of ours is up, and has the pointer.
    virtual bool popupShown() const = 0;
    // Pointer events (motion, buttons, crossings) delivered to our windows so far, where the
    // system can tell a pointer that stopped from one held still by something else; else 0.
    virtual std::uint64_t pointerEvents() const = 0;
    // The system pointer held within a box and hidden over the main window; nothing frees it
    // and shows it again.
    virtual void holdPointer(std::optional<ScreenBox> box) = 0;
    // A question answered Yes or No over a window of the program (the main window when empty),
    // modal for all of them, No its default, its buttons in the words setDialogWords gave. An
    // ending closes it as No.
    virtual bool askYesNo(NativeWindow over, std::string_view title, std::string_view question) = 0;
    // Several lines of text typed or pasted into a box over a window of the program, modal as
    // askYesNo, with OK and Cancel in the words setDialogWords gave: the text (UTF-8, lines
    // parted by line feeds), or nothing when cancelled or closed by an ending.
    virtual std::optional<std::string> askText(NativeWindow over, std::string_view title, std::string_view prompt) = 0;
    // Sees every message for the program's other windows (the edge's own record of one) before the
    // main loop dispatches it; true when it took the message. Null takes it back.
    virtual void setSideWindowFilter(std::function<bool(void* message)> filter) = 0;
};

// The dice strip, as large as StripGeometry says.
class GlyphPainter;

class Surface {
public:
    virtual ~Surface() = default;
    // Opens the strip at a place in the main window, as large as the geometry says; opened again,
    // it takes the new size. Pictures, sprites and text are drawn at the geometry's scale of
    // their own size, from their large forms where that is finer.
    virtual void openSurface(int x, int y, const StripGeometry& geometry) = 0;
    // Presents the back buffer, at most once per display refresh.
    virtual void flip() = 0;
    virtual void clear(Colour colour) = 0;
    virtual void beginDrawing() = 0;
    // Opaque copy at the picture's own size (times the scale), cut at the edges. Null draws nothing.
    virtual void drawPicture(const Picture* picture, int x, int y) = 0;
    // Glyphs in front on an opaque box of back covering the text's extent.
    virtual void drawText(int x, int y, std::string_view utf8, Colour front, Colour back) = 0;
    virtual void endDrawing() = 0;
    // Blended by per-pixel alpha scaled by intensity/255. Null draws nothing.
    virtual void displaySprite(const Picture* sprite, int x, int y, int intensity) = 0;
    // What the strip shows, in words, for assistive technology.
    virtual void describe(std::string_view text) = 0;
    // Device pixels to one pixel of the strip, once opened: 1 on an ordinary screen, 2 on one of
    // twice the density. Positions and sizes given to the surface are strip pixels whatever it is.
    virtual double pixelRatio() = 0;
    // The strip's own window, for the parts of its edge; empty where it has none.
    virtual NativeWindow nativeStrip() const { return {}; }
    // The labels' glyphs, for faces the program draws with text on them; null where the surface
    // has none.
    virtual GlyphPainter* glyphPainter() { return nullptr; }
    // A picture already made at the device's size (a drawn face): copied pixel for pixel with
    // its corner at strip x, y, never scaled. Where a surface cannot, it is drawn as any picture.
    virtual void drawDevicePicture(const Picture* picture, int x, int y) { drawPicture(picture, x, y); }
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Absent on failure, and false: later plays of that number are silent.
    virtual bool loadSound(int number, std::span<const std::uint8_t> bytes) = 0;
    // A new mixed playback from the start, at volume 0..100 on the logarithmic scale.
    virtual void playSound(int number, int volume) = 0;
};

enum class SaveResult { Saved, CannotCreate, WriteFailed };

// What lies at a path, links followed: nothing, a regular file, or anything else (a folder, a
// device, a FIFO, a socket, a circle of links).
enum class FileKind { Missing, Regular, Other };

// A line added to a file that is kept below a cap.
struct AppendedLine {
    // The file's size after.
    std::uint64_t size = 0;
    // The file reached the cap and its oldest lines went.
    bool trimmed = false;
};

// What ends a last line cut short (a crash, a full disk) before the next line is added, so that
// the torn line never swallows the new one nor reads back as whole.
inline constexpr std::string_view kCutLineMark = " (cut)";

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Nothing when the file is missing or no regular file; at most maxBytes of it otherwise.
    virtual std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t maxBytes) = 0;
    virtual FileKind fileKind(const std::string& path) = 0;
    // Replaces the file's content so that a failure leaves the previous content whole. Only a
    // regular file is replaced, or a missing one created: anything else at the path, or where its
    // links lead, is left alone and the save fails (CannotCreate).
    virtual SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
    // Adds one line (without its line feed, which this adds) at the end of the file, creating the
    // file but no directory. A last line cut short before is ended by kCutLineMark first; a write
    // that fails half way is taken back. When the file has reached capBytes with the line, only
    // its newest whole lines within half the cap stay (newestLines). The append and the trim are
    // made under a lock of the file that every run of the program takes for them, so that two
    // runs sharing the file lose no line. Nothing when the line could not be written.
    virtual std::optional<AppendedLine> appendLine(const std::string& path, std::string_view line,
                                                   std::uint64_t capBytes) = 0;
    // Renames the file to its name with the suffix added, beside it, when nothing has that name
    // yet; false, and nothing changed, otherwise.
    virtual bool moveAside(const std::string& path, std::string_view suffix) = 0;
    // Removes what saves of this path that were killed before their end left beside it: the
    // temporary files named path + ".tmp-" + the saving process's id, of processes that are gone.
    virtual void removeStaleTemporaries(const std::string& path) = 0;
    // The names of what a folder holds (files, folders and the rest; not "." nor ".."), in no
    // set order; nothing when the path is no folder that can be read. A system that lists no
    // folders has none to list.
    virtual std::optional<std::vector<std::string>> folderEntries(const std::string& path) {
        (void)path;
        return std::nullopt;
    }
};

// What else the program asks of the system it runs on.
class HostSystem {
public:
    virtual ~HostSystem() = default;
    // The wall-clock time in the user's time zone, to the second.
    virtual LocalTime localTime() = 0;
    // One line on the standard error; the line feed is added.
    virtual void printError(std::string_view line) = 0;
    // The languages the user's settings ask for, best first, as catalogue names ("de_AT", "de");
    // none for the C locale.
    virtual std::vector<std::string> uiLanguages() = 0;
};

// What the History window shows of the fairness of one kind: a bar per face with its count,
// the level every bar would have with perfectly even counts, and the figures in words.
struct FairnessChart {
    std::string title;
    std::vector<std::string> faces;
    std::vector<std::int64_t> counts;
    double expected = 0;
    // What each face expects, where the faces are not equally likely (a face a kind's file
    // writes twice expects twice as much); empty where every face expects `expected`.
    std::vector<double> expectedPerFace;
    // One line per figure: the expected count, the chi-square with its degrees of freedom, p.
    std::vector<std::string> figures;
    std::string verdict;
};

// The History window's own words.
struct HistoryTexts {
    std::string_view title;
    std::string_view rollsName;
    std::string_view clear;
    std::string_view countsName;
    std::string_view ownDice;
    // The choice of what the chart counts, in the order of its keys.
    std::string_view countProgram;
    std::string_view countOwn;
    std::string_view countBoth;
};

// The History window's words in the program's own language, shown until a language is chosen.
inline constexpr HistoryTexts kHistoryTexts = {"Plomvex History", "Rolls, newest first", "Clear",
                                               "Counts per face", "Add Rolls of My Own Dice…", "My rolls in Plomvex",
                                               "My own dice", "Both"};

// A window of its own beside the main window, not modal: the rolls of every run, newest first,
// and the fairness of the kind the main window shows. Its Copy shortcut, its buttons and its
// choice of what the chart counts reach the program as keys (kKeyHistoryCopy, kKeyHistoryClear,
// kKeyHistoryOwnDice, kKeyHistoryCount...). The choice starts at the program's rolls and
// follows the player's clicks.
class HistoryWindow {
public:
    virtual ~HistoryWindow() = default;
    // Shows the window beside the main window, or raises it when shown.
    virtual void openHistory() = 0;
    virtual bool historyShown() = 0;
    // Replaces the whole list with these lines, given oldest first; the list shows them newest
    // first. Taken whole: a full history is not copied again.
    virtual void showHistory(TextLines oldestFirst) = 0;
    // A new roll at the top of the list.
    virtual void addHistoryLine(std::string_view line) = 0;
    // The selected lines as the list shows them, top to bottom.
    virtual std::vector<std::string> selectedHistoryLines() = 0;
    virtual void showFairness(const FairnessChart& chart) = 0;
    // The window's title, its button and its parts' accessible names, in the player's language.
    virtual void setHistoryTexts(const HistoryTexts& texts) = 0;
    // A question over the History window, answered Yes or No; dismissed is No.
    virtual bool confirm(std::string_view title, std::string_view question) = 0;
    // A box over the History window that takes several lines of text, typed or pasted, with OK
    // and Cancel: the text, or nothing when cancelled.
    virtual std::optional<std::string> askText(std::string_view title, std::string_view prompt) = 0;
};

// Lines for whoever started the program (standard error), about what it cannot do as it should.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void tell(std::string_view line) = 0;
};

}  // namespace plomvex
