#include "sim/faults.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace sim {

namespace {

constexpr std::size_t kSlowPieces = 10;

}  // namespace

void FaultPlan::Arm(int count, Fault fault, FaultScope scope)
{
    std::lock_guard lock(mutex_);
    count_ = count;
    fault_ = fault;
    scope_ = scope;
}

std::optional<Fault> FaultPlan::Take(FaultScope reply)
{
    std::lock_guard lock(mutex_);
    if (count_ == 0 || (scope_ != FaultScope::Any && scope_ != reply)) return std::nullopt;
    --count_;
    return fault_;
}

bool Pacer::Pause(int ms)
{
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

void Pacer::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

void SendReply(httplib::Response& res, std::string body, const std::string& contentType, std::optional<Fault> fault,
               Pacer& pacer)
{
    if (!fault) {
        res.set_content(std::move(body), contentType.c_str());
        return;
    }
    if (fault->kind == FaultKind::Error500) {
        res.status = 500;
        res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>\n", "text/html");
        return;
    }
    const auto text = std::make_shared<const std::string>(std::move(body));
    const std::size_t length = text->size();
    if (fault->kind == FaultKind::Cut) {
        // The full length is announced and half of it sent; then the connection drops.
        res.set_content_provider(length, contentType, [text](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            const std::size_t half = text->size() / 2;
            if (offset < half) sink.write(text->data() + offset, half - offset);
            return false;
        });
        return;
    }
    const std::size_t piece = std::max<std::size_t>(1, (length + kSlowPieces - 1) / kSlowPieces);
    const int pause = fault->ms / static_cast<int>(std::max<std::size_t>(1, (length + piece - 1) / piece));
    res.set_content_provider(length, contentType,
                             [text, piece, pause, &pacer](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (!pacer.Pause(pause)) return false;
                                 sink.write(text->data() + offset, std::min(piece, text->size() - offset));
                                 return true;
                             });
}

}  // namespace sim
