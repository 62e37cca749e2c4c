// A search with the API host given as https://: the real main window, offscreen, against auction-sim
// behind an https front of the test's own (with a certificate authority made for the run) and a
// recording relay that shows what came through TLS. The front hands whatever arrives on its port as
// plain text to a listener of its own, so that a request sent in the clear would be seen there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "client/request_url.h"
#include "client/settings.h"
#include "platform/http/http_client.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "res/resource.h"
#include "tests/support/recording_proxy.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_working_dir.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_settings.h"
#include "tests/support/tls_relay.h"

namespace {

using namespace res::main_dialog;

using test::kDeveloperId;
constexpr char kWatch[] = "腕時計";  // 7 listings of the bundled catalogue

struct Service {
    test::SimProcess sim{{"--port", "0", "--speed", "0", "--start", "2010-09-15 12:00:00", "--no-bidders"}};
    test::RecordingProxy proxy{static_cast<std::uint16_t>(sim.port())};
    test::TestHttpServer plain{[](test::TestHttpServer::Exchange& e) { e.Send(test::Response(404, "")); }};
    test::ServerCertificate presented = test::ServerCertificate::Trusted;
    std::unique_ptr<test::TlsRelay> front = std::make_unique<test::TlsRelay>(proxy.port(), presented, plain.port());

    // The front at the same port, which the settings name, presenting another certificate.
    void Present(test::ServerCertificate certificate)
    {
        if (certificate == presented) return;
        const std::uint16_t port = front->port();
        front.reset();
        front = std::make_unique<test::TlsRelay>(proxy.port(), certificate, plain.port(), port);
        presented = certificate;
        ASSERT_EQ(front->port(), port) << front->firstLine();
    }
};

Service* service = nullptr;

// The settings are read once per process: every test here meets an https front at the same address,
// which presents the certificate the test asks for.
class HttpsServiceEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(http::StartUp());
        service_ = std::make_unique<Service>();
        ASSERT_GT(service_->sim.port(), 0) << service_->sim.firstLine();
        ASSERT_GT(service_->front->port(), 0) << service_->front->firstLine();
        test::UseApiHost("https://127.0.0.1:" + std::to_string(service_->front->port()));
        service = service_.get();
    }
    void TearDown() override
    {
        service = nullptr;
        service_.reset();
    }

private:
    std::unique_ptr<Service> service_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HttpsServiceEnvironment);

class HttpsSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service->proxy.Clear();
        dlg.Create();
    }

    void SearchForWatches()
    {
        dlg.SetControlText(kKeyword, Ansi(kWatch));
        ui::testing::ClickControl(dlg, kSearch);
    }

    TempWorkingDir workingDir;
    ui::testing::MessageBoxRecorder boxes;
    CKobantoDlg dlg;
};

TEST_F(HttpsSearchTest, SearchOverHttpsListsTheReplyThatCameThroughTls)
{
    ASSERT_NO_FATAL_FAILURE(service->Present(test::ServerCertificate::Trusted));
    const std::string origin = "https://127.0.0.1:" + std::to_string(service->front->port()) + "/";
    EXPECT_TRUE(ComposeSearchUrl({}).starts_with(origin));
    EXPECT_TRUE(ComposeItemCodeUrl("x").starts_with(origin));

    SearchForWatches();

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(resultsReady, 1);
    EXPECT_EQ(dlg.List(kResultList).ItemCount(), 7);
    const std::vector<std::string> targets = service->proxy.Targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_NE(targets[0].find(std::string("&developerId=") + kDeveloperId + "&"), std::string::npos) << targets[0];
    EXPECT_TRUE(service->plain.Requests().empty());
}

// A certificate the system does not trust ends the search as a service that cannot be reached does,
// with the same box, and nothing is asked for in the clear instead.
TEST_F(HttpsSearchTest, UntrustedCertificateGivesTheMessageOfAnUnreachableService)
{
    ASSERT_NO_FATAL_FAILURE(service->Present(test::ServerCertificate::UntrustedAuthority));
    SearchForWatches();

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, Ansi("回線が切れている可能性があります。"));
    EXPECT_EQ(boxes.boxes[0].caption, Ansi("環境エラー"));
    EXPECT_EQ(boxes.boxes[0].owner, &dlg);
    EXPECT_EQ(resultsReady, 0);
    EXPECT_EQ(dlg.List(kResultList).ItemCount(), 0);
    EXPECT_TRUE(service->proxy.Targets().empty());
    EXPECT_TRUE(service->plain.Requests().empty());
}

}  // namespace
