#include "platform/ui/win32/detail/win32_caption_fit.h"

#include <algorithm>
#include <map>

#include "platform/ui/win32/detail/dpi.h"
#include "platform/ui/win32/detail/wide_text.h"

namespace ui::detail {

namespace {

// As the controls draw their text: a static (SS_LEFT, the templates' only alignment) word-wrapped in
// its whole client area, or on one line shortened where it elides; a button's, a check box's and a
// group box's title on one line.
UINT TextFormat(HWND control, ControlKind kind, bool withEllipsis)
{
    if (kind != ControlKind::StaticText) return DT_SINGLELINE;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    UINT format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (withEllipsis && (style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_SINGLELINE | DT_END_ELLIPSIS;
    return format;
}

// The control's text rectangle for the font selected into dc, whose metrics these are.
TextExtent Room(HDC dc, HWND control, ControlKind kind, const TEXTMETRICW& metrics)
{
    RECT client{};
    GetClientRect(control, &client);
    const int width = static_cast<int>(client.right);
    const int dpi = WindowDpi(control);
    switch (kind) {
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton: {
        // Either side the frame, the platform's edge, and around the default button the line that marks it.
        const int frame = SystemMetricForDpi(SM_CXEDGE, dpi) +
                          (kind == ControlKind::DefaultPushButton ? SystemMetricForDpi(SM_CXBORDER, dpi) : 0);
        return {width - 2 * frame};
    }
    case ControlKind::AutoCheckBox: {
        // The box, 12 pixels and one; a gap of half a digit's width; a pixel's margin before the text.
        INT digit = 0;
        GetCharWidth32W(dc, L'0', L'0', &digit);
        return {width - (ToDpi(12, dpi) + 1) - digit / 2 - 1};
    }
    case ControlKind::GroupBox: return {width - 2 * (ToDpi(7, dpi) + 1)};
    case ControlKind::StaticText: {
        const int lineHeight = std::max(1, static_cast<int>(metrics.tmHeight));
        return {width, std::max(1, static_cast<int>(client.bottom) / lineHeight)};
    }
    case ControlKind::Edit:
    case ControlKind::ListView:
    case ControlKind::Icon: break;
    }
    return {};
}

TextExtent Extent(HDC dc, const std::wstring& text, UINT format, int width, const TEXTMETRICW& metrics)
{
    RECT place{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, format | DT_CALCRECT);
    const int lines =
        (format & DT_SINGLELINE) ? 1 : static_cast<int>(place.bottom) / std::max(1, static_cast<int>(metrics.tmHeight));
    return {static_cast<int>(place.right), std::max(1, lines)};
}

TEXTMETRICW MetricsOf(HDC dc)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return metrics;
}

// Whatever its letters, a single line of no more than this many of the face's widest fits.
bool FitsAtFirstSight(const std::wstring& text, const TEXTMETRICW& metrics, TextExtent room)
{
    return text.find_first_of(L"\r\n\t&") == std::wstring::npos &&
           static_cast<int>(text.size()) * static_cast<int>(metrics.tmMaxCharWidth) <= room.width;
}

// The face's average width at the stretch, in whole pixels: the widest no wider than the stretch, so
// that a small face (six pixels at 9 points and 96 DPI) still has a narrower step before its
// narrowest, which may fall up to a pixel short of the stretch. A width of the face's own or more is
// the face itself.
int AverageWidthAt(const Win32Dialog& state, int stretch)
{
    return static_cast<int>(state.captionFonts.metrics.tmAveCharWidth) * stretch / kFullStretch;
}

HFONT FontOfWidth(Win32Dialog& state, int averageWidth)
{
    Win32Dialog::CaptionFonts& fonts = state.captionFonts;
    if (averageWidth >= fonts.metrics.tmAveCharWidth || averageWidth <= 0) return fonts.face;
    HFONT& font = fonts.narrower[averageWidth];
    if (!font) {
        LOGFONTW face{};
        GetObjectW(fonts.face, sizeof face, &face);
        face.lfWidth = averageWidth;
        font = CreateFontIndirectW(&face);
    }
    return font ? font : fonts.face;
}

}  // namespace

CaptionLayout LayOutCaption(HDC dc, HWND control, ControlKind kind, HFONT font)
{
    const HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    const TEXTMETRICW metrics = MetricsOf(dc);
    CaptionLayout layout;
    layout.room = Room(dc, control, kind, metrics);
    layout.drawn = WindowTextOf(control);
    const UINT format = TextFormat(control, kind, true);
    if (format & DT_END_ELLIPSIS) {
        // The static shortens a copy as it draws; room for the ellipsis that replaces the end.
        std::wstring shortened = layout.drawn + std::wstring(4, L'\0');
        RECT place{0, 0, layout.room.width, 0};
        DrawTextW(dc, shortened.data(), -1, &place, format | DT_CALCRECT | DT_MODIFYSTRING);
        layout.drawn = shortened.c_str();
    }
    layout.text = Extent(dc, layout.drawn, format & ~DT_END_ELLIPSIS, layout.room.width, metrics);
    SelectObject(dc, previous);
    return layout;
}

void FitCaption(Win32Dialog& state, Win32Dialog::Control& entry)
{
    const ControlKind kind = entry.control->kind;
    if (!HasCaption(kind) || !state.captionFonts.face) return;
    HWND control = entry.window;
    const std::wstring text = WindowTextOf(control);
    const TEXTMETRICW& metrics = state.captionFonts.metrics;
    HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, state.captionFonts.face);
    const TextExtent room = Room(dc, control, kind, metrics);
    CaptionFit fit;
    if (!FitsAtFirstSight(text, metrics, room)) {
        const UINT format = TextFormat(control, kind, false);
        // Average widths are whole pixels: stretches a pixel apart share a font, measured once.
        std::map<int, TextExtent> measured;
        fit = ui::detail::FitCaption(room, [&](int stretch) {
            const int width = AverageWidthAt(state, stretch);
            if (const auto found = measured.find(width); found != measured.end()) return found->second;
            SelectObject(dc, FontOfWidth(state, width));
            return measured[width] = Extent(dc, text, format, room.width, metrics);
        });
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);

    HFONT font = FontOfWidth(state, AverageWidthAt(state, fit.stretch));
    if (font == state.captionFonts.face) font = nullptr;
    if (font != entry.captionFont) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : state.captionFonts.face), TRUE);
        entry.captionFont = font;
    }
    // A static of one line that is too wide even so ends in an ellipsis; the other controls clip.
    if (kind == ControlKind::StaticText) {
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        const LONG shown = (style & ~SS_ELLIPSISMASK) | (fit.elide && room.lines == 1 ? SS_ENDELLIPSIS : 0);
        if (shown != style) {
            SetWindowLongW(control, GWL_STYLE, shown);
            InvalidateRect(control, nullptr, TRUE);
        }
    }
}

void FitCaptions(Win32Dialog& state)
{
    const auto face = reinterpret_cast<HFONT>(SendMessageW(state.window, WM_GETFONT, 0, 0));
    if (face != state.captionFonts.face) {
        // No control keeps a font made of the face before: each starts again from the new one.
        for (Win32Dialog::Control& entry : state.controls) {
            if (!entry.captionFont) continue;
            SendMessageW(entry.window, WM_SETFONT, reinterpret_cast<WPARAM>(face), FALSE);
            entry.captionFont = nullptr;
        }
        ReleaseCaptionFonts(state);
        state.captionFonts.face = face;
        if (face) {
            HDC dc = GetDC(state.window);
            const HGDIOBJ previous = SelectObject(dc, face);
            state.captionFonts.metrics = MetricsOf(dc);
            SelectObject(dc, previous);
            ReleaseDC(state.window, dc);
        }
    }
    for (Win32Dialog::Control& entry : state.controls) FitCaption(state, entry);
}

void ReleaseCaptionFonts(Win32Dialog& state)
{
    for (const auto& [width, font] : state.captionFonts.narrower) {
        if (font) DeleteObject(font);
    }
    state.captionFonts = {};
}

}  // namespace ui::detail
