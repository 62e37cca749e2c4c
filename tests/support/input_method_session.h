// A desktop of the test's own for typing Japanese through an input method, as a user of an ibus
// desktop types: Xvfb on a free display, a private D-Bus session bus and ibus-daemon with the mozc
// engine in hiragana mode, under fresh HOME and XDG directories that are removed afterwards, so that
// nothing of the user's is read or changed. Keys go to the X server through its test extension
// (xdotool), so they take the road a keyboard's keys take: the X server, Qt's xcb platform, Qt's ibus
// plugin and back.
//
// Mozc refuses to run as root and ibus serves only its own user's programs, so a process that runs
// as root becomes "nobody" for the rest of its life when it starts the session.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

class TempDir;

namespace test {

class InputMethodSession {
public:
    // What this machine lacks for a session, as a list of names; empty when nothing.
    static std::string Missing();

    InputMethodSession();
    ~InputMethodSession();  // ends every process it started, with the processes they started
    InputMethodSession(const InputMethodSession&) = delete;
    InputMethodSession& operator=(const InputMethodSession&) = delete;

    // Starts the session and points this process's environment at it (the display, the bus, HOME and
    // the XDG directories, the xcb platform, Qt's ibus plugin), before the application object exists.
    // Returns what did not come up in time, empty on success.
    std::string Start();

    // To whichever window has the keyboard focus: letters as typed ("tokei"), or keys by their X
    // names ("space", "Return", "Escape", "BackSpace").
    bool Type(const std::string& letters) const;
    bool Press(const std::string& key) const;

private:
    std::string StartDisplay();
    std::string StartBus();
    std::string StartInputMethod();
    pid_t Spawn(const std::vector<std::string>& args, int passedFd = -1);

    std::unique_ptr<TempDir> home_;
    std::vector<pid_t> groups_;  // one process group per daemon, ended in reverse order
};

}  // namespace test
