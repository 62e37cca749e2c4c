#include "monitor/alerts.h"

#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"
#include "platform/tone/tone.h"
#include "platform/ui/pause.h"

Alert ChooseAlert(bool alertsOn)
{
    if (!alertsOn) return Alert::None;
    const bool inWindow = IsFinalMinutes(ItemStatus.timeLeft);
    if (!inWindow) AlertState.windowBeepDone = false;
    if (AlertState.dropOutPending && !AlertState.dropOutSounded) {
        AlertState.dropOutSounded = true;
        return Alert::DropOut;
    }
    if (!AlertState.auctionEnded && inWindow && !AlertState.windowBeepDone) {
        AlertState.windowBeepDone = true;
        return Alert::FinalMinutes;
    }
    return Alert::None;
}

void SoundAlert(Alert alert, const ui::StopSignal& stop)
{
    switch (alert) {
    case Alert::None: return;
    case Alert::DropOut: tone::Beep(kDropOutHz, kDropOutMs, stop.Token()); return;
    case Alert::FinalMinutes:
        tone::Beep(kFinalMinutesHz, kFinalMinutesMs, stop.Token());
        ui::Pause(kFinalMinutesGapMs, stop);
        if (!stop.IsRaised()) tone::Beep(kFinalMinutesHz, kFinalMinutesMs, stop.Token());
        return;
    }
}
