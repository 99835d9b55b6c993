#pragma once

#include <memory>
#include <string>

#include "platform/windows/win32.h"

namespace plomvex {

// COM entered on this thread, single-threaded, while the holder lives: what lets a screen
// reader's calls reach an object of ours from its own process.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_entered = false;
};

class StripObject;
struct StripObjectReleaser {
    void operator()(StripObject* object) const;
};

// The strip as screen readers read it through Microsoft Active Accessibility, which they and
// Wine all speak, and which Windows hands on to UI Automation clients such as Narrator: an
// object of our own, named after the faces as the window's text is, and a name change announced
// to them. A UI Automation provider of our own would add nothing a reader needs for one line of
// text, and could not be tried under Wine. The holder keeps the program's reference to the
// object and cuts the readers' ones when it goes, before the window does.
class AccessibleStrip {
public:
    AccessibleStrip(HWND strip, std::wstring name);
    ~AccessibleStrip();
    AccessibleStrip(const AccessibleStrip&) = delete;
    AccessibleStrip& operator=(const AccessibleStrip&) = delete;

    // Whether a WM_GETOBJECT asks for what this object stands for: the strip's client area.
    static bool asksForStrip(LPARAM objectId);
    // The answer to that WM_GETOBJECT.
    LRESULT answer(WPARAM flags);
    // Sets the name and, when it changed, tells whoever listens.
    void rename(std::wstring name);

private:
    // Declared first, so COM is left only after the object is released.
    ComApartment m_apartment;
    HWND m_strip;
    std::unique_ptr<StripObject, StripObjectReleaser> m_object;
};

}  // namespace plomvex
