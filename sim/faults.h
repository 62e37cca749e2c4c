// Faults the control interface arms for the next replies: a slow body, a 500, or a body cut off midway.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>

namespace sim {

enum class FaultKind { Slow, Error500, Cut };
// Which replies a fault waits for: the web service's, the site's pages, or either.
enum class FaultScope { Any, Api, Site };

struct Fault {
    FaultKind kind;
    int ms = 0;  // how long a slow body takes
};

class FaultPlan {
public:
    // Replaces whatever was armed before; a count of 0 disarms.
    void Arm(int count, Fault fault, FaultScope scope);
    // The fault for one reply of the given kind (Api or Site), if one is due.
    std::optional<Fault> Take(FaultScope reply);

private:
    std::mutex mutex_;
    int count_ = 0;
    Fault fault_{FaultKind::Slow};
    FaultScope scope_ = FaultScope::Any;
};

// Pauses of slow bodies, which end early when the simulator shuts down.
class Pacer {
public:
    // False once stopped.
    bool Pause(int ms);
    void Stop();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
};

void SendReply(httplib::Response& res, std::string body, const std::string& contentType, std::optional<Fault> fault,
               Pacer& pacer);

}  // namespace sim
