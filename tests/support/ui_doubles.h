// A dialog for tests of the dialog layer: a small template with one control of each kind, a message
// map the test fills, and a record of what reached it; and a poster thread served by this one.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/testing/dialog_driver.h"

namespace ui::testing {

// Dialog units; the free area right of the list is at 232,120.
inline constexpr ControlTemplate kProbeControls[] = {
    {1, ControlKind::DefaultPushButton, "終了", 200, 8, 27, 13, kTabStop},
    {1000, ControlKind::PushButton, "検索", 10, 8, 29, 16, kTabStop},
    {kNoId, ControlKind::GroupBox, "楽天オークション検索", 5, 28, 190, 46, 0},
    {kNoId, ControlKind::StaticText, "商品検索", 10, 40, 36, 10, 0},
    {1002, ControlKind::Edit, "", 10, 52, 92, 14, kBorder | kTabStop | kAutoHScroll},
    {1015, ControlKind::AutoCheckBox, "1円スタート", 110, 52, 45, 12, kTabStop},
    {1008, ControlKind::Edit, "", 160, 52, 41, 14, kReadOnly | kBorder | kTabStop | kAutoHScroll},
    {1021, ControlKind::PushButton, "新着順", 160, 80, 30, 16, kDisabled | kTabStop},
    {1003, ControlKind::ListView, "", 5, 100, 220, 80, kBorder | kTabStop},
    {1004, ControlKind::PushButton, "商品のページを開く", 10, 185, 65, 14, kHidden | kTabStop},
    {1013, ControlKind::StaticText, "Supported by 楽天ウェブサービス", 10, 202, 91, 8, kNotify},
    {1014, ControlKind::StaticText, "Download URL", 120, 202, 91, 8, kNotify},
    {1001, ControlKind::Edit, "", 80, 185, 60, 24, kMultiLine | kReadOnly | kVScroll | kBorder},
};

inline constexpr DialogTemplate kProbeTemplate{
    900,
    "コバント  1.00",
    "MS UI Gothic",
    9,
    240,
    215,
    kCaption | kSystemMenu | kSizingFrame | kMinimizeBox | kMaximizeBox | kAppWindow,
    kProbeControls};

struct Received {
    Event event;
    int id;
    int item;
    bool operator==(const Received&) const = default;
};

class ProbeDialog : public Dialog {
public:
    explicit ProbeDialog(const DialogTemplate& dialogTemplate = kProbeTemplate, Dialog* owner = nullptr)
        : Dialog(dialogTemplate, owner)
    {
    }

    // Adds an entry that records the message and then runs `then`, if given.
    void Record(Event event, int id, std::function<void(Message&)> then = {})
    {
        map.push_back({event, id, [this, then](Message& message) {
                           received.push_back({message.event, message.id, message.item});
                           if (then) then(message);
                       }});
    }

    MessageMap map;
    std::vector<Received> received;
    std::vector<Exchange> exchanges;
    std::function<bool()> onInit;

protected:
    void DoDataExchange(Exchange direction) override { exchanges.push_back(direction); }
    bool OnInitDialog() override { return onInit ? onInit() : true; }
    MessageMap GetMessageMap() override { return map; }
};

// Runs poster on a thread of its own while this (the user-interface) thread processes events, until
// the poster has finished; its result.
template <class Result>
Result ServeUntilDone(std::function<Result()> poster)
{
    Result result{};
    std::atomic<bool> done{false};
    std::thread thread([&] {
        result = poster();
        done = true;
    });
    while (!done) {
        ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread.join();
    return result;
}

}  // namespace ui::testing
