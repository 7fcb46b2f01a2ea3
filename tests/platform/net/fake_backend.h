/*
 * One handler serves GET and POST. Under lock_ it notes the request, copies the reply set for its
 * path and, if that reply is held, waits on released_; the response is filled in after the lock is
 * dropped. Handlers run on the server's threads while the test calls Set, Seen or Release from its
 * own, so the shared tables, counters and flag are touched under lock_.
 */
#pragma once

// A scripted stand-in for the backend on 127.0.0.1: answers each path with the reply set for it,
// records every request, and can hold replies back until released.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "tests/engine/net/local_http_server.h"

namespace testing_support {

struct SeenRequest {
    std::string method;
    std::string path;
    std::string target;  // path and query as sent
    std::string body;
    httplib::Headers headers;

    // Header names compare without regard to case, and a name sent twice counts as 2.
    std::size_t HeaderCount(const std::string& name) const { return headers.count(name); }
    std::string Header(const std::string& name) const {
        auto found = headers.find(name);
        return found != headers.end() ? found->second : "";
    }
};

class FakeBackend {
public:
    FakeBackend() {
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            Reply reply;
            {
                // A unique_lock, because wait_for gives up the lock while it waits. That lets
                // other requests in, so two held ones bring maxInFlight_ to 2; a reply that is not
                // held raises and lowers inFlight_ under one lock and never overlaps with another
                // of its kind.
                std::unique_lock<std::mutex> guard(lock_);
                seen_.push_back({request.method, request.path, request.target, request.body, request.headers});
                ++inFlight_;
                maxInFlight_ = std::max(maxInFlight_, inFlight_);
                // The lookup uses the path without its query. A path with no reply set gets the
                // defaults of Reply, status 200 and code 0.
                auto found = replies_.find(request.path);
                if (found != replies_.end()) reply = found->second;
                if (reply.hold) {
                    released_.wait_for(guard, std::chrono::seconds(60), [this] { return released; });
                }
                --inFlight_;
            }
            response.status = reply.status;
            response.set_content(reply.body, reply.contentType);
        };
        server_.server().Post(".*", handle);
        server_.server().Get(".*", handle);
    }
    ~FakeBackend() { Stop(); }

    bool Start() { return server_.Start(); }
    // Also closes the game's kept-alive connections, so the server need not wait them out.
    void Stop() {
        // Comes first so that no handler is still waiting when the server is stopped.
        Release();
        engine::HttpClient::Main().Reset();
        server_.Stop();
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    int Port() const { return server_.port(); }

    void Set(const std::string& path, int status, std::string body, std::string contentType = "application/json",
             bool hold = false) {
        std::lock_guard<std::mutex> guard(lock_);
        replies_[path] = Reply{status, std::move(body), std::move(contentType), hold};
    }
    void Release() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Stays true from now on, so replies held later go out at once.
            released = true;
        }
        released_.notify_all();
    }
    std::vector<SeenRequest> Seen() {
        std::lock_guard<std::mutex> guard(lock_);
        return seen_;
    }
    std::size_t CountFor(const std::string& path) {
        std::lock_guard<std::mutex> guard(lock_);
        std::size_t count = 0;
        for (const SeenRequest& request : seen_) count += request.path == path ? 1 : 0;
        return count;
    }
    int MaxInFlight() {
        std::lock_guard<std::mutex> guard(lock_);
        return maxInFlight_;
    }

private:
    struct Reply {
        int status = 200;
        std::string body = "{\"code\":0}";
        std::string contentType = "application/json";
        bool hold = false;
    };
    LocalHttpServer server_;
    std::mutex lock_;
    std::condition_variable released_;
    bool released = false;
    std::map<std::string, Reply> replies_;
    std::vector<SeenRequest> seen_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
};

}  // namespace testing_support
