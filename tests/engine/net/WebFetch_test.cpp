// The real fetch against a loopback server the test starts: errors in the game's own
// words, the caps on size, time and redirects, file addresses read from the assets only,
// and a dropped request cancelled.
#include "engine/net/WebFetch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

extern char** environ;

namespace {

using engine::FetchRequest;
using engine::WebFetch;

// tests/engine/net/fetch_server.py on a free port of 127.0.0.1, stopped with the test.
class LoopbackServer {
  public:
    LoopbackServer() {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* argv[] = {"python3", "tests/engine/net/fetch_server.py", nullptr};
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char**>(argv), environ) !=
            0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (FILE* f = fdopen(out[0], "r")) {
            if (std::fscanf(f, "%d", &port_) != 1) port_ = 0;
            std::fclose(f);
        }
    }
    ~LoopbackServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class WebFetchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new LoopbackServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_GT(server_->port(), 0) << "the loopback server did not start"; }

    // Short limits, so that the server that never answers costs a second, not thirty.
    static WebFetch::Options Quick() {
        WebFetch::Options o;
        o.connectTimeout = 2.0;
        o.totalTimeout = 1.5;
        return o;
    }
    // Polls as the frames would, until the request is over (bounded, should curl's own
    // limits fail).
    static void Finish(WebFetch& fetch, const FetchRequest& r) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!r.done() && std::chrono::steady_clock::now() < give_up)
            fetch.WaitAndPoll(0.05);
    }

    static LoopbackServer* server_;
    WebFetch fetch{engine::AssetFiles(), Quick()};
};

LoopbackServer* WebFetchTest::server_ = nullptr;

struct Case {
    const char* path;
    const char* error;  // the start of the error text; empty: a success
    const char* body;   // a part of the body of a success
};

TEST_F(WebFetchTest, EachAnswerOfTheServerGivesItsResult) {
    const Case cases[] = {
        {"/list", "", "<Question>Served?</Question>"},
        {"/html", "", "<html>"},
        {"/hop/4", "", "Served?"},
        {"/missing", "HTTP 404 Not Found", nullptr},
        {"/teapot", "HTTP 418 I'm a Teapot", nullptr},
        {"/huge", "Failed: the answer is larger than 4 MiB", nullptr},
        {"/bomb", "Failed: the answer is larger than 4 MiB", nullptr},
        {"/endless", "Failed: the answer is larger than 4 MiB", nullptr},
        {"/silent", "Failed: ", nullptr},
        {"/trickle", "Failed: ", nullptr},
        {"/loop", "Failed: ", nullptr},
        {"/hop/5", "Failed: ", nullptr},
        {"/tofile", "Failed: ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FetchRequest r = fetch.Start(server_->Url(c.path));
        EXPECT_FALSE(r.done());
        Finish(fetch, r);
        ASSERT_TRUE(r.done());
        EXPECT_TRUE(r.error().starts_with(c.error)) << r.error();
        if (*c.error) {
            // A failed fetch hands over no body, not even an error page that is XML.
            EXPECT_TRUE(r.body().empty());
        } else {
            EXPECT_TRUE(r.error().empty()) << r.error();
            EXPECT_NE(r.body().find(c.body), std::string::npos) << r.body();
        }
    }
    EXPECT_EQ(fetch.running(), 0u);
}

TEST_F(WebFetchTest, AnUnknownHostIsHostNotFound) {
    FetchRequest r = fetch.Start("http://no-such-host.invalid/list.xml");
    Finish(fetch, r);
    EXPECT_EQ(r.error(), "Host Not Found: no-such-host.invalid");
}

TEST_F(WebFetchTest, NothingListeningIsAFailure) {
    LoopbackServer* spare = new LoopbackServer();
    const std::string url = spare->Url("/list");
    delete spare;  // its port is closed now
    FetchRequest r = fetch.Start(url);
    Finish(fetch, r);
    EXPECT_TRUE(r.error().starts_with("Failed: ")) << r.error();
}

TEST_F(WebFetchTest, OnlyWebAndAssetAddressesAreFetched) {
    for (const char* url :
         {"ftp://127.0.0.1/list.xml", "gopher://x/", "no scheme at all", "javascript:alert(1)"}) {
        SCOPED_TRACE(url);
        FetchRequest r = fetch.Start(url);
        ASSERT_TRUE(r.done());
        EXPECT_TRUE(r.error().starts_with("Failed: only http and https")) << r.error();
    }
}

TEST_F(WebFetchTest, FileAddressesAreReadFromTheAssetsOnly) {
    for (const char* url : {"file:///quiz/questions.xml", "file:////quiz/questions.xml",
                            "FILE://quiz/questions.xml"}) {
        SCOPED_TRACE(url);
        FetchRequest r = fetch.Start(url);
        ASSERT_TRUE(r.done());
        EXPECT_TRUE(r.error().empty()) << r.error();
        EXPECT_NE(r.body().find("<data-set"), std::string::npos);
    }
    for (const char* url : {"file:///../CMakeLists.txt", "file:///quiz", "file:///no/such.xml",
                            "file:///quiz/../../CMakeLists.txt", "file://"}) {
        SCOPED_TRACE(url);
        FetchRequest r = fetch.Start(url);
        ASSERT_TRUE(r.done());
        EXPECT_TRUE(r.error().starts_with("Failed: ")) << r.error();
        EXPECT_TRUE(r.body().empty());
    }
}

// The hand-driven clock's fetch: one frame's input phase ends every transfer, a success or
// a failure, so a run takes the same frames however fast the server answers. The shipped
// list is served for the game's own runs against the loopback server.
TEST_F(WebFetchTest, FinishingInTheFrameEndsEveryTransferInOneInputPhase) {
    WebFetch::Options o = Quick();
    o.finishInFrame = true;
    WebFetch inFrame{engine::AssetFiles(), o};
    FetchRequest list = inFrame.Start(server_->Url("/quiz/questions.xml"));
    FetchRequest missing = inFrame.Start(server_->Url("/missing"));
    FetchRequest silent = inFrame.Start(server_->Url("/silent"));
    inFrame.InputPhase();
    EXPECT_TRUE(list.done() && missing.done() && silent.done());
    EXPECT_NE(list.body().find("<Question>Which room do we usually cook dinner in?</Question>"),
              std::string::npos);
    EXPECT_EQ(missing.error(), "HTTP 404 Not Found");
    EXPECT_TRUE(silent.error().starts_with("Failed: ")) << silent.error();
    EXPECT_EQ(inFrame.running(), 0u);
    // With nothing running, the phase returns at once.
    inFrame.InputPhase();
}

TEST_F(WebFetchTest, ADroppedRequestIsCancelled) {
    {
        FetchRequest r = fetch.Start(server_->Url("/silent"));
        fetch.Poll();
        EXPECT_EQ(fetch.running(), 1u);
    }
    EXPECT_EQ(fetch.running(), 0u);
    // A request that outlives its fetcher is harmless.
    FetchRequest orphan;
    {
        WebFetch shortLived{engine::AssetFiles(), Quick()};
        orphan = shortLived.Start(server_->Url("/silent"));
    }
    EXPECT_FALSE(orphan.done());
}

}  // namespace
