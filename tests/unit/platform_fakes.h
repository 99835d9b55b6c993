#pragma once

// Recording stand-ins for the window system, the strip, the pointer device and the sound, so
// that a whole pass of the program runs in a unit test.

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/program.h"
#include "media/canvas.h"

namespace plomvex::testing {

using Log = std::vector<std::string>;

// The lines of a buffer, oldest first, to compare whole.
inline std::vector<std::string> linesOf(const TextLines& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lineCount(lines); ++i) out.emplace_back(lineAt(lines, i));
    return out;
}

class FakeWindowSystem : public WindowSystem {
public:
    explicit FakeWindowSystem(Log& log) : m_log(log) {}

    std::deque<WindowEvent> waitResults;
    std::deque<WindowEvent> pollResults;
    std::map<ListId, std::vector<std::string>> items;
    std::map<ListId, int> selection{{ListId::Kind, -1}, {ListId::Count, -1}};
    Point position{};
    // The client area's width and height as last opened or resized.
    Point clientSize{};
    // Where the lists and the total stand, as created and last placed.
    ListsRow lists;
    Point cursor{};
    Point clientOrigin{};
    std::vector<std::string> messages;
    // False: an ending closes every box before anybody sees it.
    bool boxSeen = true;
    WindowCallback callback;
    std::function<void()> displayLost;
    KeyFilter keptFromLists;
    int timerStarts = 0;
    // Runs while a message box is up, to look at the rest of the platform then.
    std::function<void()> whileMessageBox;
    std::function<void()> whileMenu;
    std::vector<KeyEvent> keys;       // handed over at the next take
    std::vector<std::string> copied;  // clipboard texts in order
    std::string total;                // the total as last shown
    std::vector<std::string> menus;   // "x,y Roll (Return), Sound (M) [x], ..." per menu shown
    int menuChoice = -1;
    // "OK &Yes &No" as last set; "  " for the system's own.
    std::string dialogWords;
    // Choices for the menus shown next, in order; menuChoice once they are used up.
    std::vector<int> menuChoices;
    std::map<ListId, std::string> tooltips;
    // The typed-roll entry as last shown, its text, selection and message line.
    bool entryShown = false;
    int entryFocused = 0;
    EntryRow::Boxes entryBoxes{};
    std::string entryName;
    std::string entry;
    std::pair<int, int> entrySelection{-1, 0};
    std::string entryMessage;
    KeyFilter keptFromEntry;
    // What askLine answers; nothing is Cancel.
    std::optional<std::string> lineAnswer;

    // Runs inside every wait, where the window system would dispatch messages.
    std::function<void()> onWait;

    WindowEvent waitEvent() override {
        if (onWait) onWait();
        return take("wait", waitResults);
    }
    WindowEvent pollEvent() override { return take("poll", pollResults); }
    void startWakeTimer(int periodMs) override {
        ++timerStarts;
        m_log.push_back("timer " + std::to_string(periodMs));
    }
    void setWindowCallback(WindowCallback cb) override {
        callback = std::move(cb);
        m_log.push_back("callback");
    }
    void setDisplayLostCallback(std::function<void()> cb) override {
        displayLost = std::move(cb);
        m_log.push_back(displayLost ? "display lost callback" : "no display lost callback");
    }
    void keepKeysFromLists(KeyFilter kept) override { keptFromLists = std::move(kept); }
    void openWindow(int x, int y, int w, int h, std::string_view title) override {
        position = {x, y};
        clientSize = {w, h};
        m_log.push_back("open " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " " + std::string(title));
    }
    Point windowPosition() override { return position; }
    // Unknown, as on a system that does not tell, unless a test gives one.
    ClientRoom room{};
    ClientRoom clientRoom(Point) override { return room; }
    void resizeWindow(int x, int y, int w, int h) override {
        position = {x, y};
        clientSize = {w, h};
        m_log.push_back("resize " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    // "lists at 100", and where the row is not the first one, where its parts stand.
    void placeLists(int top, const ListsRow& row) override {
        lists = row;
        std::string placed = "lists at " + std::to_string(top);
        if (row != ListsRow{})
            placed += ": kind " + std::to_string(row.kind.left) + "+" + std::to_string(row.kind.width) + ", count " +
                      std::to_string(row.count.left) + "+" + std::to_string(row.count.width) + ", total " +
                      std::to_string(row.total.left);
        m_log.push_back(placed);
    }
    // A closed list's width for a text: by default a frame and arrow of 17 pixels and 7 pixels a
    // character, which fits the program's own kind names in the first row and not the longest
    // translations.
    std::function<int(std::string_view)> measure = [](std::string_view text) { return 17 + 7 * textLength(text); };
    int fittingListWidth(std::string_view text) override { return measure(text); }
    void setDialogWords(const DialogWords& words) override {
        dialogWords = std::string(words.ok) + " " + std::string(words.yes) + " " + std::string(words.no);
    }
    void createList(ListId id, int x, int y, int w, int h) override {
        items[id];
        (id == ListId::Kind ? lists.kind : lists.count) = {x, w};
        m_log.push_back(std::string("list ") + name(id) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(w) + "x" + std::to_string(h));
    }
    void appendItem(ListId id, std::string_view text) override { items[id].emplace_back(text); }
    void setItemText(ListId id, int position, std::string_view text) override { items[id].at(static_cast<std::size_t>(position)) = text; }
    void setTooltip(ListId id, std::string_view text) override {
        tooltips[id] = text;
        m_log.push_back(std::string("tooltip ") + name(id) + " " + std::string(text));
    }
    void setSelected(ListId id, int position) override {
        selection[id] = position >= 0 && position < static_cast<int>(items[id].size()) ? position : -1;
    }
    int selected(ListId id) override {
        m_log.push_back(std::string("selected ") + name(id));
        return selection[id];
    }
    Point cursorPosition() override { return cursor; }
    Point screenToClient(Point p) override { return {p.x - clientOrigin.x, p.y - clientOrigin.y}; }
    bool showMessageBox(std::string_view title, std::string_view text) override {
        messages.push_back(std::string(title) + ": " + std::string(text));
        m_log.push_back("message box");
        if (whileMessageBox) whileMessageBox();
        return boxSeen;
    }
    std::vector<KeyEvent> takeKeyEvents() override {
        std::vector<KeyEvent> out;
        out.swap(keys);
        return out;
    }
    void copyText(std::string_view text) override { copied.emplace_back(text); }
    void showTotal(std::string_view text) override { total.assign(text); }
    void showEntry(const EntryRow::Boxes& boxes, const EntryTexts& texts, bool takeKeyboard) override {
        entryShown = true;
        if (takeKeyboard) ++entryFocused;
        entryBoxes = boxes;
        entryName.assign(texts.fieldName);
    }
    void hideEntry() override { entryShown = false; }
    std::string entryText() override { return entry; }
    void setEntryText(std::string_view text) override { entry.assign(text); }
    void selectEntryText(int first, int count) override { entrySelection = {first, count}; }
    void showEntryMessage(std::string_view text) override { entryMessage.assign(text); }
    void keepKeysFromEntry(KeyFilter kept) override { keptFromEntry = std::move(kept); }
    std::optional<std::string> askLine(std::string_view title, std::string_view prompt) override {
        m_log.push_back("ask " + std::string(title) + ": " + std::string(prompt));
        return lineAnswer;
    }
    // "x,y Roll (Return), Sound (M) [x] | Normal Dice (x), Large Dice (Ctrl+=) ( ) | Language >
    // {System (x), English ( )}": radio entries in round brackets, a line as a bar.
    static std::string menuText(std::span<const MenuItem> menuItems) {
        std::string shown;
        for (std::size_t i = 0; i < menuItems.size(); ++i) {
            const MenuItem& item = menuItems[i];
            if (i > 0) shown += item.separatorBefore ? " | " : ", ";
            shown += item.text;
            if (!item.shortcut.empty()) shown += " (" + std::string(item.shortcut) + ")";
            if (item.checkable && item.radioGroup > 0) shown += item.checked ? " (x)" : " ( )";
            else if (item.checkable) shown += item.checked ? " [x]" : " [ ]";
            if (!item.children.empty()) shown += " > {" + menuText(item.children) + "}";
        }
        return shown;
    }
    int showMenu(std::span<const MenuItem> menuItems, Point at) override {
        std::string shown = std::to_string(at.x) + "," + std::to_string(at.y) + " " + menuText(menuItems);
        menus.push_back(shown);
        m_log.push_back("menu");
        if (whileMenu) whileMenu();
        if (!menuChoices.empty()) {
            const int choice = menuChoices.front();
            menuChoices.erase(menuChoices.begin());
            return choice;
        }
        return menuChoice;
    }

private:
    static const char* name(ListId id) { return id == ListId::Kind ? "kind" : "count"; }
    WindowEvent take(const char* what, std::deque<WindowEvent>& from) {
        m_log.push_back(what);
        if (from.empty()) return WindowEvent::None;
        const WindowEvent v = from.front();
        from.pop_front();
        return v;
    }
    Log& m_log;
};

// Draws into a real canvas and logs what it was asked to do.
class FakeSurface : public Surface {
public:
    // The canvas has a size from the start, so drawing works even in a test that never opens the
    // surface.
    explicit FakeSurface(Log& log) : canvas(706, 100), m_log(log) {}

    Canvas canvas;
    // Holds the texts drawn since the last flip, as flip empties it.
    std::vector<std::string> texts;  // "x,y text" in drawing order
    std::string description;
    int flips = 0;
    double ratio = 1;
    StripGeometry geometry;

    // Pictures are drawn at their own size whatever the scale: what is checked here is where.
    void openSurface(int, int, const StripGeometry& g) override {
        geometry = g;
        if (g.width() != canvas.pixels().width || g.height() != canvas.pixels().height) canvas = Canvas(g.width(), g.height());
        m_log.push_back("surface " + std::to_string(g.width()) + "x" + std::to_string(g.height()));
    }
    void flip() override {
        ++flips;
        texts.clear();
        m_log.push_back("flip");
    }
    void clear(Colour colour) override { canvas.clear(colour); }
    void beginDrawing() override {}
    void drawPicture(const Picture* p, int x, int y) override {
        if (p) canvas.drawPicture(*p, x, y);
    }
    void drawText(int x, int y, std::string_view t, Colour, Colour) override {
        texts.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(t));
    }
    void endDrawing() override {}
    void displaySprite(const Picture* p, int x, int y, int intensity) override {
        if (p) canvas.displaySprite(*p, x, y, intensity);
    }
    void describe(std::string_view text) override { description.assign(text); }
    double pixelRatio() override { return ratio; }
    // A test's glyphs for the faces the program draws; none unless it gives some.
    GlyphPainter* glyphs = nullptr;
    GlyphPainter* glyphPainter() override { return glyphs; }

private:
    Log& m_log;
};

class FakePointerDevice : public PointerDevice {
public:
    bool foreground = true;
    bool popup = false;
    std::optional<SurfacePosition> onSurface;
    // Grabs refused before one holds, as when another program has the pointer.
    int refusedGrabs = 0;
    int grabAttempts = 0;
    bool acquirable = true;
    bool confined = false;
    bool acquired = false;
    std::vector<MouseEvent> incoming;
    std::vector<Point> moves;

    bool isForeground() override { return foreground && !popup; }
    bool popupOpen() override { return popup; }
    std::optional<SurfacePosition> pointerOnSurface() override { return onSurface; }
    bool confine() override {
        ++grabAttempts;
        if (refusedGrabs > 0) {
            --refusedGrabs;
            return false;
        }
        confined = true;
        return true;
    }
    void unconfine() override { confined = false; }
    bool acquire() override {
        acquired = acquirable;
        return acquirable;
    }
    void letGo() override { acquired = false; }
    std::vector<MouseEvent> takeEvents() override {
        std::vector<MouseEvent> out;
        out.swap(incoming);
        return out;
    }
    std::vector<MouseEvent> takeButtonEvents() override {
        std::vector<MouseEvent> buttons;
        std::erase_if(incoming, [&buttons](const MouseEvent& e) {
            if (e.kind != MouseEvent::Kind::Button) return false;
            buttons.push_back(e);
            return true;
        });
        return buttons;
    }
    void movePointer(int x, int y) override { moves.push_back({x, y}); }
};

class FakeSound : public SoundOutput {
public:
    std::vector<int> plays;  // volume of each play
    bool loaded = false;
    bool loadSound(int, std::span<const std::uint8_t> bytes) override {
        // Empty data counts as a failed load and also drops a sound loaded before.
        loaded = !bytes.empty();
        return loaded;
    }
    void playSound(int, int volume) override {
        // Without a loaded sound the call leaves no record, so an empty plays list can mean either
        // no call or no sound.
        if (loaded) plays.push_back(volume);
    }
};

class MemoryFiles : public FileSystem {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    SaveResult saveResult = SaveResult::Saved;
    std::map<std::string, std::size_t> readCaps;
    std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t maxBytes) override {
        readCaps[path] = maxBytes;
        if (unreadable.count(path)) return std::nullopt;
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return std::vector<std::uint8_t>(it->second.begin(),
                                         it->second.begin() + static_cast<std::ptrdiff_t>(std::min(maxBytes, it->second.size())));
    }
    SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        ++replaces;
        if (saveResult == SaveResult::Saved) files[path].assign(bytes.begin(), bytes.end());
        return saveResult;
    }
    // As the real one: a last line cut short is ended and marked before the new line, and at the
    // cap only the newest lines stay.
    std::optional<AppendedLine> appendLine(const std::string& path, std::string_view line, std::uint64_t capBytes) override {
        if (!appendable) return std::nullopt;
        auto& bytes = files[path];
        if (!bytes.empty() && bytes.back() != '\n') {
            bytes.insert(bytes.end(), kCutLineMark.begin(), kCutLineMark.end());
            bytes.push_back('\n');
        }
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\n');
        if (bytes.size() < capBytes) return AppendedLine{bytes.size(), false};
        ++trims;
        if (!trimmable) return AppendedLine{bytes.size(), false};
        const std::string all(bytes.begin(), bytes.end());
        const std::string_view kept = newestLines(all, static_cast<std::size_t>(capBytes / 2));
        bytes.assign(kept.begin(), kept.end());
        return AppendedLine{bytes.size(), true};
    }
    FileKind fileKind(const std::string& path) override {
        if (unreadable.count(path)) return FileKind::Regular;
        if (others.count(path)) return FileKind::Other;
        return files.count(path) ? FileKind::Regular : FileKind::Missing;
    }
    bool moveAside(const std::string& path, std::string_view suffix) override {
        const std::string to = path + std::string(suffix);
        const auto from = files.find(path);
        if (from == files.end() || files.count(to)) return false;
        files[to] = std::move(from->second);
        files.erase(path);
        return true;
    }
    void removeStaleTemporaries(const std::string& path) override { tidied.push_back(path); }
    // The files below the folder and the paths in `others`, each by its next name.
    std::optional<std::vector<std::string>> folderEntries(const std::string& path) override {
        std::string folder = path;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        std::set<std::string> names;
        bool any = false;
        const auto take = [&](const std::string& file) {
            if (!file.starts_with(folder) || file.size() == folder.size()) return;
            any = true;
            names.insert(file.substr(folder.size(), file.find('/', folder.size()) - folder.size()));
        };
        for (const auto& [file, bytes] : files) take(file);
        for (const std::string& file : unreadable) take(file);
        for (const std::string& file : others) take(file);
        if (!any && !folders.count(folder)) return std::nullopt;
        return std::vector<std::string>(names.begin(), names.end());
    }
    std::string text(const std::string& path) const {
        const auto it = files.find(path);
        return it == files.end() ? std::string() : std::string(it->second.begin(), it->second.end());
    }
    bool appendable = true;
    bool trimmable = true;
    int replaces = 0;
    int trims = 0;
    // Files that are there but cannot be read.
    std::set<std::string> unreadable;
    // What is there but no regular file: a folder, a FIFO, a device.
    std::set<std::string> others;
    // Folders that are there, with "/" at their end, though empty.
    std::set<std::string> folders;
    std::vector<std::string> tidied;
};

// The History window as the rules see it: the list newest first, a selection, the fairness last
// shown and the answer to the next question.
class FakeHistoryWindow : public HistoryWindow {
public:
    bool shown = false;
    int opens = 0;
    std::vector<std::string> lines;
    std::vector<std::size_t> selected;  // rows
    std::optional<FairnessChart> fairness;
    std::vector<std::string> questions;
    bool answer = true;

    void openHistory() override {
        shown = true;
        ++opens;
    }
    bool historyShown() override { return shown; }
    void showHistory(TextLines oldestFirst) override {
        lines.clear();
        for (std::size_t i = lineCount(oldestFirst); i-- > 0;) lines.emplace_back(lineAt(oldestFirst, i));
    }
    void addHistoryLine(std::string_view line) override { lines.insert(lines.begin(), std::string(line)); }
    std::vector<std::string> selectedHistoryLines() override {
        std::vector<std::string> out;
        for (const std::size_t row : selected)
            if (row < lines.size()) out.push_back(lines[row]);
        return out;
    }
    void showFairness(const FairnessChart& chart) override { fairness = chart; }
    void setHistoryTexts(const HistoryTexts& texts) override { title = texts.title; }
    std::string title;
    bool confirm(std::string_view title, std::string_view question) override {
        questions.push_back(std::string(title) + ": " + std::string(question));
        return answer;
    }
    // What the player types into the next box that takes text; nothing is Cancel.
    std::optional<std::string> typed;
    std::vector<std::string> asked;
    std::optional<std::string> askText(std::string_view title, std::string_view prompt) override {
        asked.push_back(std::string(title) + ": " + std::string(prompt));
        return typed;
    }
};

class FakeChancesWindow : public ChancesWindow {
public:
    bool shown = false;
    int opens = 0;
    // Every view shown, in order.
    std::vector<ChancesView> views;

    void openChances() override {
        shown = true;
        ++opens;
    }
    void closeChances() override { shown = false; }
    bool chancesShown() override { return shown; }
    void showChances(const ChancesView& view) override { views.push_back(view); }
};

class FakeHost : public HostSystem {
public:
    // Stands still unless a test changes it, which keeps texts built from the time predictable.
    LocalTime now{2026, 12, 15, 14, 3, 7};
    std::vector<std::string> errors;
    LocalTime localTime() override { return now; }
    void printError(std::string_view line) override { errors.emplace_back(line); }
    std::vector<std::string> uiLanguages() override { return languages; }
    std::vector<std::string> languages;
};

class FakeMessages : public Messages {
public:
    std::vector<std::string> lines;
    void tell(std::string_view line) override { lines.emplace_back(line); }
};

// A whole platform of fakes, wired as the program expects.
struct FakePlatform {
    Log log;
    FakeWindowSystem windows{log};
    FakeSurface surface{log};
    FakePointerDevice device;
    Mouse mouse{device};
    Media media;
    FakeSound sound;
    MemoryFiles files;
    RandomEngine random{12345};
    FakeMessages messages;
    FakeHistoryWindow history;
    FakeHost host;
    FakeChancesWindow chances;
    Platform platform{windows, surface, mouse, media, sound, files, random, messages, history, host, &chances};
};

// A sprite of the given size with every pixel the given colour.
inline Picture solidPicture(int w, int h, std::uint32_t argbPixel) {
    Picture p;
    p.width = w;
    p.height = h;
    // Widens before multiplying, so the product is not computed as an int. The fingerprint is left
    // at its initial value.
    p.pixels.assign(static_cast<std::size_t>(w) * h, argbPixel);
    return p;
}

}  // namespace plomvex::testing
