#include "platform/windows/win32_accessible.h"

#include <ole2.h>
#include <oleacc.h>

#include <atomic>
#include <utility>

namespace plomvex {

namespace {

struct ComReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using ComHolder = std::unique_ptr<T, ComReleaser>;

// The strip on the screen as far as the window shows it: the strip is as wide as ten dice, the
// window only as wide as the dice it shows, and a reader's highlight belongs on what is seen.
RECT shownRect(HWND strip) {
    RECT r{};
    GetClientRect(strip, &r);
    MapWindowPoints(strip, nullptr, reinterpret_cast<POINT*>(&r), 2);
    if (HWND parent = GetParent(strip)) {
        RECT window{};
        GetClientRect(parent, &window);
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&window), 2);
        IntersectRect(&r, &r, &window);
    }
    return r;
}

bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Asked of a property that the strip does not have.
HRESULT noText(BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace

ComApartment::ComApartment() {
    // A thread already in COM some other way keeps it; only our own entry is left again.
    m_entered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment() {
    if (m_entered) CoUninitialize();
}

// One object without children. Its role is static text, not a graphic: what a reader is to say
// is the faces, which the name holds; readers speak static text when they read a window out and
// pass over graphics unless asked, and the total beside the strip is static text too. It is
// read-only and never focusable: the keys that roll go to the window, not to the strip.
// Every call comes on the program's one thread, through COM's window messages.
class StripObject final : public IAccessible {
public:
    StripObject(HWND strip, std::wstring name) : m_strip(strip), m_name(std::move(name)) {}

    bool rename(std::wstring name) {
        if (name == m_name) return false;
        m_name = std::move(name);
        return true;
    }
    // The strip is going: nothing more is answered about it.
    void disconnect() {
        m_strip = nullptr;
        CoDisconnectObject(static_cast<IAccessible*>(this), 0);
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: readers call IAccessible directly; no type information is offered for scripts.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!m_strip) return RPC_E_DISCONNECTED;
        // The window object that Windows itself keeps around every client area.
        return AccessibleObjectFromWindow(m_strip, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                          reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return m_strip ? S_OK : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;
        return m_strip ? E_INVALIDARG : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        if (!m_strip) return RPC_E_DISCONNECTED;
        if (!isSelf(child)) return E_INVALIDARG;
        // Before the first faces are shown there is no name yet.
        if (m_name.empty()) return S_FALSE;
        *name = SysAllocStringLen(m_name.data(), static_cast<UINT>(m_name.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return property(child, value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override { return property(child, text); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return number(child, role, ROLE_SYSTEM_STATICTEXT);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        const bool shown = m_strip && IsWindowVisible(m_strip);
        return number(child, state, STATE_SYSTEM_READONLY | (shown ? 0 : STATE_SYSTEM_INVISIBLE));
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return property(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        if (topic) *topic = 0;
        return property(child, file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return property(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        return m_strip ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        VariantInit(selection);
        return m_strip ? DISP_E_MEMBERNOTFOUND : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return property(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT child) override { return action(child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* width, LONG* height, VARIANT child) override {
        if (!x || !y || !width || !height) return E_POINTER;
        *x = *y = *width = *height = 0;
        if (!m_strip) return RPC_E_DISCONNECTED;
        if (!isSelf(child)) return E_INVALIDARG;
        const RECT r = shownRect(m_strip);
        *x = r.left;
        *y = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        VariantInit(end);
        if (!m_strip) return RPC_E_DISCONNECTED;
        if (!isSelf(start)) return E_INVALIDARG;
        if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) return S_FALSE;
        // Among the window's other parts, Windows' own client object knows the way.
        IAccessible* standard = nullptr;
        if (FAILED(CreateStdAccessibleObject(m_strip, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&standard))) ||
            !standard)
            return S_FALSE;
        const ComHolder<IAccessible> held(standard);
        return held->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override {
        if (!found) return E_POINTER;
        VariantInit(found);
        if (!m_strip) return RPC_E_DISCONNECTED;
        const RECT r = shownRect(m_strip);
        if (!PtInRect(&r, POINT{x, y})) return S_FALSE;
        found->vt = VT_I4;
        found->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return action(child); }
    // Long retired from the interface: nothing may rename the strip from outside.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~StripObject() = default;

    HRESULT property(const VARIANT& child, BSTR* text) const {
        const HRESULT none = noText(text);
        if (!text) return none;
        if (!m_strip) return RPC_E_DISCONNECTED;
        return isSelf(child) ? none : E_INVALIDARG;
    }
    HRESULT number(const VARIANT& child, VARIANT* out, LONG value) const {
        if (!out) return E_POINTER;
        VariantInit(out);
        if (!m_strip) return RPC_E_DISCONNECTED;
        if (!isSelf(child)) return E_INVALIDARG;
        out->vt = VT_I4;
        out->lVal = value;
        return S_OK;
    }
    HRESULT action(const VARIANT& child) const {
        if (!m_strip) return RPC_E_DISCONNECTED;
        return isSelf(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }

    std::atomic<ULONG> m_references{1};
    HWND m_strip;
    std::wstring m_name;
};

void StripObjectReleaser::operator()(StripObject* object) const {
    object->disconnect();
    object->Release();
}

AccessibleStrip::AccessibleStrip(HWND strip, std::wstring name)
    : m_strip(strip), m_object(new StripObject(strip, std::move(name))) {}

AccessibleStrip::~AccessibleStrip() = default;

bool AccessibleStrip::asksForStrip(LPARAM objectId) {
    // The id is a 32-bit value, whatever the width of the parameter that carries it.
    return static_cast<LONG>(static_cast<DWORD>(objectId)) == OBJID_CLIENT;
}

LRESULT AccessibleStrip::answer(WPARAM flags) {
    return LresultFromObject(__uuidof(IAccessible), flags, static_cast<IAccessible*>(m_object.get()));
}

void AccessibleStrip::rename(std::wstring name) {
    if (m_object->rename(std::move(name))) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_strip, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace plomvex
