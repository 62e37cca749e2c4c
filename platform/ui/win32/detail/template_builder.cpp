#include "platform/ui/win32/detail/template_builder.h"

#include "platform/ui/win32/detail/windows_api.h"

#include <string>

#include "platform/ui/win32/detail/wide_text.h"

namespace ui::detail {

namespace {

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

// Appends WORDs to a DWORD-aligned buffer; items start on DWORD boundaries.
class TemplateWriter {
public:
    void Word(WORD value) { words_.push_back(value); }
    void Dword(DWORD value)
    {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Text(const std::wstring& text)
    {
        for (wchar_t c : text) Word(static_cast<WORD>(c));
        Word(0);
    }
    void Ordinal(WORD value)
    {
        Word(0xFFFF);
        Word(value);
    }
    void AlignToDword()
    {
        if (words_.size() % 2) Word(0);
    }

    std::vector<DWORD> Take()
    {
        AlignToDword();
        std::vector<DWORD> dwords(words_.size() / 2);
        for (std::size_t i = 0; i < dwords.size(); ++i) dwords[i] = MAKELONG(words_[2 * i], words_[2 * i + 1]);
        return dwords;
    }

private:
    std::vector<WORD> words_;
};

std::wstring ControlText(const ControlTemplate& control)
{
    // An icon control's text names its icon, which the dialog sets once the control exists.
    return control.kind == ControlKind::Icon ? std::wstring() : TemplateText(control.text);
}

void ControlClass(TemplateWriter& writer, ControlKind kind)
{
    switch (kind) {
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton:
    case ControlKind::GroupBox:
    case ControlKind::AutoCheckBox: writer.Ordinal(kButtonClass); return;
    case ControlKind::Edit: writer.Ordinal(kEditClass); return;
    case ControlKind::StaticText:
    case ControlKind::Icon: writer.Ordinal(kStaticClass); return;
    case ControlKind::ListView: writer.Text(WC_LISTVIEWW); return;
    }
}

}  // namespace

DWORD DialogWindowStyle(unsigned styles)
{
    // Centred on the owner, as the framework places a dialog that does not place itself.
    DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | DS_SETFONT | DS_CENTER;
    if (styles & kCaption) style |= WS_CAPTION;
    if (styles & kSystemMenu) style |= WS_SYSMENU;
    if (styles & kSizingFrame) style |= WS_THICKFRAME;
    if (styles & kMinimizeBox) style |= WS_MINIMIZEBOX;
    if (styles & kMaximizeBox) style |= WS_MAXIMIZEBOX;
    if (styles & kModalFrame) style |= DS_MODALFRAME;
    return style;
}

DWORD DialogExtendedStyle(unsigned styles) { return (styles & kAppWindow) ? WS_EX_APPWINDOW : 0; }

DWORD ControlWindowStyle(const ControlTemplate& control)
{
    DWORD style = WS_CHILD;
    if (!(control.styles & kHidden)) style |= WS_VISIBLE;
    if (control.styles & kDisabled) style |= WS_DISABLED;
    if (control.styles & kTabStop) style |= WS_TABSTOP;
    switch (control.kind) {
    case ControlKind::DefaultPushButton: style |= BS_DEFPUSHBUTTON; break;
    case ControlKind::PushButton: style |= BS_PUSHBUTTON; break;
    case ControlKind::GroupBox: style |= BS_GROUPBOX; break;
    case ControlKind::AutoCheckBox: style |= BS_AUTOCHECKBOX; break;
    case ControlKind::StaticText:
        style |= SS_LEFT;
        if (control.styles & kNotify) style |= SS_NOTIFY;
        break;
    case ControlKind::Icon: style |= SS_ICON; break;
    case ControlKind::Edit:
        style |= ES_LEFT;
        if (control.styles & kAutoHScroll) style |= ES_AUTOHSCROLL;
        if (control.styles & kReadOnly) style |= ES_READONLY;
        if (control.styles & kMultiLine) style |= ES_MULTILINE;
        if (control.styles & kVScroll) style |= WS_VSCROLL;
        break;
    case ControlKind::ListView: style |= LVS_REPORT; break;
    }
    return style;
}

DWORD ControlExtendedStyle(const ControlTemplate& control)
{
    // A bordered edit or list is drawn sunken, as in every dialog of the platform's 3D look.
    return (control.styles & kBorder) ? WS_EX_CLIENTEDGE : 0;
}

std::vector<DWORD> BuildDialogTemplate(const DialogTemplate& dialogTemplate)
{
    TemplateWriter writer;
    writer.Word(1);       // dlgVer
    writer.Word(0xFFFF);  // signature: DLGTEMPLATEEX
    writer.Dword(0);      // helpID
    writer.Dword(DialogExtendedStyle(dialogTemplate.styles));
    writer.Dword(DialogWindowStyle(dialogTemplate.styles));
    writer.Word(static_cast<WORD>(dialogTemplate.controls.size()));
    writer.Word(0);  // x, y
    writer.Word(0);
    writer.Word(static_cast<WORD>(dialogTemplate.cx));
    writer.Word(static_cast<WORD>(dialogTemplate.cy));
    writer.Word(0);  // no menu
    writer.Word(0);  // the dialog class
    writer.Text(TemplateText(dialogTemplate.caption));
    writer.Word(static_cast<WORD>(dialogTemplate.pointSize));
    writer.Word(FW_NORMAL);
    writer.Word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, charset
    writer.Text(TemplateText(dialogTemplate.fontFace));

    for (const ControlTemplate& control : dialogTemplate.controls) {
        writer.AlignToDword();
        writer.Dword(0);  // helpID
        writer.Dword(ControlExtendedStyle(control));
        writer.Dword(ControlWindowStyle(control));
        writer.Word(static_cast<WORD>(control.x));
        writer.Word(static_cast<WORD>(control.y));
        writer.Word(static_cast<WORD>(control.cx));
        writer.Word(static_cast<WORD>(control.cy));
        writer.Dword(static_cast<DWORD>(control.id));
        ControlClass(writer, control.kind);
        writer.Text(ControlText(control));
        writer.Word(0);  // no creation data
    }
    return writer.Take();
}

}  // namespace ui::detail
