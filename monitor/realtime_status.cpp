#include "monitor/realtime_status.h"

#include <array>
#include <string_view>

#include "monitor/item_status.h"
#include "monitor/monitored_item.h"
#include "monitor/poll_item_status.h"
#include "platform/ui/attention.h"
#include "res/resource.h"
#include "res/status_dialog.h"

using namespace res::status_dialog;

namespace {

// The window's own texts for the code fields, by the code "0" to "3"; other codes show nothing. The
// result list maps the same codes with other fall-backs.
using CodeTexts = std::array<std::string_view, 4>;
constexpr CodeTexts kTaxTexts{"税別", "税込", "税なし", "非課税"};
constexpr CodeTexts kPostageTexts{"送料込", "送料別", "", ""};
constexpr CodeTexts kCardTexts{"利用不可", "利用可", "", ""};

AnsiString CodeText(const AnsiString& code, const CodeTexts& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (code == AnsiString(1, static_cast<char>('0' + i))) return Ansi(texts[i]);
    }
    return {};
}

}  // namespace

CRealtimeStatus::CRealtimeStatus() : Dialog(res::kStatusDialogTemplate) {}

CRealtimeStatus::~CRealtimeStatus() { stop_.Raise(); }

void CRealtimeStatus::DoDataExchange(ui::Exchange direction)
{
    Dialog::DoDataExchange(direction);
    if (direction != ui::Exchange::Load) return;
    // A thread of an earlier window may still be finishing its poll: it must end before the shared
    // state is reset for this one.
    WaitForEarlierPolling();
    AlertState = {};
    ItemStatus.candidateText.clear();
    ShowFixedFields();
    StartPolling(*this, stop_);
}

void CRealtimeStatus::ShowFixedFields()
{
    SetControlText(kItemName, MonitoredItem.itemName);
    SetControlText(kTax, CodeText(MonitoredItem.taxFlag, kTaxTexts));
    SetControlText(kPostage, CodeText(MonitoredItem.postageFlag, kPostageTexts));
    SetControlText(kCreditCard, CodeText(MonitoredItem.creditCardFlag, kCardTexts));
    SetControlText(kStartTime, MonitoredItem.startTime);
    SetControlText(kEndTime, MonitoredItem.endTime);
    SetControlText(kShopName, MonitoredItem.shopName);
    SetControlText(kItemCode, MonitoredItem.itemCode);
}

Alert CRealtimeStatus::UpdateStatusWindow()
{
    SetControlText(kBlowPrice, ItemStatus.blowPrice);
    SetControlText(kCurrentPrice, ItemStatus.currentPrice);
    SetControlText(kTimeLeft, ItemStatus.timeLeft);
    SetControlText(kQuantity, ItemStatus.quantity);
    SetControlText(kBidCount, ItemStatus.bidCount);
    SetControlText(kStartPrice, ItemStatus.startPrice);
    // The first display of a window never shows a candidate text: its scan used the nickname of the
    // window before.
    if (!AlertState.firstDisplayDone) {
        ItemStatus.candidateText.clear();
        AlertState.firstDisplayDone = true;
    }
    SetControlText(kCandidate, ItemStatus.candidateText);
    const Alert alert = ChooseAlert(GetCheck(kUseBeep) == ui::kChecked);
    // A user at work in another window learns which window the tone comes from.
    if (alert != Alert::None && !IsActive()) ui::RequestAttention(*this);
    return alert;
}
