/*
 * Runs the HTTP client against real servers on the loopback interface. Send, Get, Post and
 * GetPicture return a request object at once, and the test then calls Poll until that object
 * reports Done, Failed or Cancelled. Server handlers run on other threads, so whatever they share
 * with a test is guarded by a mutex or is atomic. The later tests cover requests refused before
 * anything is sent, the lifetime of requests beyond their client, and a POST whose connection dies
 * without a reply.
 */
#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stb/stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/engine/net/local_http_server.h"

namespace engine {
namespace {

using testing_support::LocalHttpServer;

// Polls the way the main loop does, a frame at a time, until the request is done.
bool PollUntilDone(HttpClient& client, const HttpRequestPtr& request) {
    // The limit turns a request that hangs into a failed assertion. A steady clock is used because
    // changes to the system time do not affect it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Ask again instead of returning true, as the loop also ends when the time runs out.
    return request->IsDone();
}

// Encodes RGBA bytes as PNG in memory. stb hands its output to the callback, which appends to the
// string passed as context, so the result is right however many pieces arrive. The last argument
// is the row stride: 4 bytes per pixel, so 8 for a width of 2.
std::string MakePng(int width, int height, const std::vector<unsigned char>& rgba) {
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

// Offers one route per kind of reply: plain text, an echo that records what arrived, a server
// error, a picture, and a reply held back until TearDown. Routes are registered before Start, so
// the server has them all when the first request comes in.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.server().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Crew", "digger");
            response.set_content("hello there", "text/plain");
        });
        server_.server().Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on a server thread while the test reads the recorded values from
            // its own.
            std::lock_guard<std::mutex> guard(seenLock_);
            seenHeaders_ = request.headers;
            seenBody_ = request.body;
            response.set_content(request.body, "application/json");
        });
        server_.server().Get("/fail", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("{\"code\":1}", "application/json");
        });
        server_.server().Get("/picture", [](const httplib::Request&, httplib::Response& response) {
            // Two by three pixels at 4 bytes each make 24 bytes. Alpha values other than 255 show
            // whether transparency survives the round trip.
            const std::vector<unsigned char> rgba = {255, 0,  0,  255, 0, 255, 0, 128, 0, 0, 255, 255,
                                                     10,  20, 30, 40,  1, 2,   3, 4,   5, 6, 7,   8};
            response.set_content(MakePng(2, 3, rgba), "image/png");
        });
        server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock<std::mutex> guard(releaseLock_);
            // The predicate covers a release that came before this wait began, and the 10 seconds
            // keep the server from hanging if none comes.
            releaseSignal_.wait_for(guard, std::chrono::seconds(10), [this] { return released_; });
            response.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server_.Start());
    }

    // The cancel test calls this by hand, so it runs twice there. That is harmless, as it only
    // sets a flag and wakes waiters.
    void TearDown() override {
        {
            // Setting the flag under the lock keeps a handler from missing the signal between
            // testing the flag and going to sleep.
            std::lock_guard<std::mutex> guard(releaseLock_);
            released_ = true;
        }
        releaseSignal_.notify_all();
    }

    LocalHttpServer server_;  // stops after the client has closed its kept-alive connections
    HttpClient client_;
    // Guards seenHeaders_ and seenBody_, which the /echo handler writes.
    std::mutex seenLock_;
    httplib::Headers seenHeaders_;
    std::string seenBody_;
    std::mutex releaseLock_;
    std::condition_variable releaseSignal_;
    // Read and written under releaseLock_; once true it stays true for the rest of the test.
    bool released_ = false;
};

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBody) {
    HttpRequestPtr request = client_.Get(server_.Url("/hello"));
    // A request cannot finish inside Get; its result is delivered through Poll.
    EXPECT_FALSE(request->IsDone());
    ASSERT_TRUE(PollUntilDone(client_, request));
    EXPECT_EQ(request->State(), HttpState::Done);
    EXPECT_FALSE(request->HasError()) << request->Error();
    EXPECT_EQ(request->StatusCode(), 200);
    // The status line is kept among the headers under the key STATUS.
    EXPECT_EQ(request->Headers().at("STATUS"), "HTTP/1.1 200 OK");
    EXPECT_EQ(request->Headers().at("X-Crew"), "digger");
    EXPECT_EQ(request->Text(), "hello there");
    EXPECT_EQ(client_.InFlightCount(), 0u);
}

TEST_F(HttpClientTest, PostSendsBodyAndHeadersWithoutWaitingForContinue) {
    const std::string body(4000, 'x');  // large enough that curl would otherwise ask to continue
    HttpRequestPtr request =
        client_.Post(server_.Url("/echo"), body, {{"Content-Type", "application/json"}, {"x-api-key", "k1"}});
    ASSERT_TRUE(PollUntilDone(client_, request));
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Text(), body);
    std::lock_guard<std::mutex> guard(seenLock_);
    EXPECT_EQ(seenBody_, body);
    EXPECT_EQ(seenHeaders_.find("Content-Type")->second, "application/json");
    EXPECT_EQ(seenHeaders_.find("x-api-key")->second, "k1");
    EXPECT_EQ(seenHeaders_.count("Expect"), 0u);
}

TEST_F(HttpClientTest, ErrorStatusIsAReplyWithAnError) {
    HttpRequestPtr request = client_.Get(server_.Url("/fail"));
    ASSERT_TRUE(PollUntilDone(client_, request));
    // A 500 is still a complete reply: the state is Done and the body can be read, while HasError
    // reports the status. Failed is for requests that got no usable reply.
    EXPECT_EQ(request->State(), HttpState::Done);
    EXPECT_EQ(request->StatusCode(), 500);
    EXPECT_TRUE(request->HasError());
    EXPECT_EQ(request->Error(), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(request->Headers().at("STATUS"), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(request->Text(), "{\"code\":1}");
}

TEST_F(HttpClientTest, ClosedPortFailsWithoutStatus) {
    // Take the URL while the server runs, then stop it so that nothing listens on that port any
    // more.
    const std::string url = server_.Url("/hello");
    server_.Stop();
    HttpRequestPtr request = client_.Get(url);
    ASSERT_TRUE(PollUntilDone(client_, request));
    EXPECT_EQ(request->State(), HttpState::Failed);
    EXPECT_TRUE(request->HasError());
    EXPECT_FALSE(request->Error().empty());
    EXPECT_EQ(request->StatusCode(), 0);
    EXPECT_TRUE(request->Headers().empty());
}

TEST_F(HttpClientTest, CancelStopsARequestInFlight) {
    HttpRequestPtr request = client_.Get(server_.Url("/slow"));
    // Twenty short frames give the request time to reach the handler, which then blocks.
    for (int frame = 0; frame < 20; ++frame) {
        client_.Poll();  // returns although the server holds its reply back
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(request->IsDone());
    request->Cancel();
    // Cancel takes effect at once, without another Poll, and the client stops counting the
    // request.
    EXPECT_EQ(request->State(), HttpState::Cancelled);
    EXPECT_EQ(client_.InFlightCount(), 0u);
    TearDown();  // let the server answer; the answer must go nowhere
    client_.Poll();
    EXPECT_EQ(request->State(), HttpState::Cancelled);
    EXPECT_TRUE(request->Text().empty());
}

TEST_F(HttpClientTest, PictureIsDecodedToRgba) {
    HttpRequestPtr request = client_.GetPicture(server_.Url("/picture"));
    ASSERT_TRUE(PollUntilDone(client_, request));
    ASSERT_FALSE(request->HasError()) << request->Error();
    const RgbaImage* picture = request->Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 3);
    ASSERT_EQ(picture->pixels.size(), 24u);
    // Bytes 4 to 7 are the second pixel, 0, 255, 0, 128, and byte 23 is the alpha of the sixth.
    // Together they would expose swapped channels or a lost alpha.
    EXPECT_EQ(picture->pixels[4], 0);
    EXPECT_EQ(picture->pixels[5], 255);
    EXPECT_EQ(picture->pixels[7], 128);
    EXPECT_EQ(picture->pixels[23], 8);
}

TEST_F(HttpClientTest, BodyThatIsNoPictureIsAnError) {
    // The transfer itself succeeds with status 200; the error comes from decoding plain text as a
    // picture.
    HttpRequestDesc desc{.url = server_.Url("/hello"), .decodePicture = true};
    HttpRequestPtr request = client_.Send(desc);
    ASSERT_TRUE(PollUntilDone(client_, request));
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_TRUE(request->HasError());
    EXPECT_NE(request->Error().find("cannot decode picture"), std::string::npos) << request->Error();
    EXPECT_EQ(request->Picture(), nullptr);
}

TEST_F(HttpClientTest, ReplyOverTheSizeLimitFails) {
    // The body "hello there" is 11 bytes long, well over the limit of 4.
    HttpRequestPtr request = client_.Send({.url = server_.Url("/hello"), .maxReplyBytes = 4});
    ASSERT_TRUE(PollUntilDone(client_, request));
    EXPECT_EQ(request->State(), HttpState::Failed);
    EXPECT_EQ(request->Error(), "reply larger than 4 bytes");
}

TEST(HttpClientRefusal, RefusedRequestsFailAtOnce) {
    HttpClient client;
    struct Case {
        HttpRequestDesc desc;
        std::string errorPart;
    };
    // Plain http is refused for a public name and for a private network address alike, although
    // the tests above use it on loopback. Being on loopback does not help an unsupported scheme.
    // The line break in the X-Bad value would otherwise start a second header line.
    const Case cases[] = {
        {{.url = "http://example.com/crewers/login"}, "refused plain http to example.com"},
        {{.url = "http://10.1.2.3/"}, "refused plain http"},
        {{.url = "ftp://127.0.0.1/file"}, "scheme \"ftp\""},
        {{.url = "not a url"}, "malformed URL"},
        {{.url = "https://127.0.0.1/", .headers = {{"X-Bad", "a\r\nInjected: yes"}}},
         "refused request header \"X-Bad\""},
        {{.url = "https://127.0.0.1/", .headers = {{"Bad:Name", "v"}}}, "refused request header"},
    };
    for (const Case& c : cases) {
        HttpRequestPtr request = client.Send(c.desc);
        // Poll is not called here, so the refusal has to be complete when Send returns.
        EXPECT_EQ(request->State(), HttpState::Failed) << c.desc.url;
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << c.desc.url << ": " << request->Error();
    }
    EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST(HttpClientRefusal, HttpsToLoopbackVerifiesThePeer) {
    // A plain-http server answering a TLS handshake: the request must fail, never fall back.
    LocalHttpServer server;
    server.server().Get(
        "/", [](const httplib::Request&, httplib::Response& response) { response.set_content("plain", "text/plain"); });
    ASSERT_TRUE(server.Start());
    HttpClient client;
    // The port belongs to the plain server above and only the scheme differs, so a fallback to
    // http would deliver the text "plain".
    HttpRequestPtr request = client.Get("https://127.0.0.1:" + std::to_string(server.port()) + "/");
    ASSERT_TRUE(PollUntilDone(client, request));
    EXPECT_EQ(request->State(), HttpState::Failed);
    EXPECT_TRUE(request->Text().empty());
}

TEST(HttpClientLifetime, DestroyingTheClientCancelsWhatIsInFlight) {
    LocalHttpServer server;
    server.server().Get(
        "/", [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
    ASSERT_TRUE(server.Start());
    // Declared outside the block so that the request outlives its client. As Poll is not called,
    // it is still in flight when the client is destroyed.
    HttpRequestPtr request;
    {
        HttpClient client;
        request = client.Get(server.Url("/"));
    }
    EXPECT_EQ(request->State(), HttpState::Cancelled);
    request->Cancel();  // harmless once the client is gone
}

// A server that answers only the first request it ever reads, keeping that connection open, and
// closes every later connection right after reading a whole request from it, without a reply:
// a backend that stored a call and then went down before answering.
class AnswerOnceServer {
public:
    AnswerOnceServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        listen(listener_, 8);
        // The address was bound with port 0, which lets the system choose a free port; this call
        // reads back which one it was.
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because Serve needs a listening socket.
        thread_ = std::thread([this] { Serve(); });
    }
    // Shuts down in stages. Once the accepting thread is joined, open_ and workers_ can no longer
    // grow. Shutting down the connections then ends any blocked recv, so the workers finish and
    // can be joined. The connections are closed last, so that no worker is left using a descriptor
    // whose number has been given out again.
    ~AnswerOnceServer() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (int connection : open_) shutdown(connection, SHUT_RDWR);
        }
        for (std::thread& worker : workers_) worker.join();
        for (int connection : open_) close(connection);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/event"; }
    int Requests() const { return requests_; }

private:
    // Reads one request (headers and a Content-Length body); false when the peer closed first.
    static bool ReadRequest(int connection) {
        std::string text;
        char buffer[4096];
        while (true) {
            const std::size_t end = text.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t field = text.find("Content-Length: ");
                // 16 is the length of "Content-Length: ". A request without that field counts as
                // having no body.
                const std::size_t body = field == std::string::npos ? 0 : std::stoul(text.substr(field + 16));
                // The 4 is the blank line's own length. For the 8-byte body {"n": 1} the request
                // is complete at end + 12 bytes.
                if (text.size() >= end + 4 + body) return true;
            }
            // One recv may bring only part of a request, so the text is gathered until the length
            // check passes. Zero means the peer closed, a negative value an error.
            const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0) return false;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // Serves one connection on its own thread. The first request raises the count to 1 and is
    // answered, and the loop waits for more on the same connection. The next raises it to 2 and
    // ends the loop without a reply. The count is shared by all connections, so a new connection
    // gets no answer either.
    void Talk(int connection) {
        while (ReadRequest(connection)) {
            if (++requests_ > 1) break;
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: text/plain\r\n\r\nok";
            // MSG_NOSIGNAL makes a send to a closed connection return an error instead of raising
            // SIGPIPE, which would end the test program.
            send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        // Only shuts the connection down; the descriptor stays in open_ and is closed by the
        // destructor.
        shutdown(connection, SHUT_RDWR);
    }
    void Serve() {
        while (!stopping_) {
            const int connection = accept(listener_, nullptr, nullptr);
            // The destructor's shutdown of the listener makes accept fail, which ends the thread.
            if (connection < 0) return;
            std::lock_guard<std::mutex> guard(lock_);
            open_.push_back(connection);
            workers_.emplace_back([this, connection] { Talk(connection); });
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the worker threads count while the test reads.
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::vector<int> open_;
    std::vector<std::thread> workers_;
    std::thread thread_;
};

TEST(HttpClientPost, APostIsSentOnceWhenTheServerDropsTheConnection) {
    AnswerOnceServer server;
    HttpClient client;
    // Kept alive after the first exchange, a reused connection would carry the next POST; when it
    // dies without a reply, the POST must not be sent a second time behind the caller's back.
    HttpRequestPtr first = client.Post(server.Url(), "{\"n\": 1}");
    ASSERT_TRUE(PollUntilDone(client, first));
    ASSERT_EQ(first->StatusCode(), 200);
    HttpRequestPtr second = client.Post(server.Url(), "{\"n\": 2}");
    ASSERT_TRUE(PollUntilDone(client, second));
    EXPECT_EQ(second->State(), HttpState::Failed);
    // Leaves time for a repeated POST to arrive; without the pause the count could be read too
    // early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // One for each POST; a silent repeat on a new connection would make it 3.
    EXPECT_EQ(server.Requests(), 2) << "the failed POST reached the server once";
}

}  // namespace
}  // namespace engine
