/*
 * Builds the main window, routes its messages and runs its fetches. The constructor picks the
 * template, DoDataExchange attaches the list, and OnInitDialog sets up the columns, the buttons
 * and the sort order. After that the message map leads each event to its handler, and the commands
 * that need the web service go through FetchReply, which leaves the text in the shared replyText.
 */
#include "app/kobanto_dlg.h"

#include <cstdint>

#include "app/about_dlg.h"
#include "app/app_settings.h"
#include "app/search_state.h"
#include "platform/shell/shell.h"
#include "platform/ui/window_wait.h"
#include "res/images.h"
#include "res/main_dialog.h"
#include "res/resource.h"
#include "res/strings.h"

using namespace res::main_dialog;

namespace {

// The byte order is 0x00BBGGRR, so the FF stands in the blue byte.
constexpr std::uint32_t kLinkTextColour = 0x00FF0000;  // COLORREF of pure blue

// Label 1014 names the download address; the settings are fixed for the run, so one template serves.
const ui::DialogTemplate& MainDialogTemplate()
{
    // Built at the first call and then kept, so InitAppSettings must run before the first
    // CKobantoDlg is constructed; otherwise the label would stay with the default address.
    static const res::MainDialogTemplate mainTemplate(
        codepage::Utf16ToUtf8(codepage::Cp932ToUtf16(appSettings().downloadPageUrl)));
    return mainTemplate.Get();
}

void NoEffect(ui::Message&) {}

}  // namespace

CKobantoDlg::CKobantoDlg() : Dialog(MainDialogTemplate()), icon_(res::LoadIcon(res::kAppIcon)) {}

// The column, row and selection code works through resultList_, so this must have run before
// InitResultColumns.
void CKobantoDlg::DoDataExchange(ui::Exchange direction)
{
    Dialog::DoDataExchange(direction);
    // The edits 1008, 1009 and 1001 need no binding of their own: the layer reaches every control by id.
    resultList_ = List(kResultList);
}

bool CKobantoDlg::OnInitDialog()
{
    Dialog::OnInitDialog();

    if (ui::Menu* systemMenu = GetSystemMenu()) {
        const AnsiString aboutText = res::LoadString(res::kAboutMenuText);
        if (!aboutText.empty()) {
            systemMenu->AppendSeparator();
            systemMenu->AppendItem(res::kAboutCommand, aboutText);
        }
    }

    SetIcon(icon_, true);
    SetIcon(icon_, false);

    // Counts through the ids as numbers, so the sort and paging buttons must keep consecutive ids.
    // They stay disabled until FillResultList has a good reply to show.
    for (int id = kSortNewArrivals; id <= kNextPage; ++id) EnableControl(id, false);

    // RunPagingCommand sends this code; RunSortCommand overwrites it after its search. 1 is
    // kSortByManyBids in search_commands.cpp.
    sortMode = 1;
    InitResultColumns();
    return true;
}

ui::MessageMap CKobantoDlg::GetMessageMap()
{
    using ui::Event;
    // The rows with kAnyId receive every id, so their handlers test message.id themselves. The
    // lambdas hold this, so the map must not be used once the window is gone.
    return {
        {Event::SystemCommand, ui::kAnyId, [this](ui::Message& m) { OnSysCommand(m); }},
        {Event::ControlColour, ui::kAnyId, [this](ui::Message& m) { OnCtlColor(m); }},
        {Event::SetCursor, ui::kAnyId, [this](ui::Message& m) { OnSetCursor(m); }},
        {Event::Click, kSearch, [this](ui::Message&) { OnClickedSearch(); }},
        {Event::Click, kExit, [this](ui::Message&) { OnOK(); }},
        {Event::Click, kCreditLink, [this](ui::Message&) { OnClickedCreditLink(); }},
        {Event::Click, kDownloadLink, [this](ui::Message&) { OnClickedDownloadLink(); }},
        // The list neither sorts by its header nor acts on a double click or a new selection.
        {Event::HeaderClick, 0, NoEffect},
        {Event::DoubleClick, kResultList, NoEffect},
        {Event::ItemChanged, kResultList, NoEffect},
        {Event::Click, kPreviousPage, [this](ui::Message&) { OnClickedPreviousPage(); }},
        {Event::Click, kNextPage, [this](ui::Message&) { OnClickedNextPage(); }},
        {Event::Click, kSortPriceLow, [this](ui::Message&) { OnClickedSortPriceLow(); }},
        {Event::Click, kSortPriceHigh, [this](ui::Message&) { OnClickedSortPriceHigh(); }},
        {Event::Click, kSortLeastTimeLeft, [this](ui::Message&) { OnClickedSortLeastTimeLeft(); }},
        {Event::Click, kSortMostTimeLeft, [this](ui::Message&) { OnClickedSortMostTimeLeft(); }},
        {Event::Click, kSortFewBids, [this](ui::Message&) { OnClickedSortFewBids(); }},
        {Event::Click, kSortManyBids, [this](ui::Message&) { OnClickedSortManyBids(); }},
        {Event::Click, kSortNewArrivals, [this](ui::Message&) { OnClickedSortNewArrivals(); }},
        {Event::RightClick, kResultList, [this](ui::Message& m) { ShowItemMenu(m); }},
        {Event::ContextMenu, kResultList, [this](ui::Message& m) { ShowItemMenu(m); }},
        {Event::Command, res::kOpenItemPageCommand, [this](ui::Message&) { OpenItemPage(); }},
        {Event::Command, res::kItemStatusCommand, [this](ui::Message&) { ShowStatusFromSelection(); }},
        {Event::Click, kOpenItemPage, [this](ui::Message&) { OpenItemPage(); }},
        {Event::Click, kItemStatus, [this](ui::Message&) { ShowStatusFromSelection(); }},
        {Event::Click, kItemCodeStatus, [this](ui::Message&) { ShowStatusByItemCode(); }},
    };
}

void CKobantoDlg::OnSysCommand(ui::Message& message)
{
    // Windows keeps the low four bits of a system command id for itself, so they are masked off:
    // an id ending in hex 3 is compared as if it ended in 0. kAboutCommand must have those bits
    // clear, or it could not match.
    if ((message.id & ~0xF) == res::kAboutCommand) {
        CAboutDlg about;
        about.RunModal();
    } else {
        DefaultSystemCommand(message.id);
    }
}

void CKobantoDlg::OnCtlColor(ui::Message& message)
{
    if (message.id == kCreditLink || message.id == kDownloadLink) message.textColour = kLinkTextColour;
}

void CKobantoDlg::OnSetCursor(ui::Message& message)
{
    if (message.id == kCreditLink) message.cursor = res::LoadCursor(res::kHandCursor);
}

// Only web addresses reach the browser; the shell refuses anything else. The links name no owner
// window for what the shell may show.
void CKobantoDlg::OnClickedCreditLink() { shell::OpenUrl(appSettings().creditPageUrl, nullptr); }

void CKobantoDlg::OnClickedDownloadLink() { shell::OpenUrl(appSettings().downloadPageUrl, nullptr); }

int CKobantoDlg::FetchReply(const AnsiString& url)
{
    int result = 0;
    // The lambda writes to the local result, so the wait must not return before the fetch has
    // ended. Callers treat -1 as failure and any other result as text to read, and release
    // replyText themselves in both cases.
    ui::RunWhileWindowWaits(
        *this, [&](ui::OwnerWindow& owner) { result = FetchApiReply(url, owner, replyText, fetchOptions_); });
    return result;
}
