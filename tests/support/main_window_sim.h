// What the end-to-end tests of the main window's commands share: auction-sim on a free port with the
// simulated clock held still, a recording relay in front of it as the program's API host (the
// settings are fixed once per process), its control interface, message boxes recorded, and typing
// into the window as a user does.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "tests/support/recording_proxy.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_settings.h"

namespace test {

// The boxes that the search and the item-code lookup both show, as BoxRecorder writes them.
inline constexpr char kServerError[] = "楽天ウェブサービス側のエラーです。 / データエラー";
inline constexpr char kClientError[] = "デベロッパーの入力に起因するエラーです。 / データエラー";
inline constexpr char kMaintenance[] = "メンテナンスです。 / データエラー";
inline constexpr char kOtherStatus[] = "何らかのエラーです。 / データエラー";
inline constexpr char kNoReception[] = "データ受信できません / 通信エラー";

// Started once per test program, before its first test; valid while the tests run.
SimProcess& Sim();
RecordingProxy& Proxy();

// The simulator's control interface (POST); fails the test when the call is refused.
void Control(const std::string& action);

std::string Utf8(const AnsiString& text);

// As the user types it: Unicode text in the box.
void TypeInto(ui::Dialog& dlg, int id, std::string_view utf8);

// The process-wide state of the search and item commands and the result store, as at start-up.
void ResetProgramState();

// Records each message box, with whether the busy cursor stood while it opened, and answers OK.
class BoxRecorder : public ui::MessageBoxService {
public:
    struct Box {
        std::string message;  // "text / caption", UTF-8
        ui::Dialog* owner;
        ui::MessageIcon icon;
        bool busyCursor;
    };

    void Show(ui::Dialog* owner, const AnsiString& text, const AnsiString& caption, ui::MessageIcon icon) override;
    std::vector<std::string> Messages() const;

    std::vector<Box> boxes;

private:
    service::ScopedReplacement<ui::MessageBoxService> replacement_{*this};
};

}  // namespace test
