#include "platform/ui/win32/detail/accessible_name.h"

#include <oleacc.h>

#include <atomic>
#include <new>
#include <optional>
#include <utility>

#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/win32/detail/win32_window.h"

namespace ui::detail {

namespace {

// The system's accessible object of a control with the name replaced; every other question goes to
// the system's object, so the role, state, value, children and actions stay the system's.
class NamedAccessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to system: there is no AddRef here, and the destructor
    // makes the matching Release.
    NamedAccessible(HWND window, IAccessible* system, std::wstring name)
        : window_(window), system_(system), name_(std::move(name))
    {
    }
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        // Both bases derive from IUnknown, so the cast has to name one of them. Answering IUnknown
        // always through the IAccessible base also gives the same pointer each time, which COM
        // uses to tell whether two interfaces belong to one object.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (iid == __uuidof(IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out carries its own reference, which the receiver releases.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the members are gone once the object has deleted
        // itself.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: late-bound calls come back through this object's own methods, the name among them.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return system_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        // The ids come from the system's object and are later passed to Invoke, which reads them
        // against that same object's type information.
        return system_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override
    {
        ITypeInfo* info = nullptr;
        const HRESULT found = system_->GetTypeInfo(0, locale, &info);
        if (FAILED(found)) return found;
        // The system's type information only describes the interface; the call is made on this
        // object. A late-bound request for the name thus ends in get_accName below, whereas
        // forwarding Invoke to system_ would return the system's name.
        const HRESULT invoked = DispInvoke(static_cast<IAccessible*>(this), info, member, flags, parameters, result,
                                           exception, argumentError);
        info->Release();
        return invoked;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        // Only the control itself is renamed. A request for a child element, such as child id 3,
        // goes to the system's object and gets that element's own name.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return system_->get_accName(child, name);
        if (!name) return E_POINTER;
        // An empty name is reported as no name: a null string with S_FALSE, which still counts as
        // success for SUCCEEDED.
        if (name_.empty()) {
            *name = nullptr;
            return S_FALSE;
        }
        *name = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
        // The string is a fresh allocation that the caller frees; a null result here can only mean
        // that memory ran out, as the empty name has already returned.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return system_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return system_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return system_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return system_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return system_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return system_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override
    {
        return system_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        // This leaves name_ as it is, so get_accName goes on answering with the name given at
        // construction.
        return system_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return system_->put_accValue(child, value);
    }

    // IOleWindow: the window an accessibility client maps the object back to.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window) return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    // Private, so that the object can only be ended by Release and not by a delete or a local
    // variable elsewhere.
    ~NamedAccessible() { system_->Release(); }

    // Starts at one for the creator, who must call Release once when done with the object.
    std::atomic<ULONG> references_{1};
    HWND window_;
    IAccessible* system_;
    const std::wstring name_;
};

// The id and the procedure together identify the subclass, so removal has to pass the same pair as
// installation.
constexpr UINT_PTR kNameSubclass = 1;

// The named object's reference for WM_GETOBJECT; none where the system gives no object of its own.
std::optional<LRESULT> NamedObject(HWND window, WPARAM wParam, const std::wstring& name)
{
    std::wstring kept = name;  // copied before the system's object is held, so that a failure leaks nothing
    IAccessible* system = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&system)))) {
        return std::nullopt;
    }
    auto* named = new (std::nothrow) NamedAccessible(window, system, std::move(kept));
    if (!named) {
        system->Release();
        return std::nullopt;
    }
    const LRESULT reference = LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(named));
    named->Release();  // the reference holds its own count
    return reference;
}

LRESULT CALLBACK AnswerWithName(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    const auto* name = reinterpret_cast<const std::wstring*>(data);
    // The object id is a DWORD: on 64-bit Windows lParam may carry it sign-extended or not.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        // Without the named object the client gets the system's own.
        std::optional<LRESULT> reference;
        RunGuarded(Win32Dialog::DialogOfWindow(GetParent(window)),
                   [&] { reference = NamedObject(window, wParam, *name); });
        if (reference) return *reference;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, AnswerWithName, kNameSubclass);
        delete name;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

// Call this on the thread that created the control, since window subclassing does not work across
// threads.
void SetAccessibleName(HWND control, std::wstring name)
{
    auto* kept = new std::wstring(std::move(name));
    // On success the string belongs to the subclass and is freed at WM_NCDESTROY; on failure no
    // subclass will ever free it, so it is deleted here.
    if (!SetWindowSubclass(control, AnswerWithName, kNameSubclass, reinterpret_cast<DWORD_PTR>(kept))) delete kept;
}

}  // namespace ui::detail
