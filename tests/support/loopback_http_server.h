// A small HTTP server on the loopback address for tests of the built-in
// transport: it listens on an ephemeral port, answers each connection with
// the canned reply of its request path (404 for any other path), or with
// what a handler makes of the request, then closes the connection. A request
// body is read by its Content-Length before the answer goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LoopbackServer {
public:
    using Handler = std::function<std::string(const std::string& request)>;

    explicit LoopbackServer(std::initializer_list<std::pair<const std::string, std::string>> replies = {})
        : replies_(replies)
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(listener_, 4) == 0) {
            socklen_t length = sizeof address;
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
            port_ = ntohs(address.sin_port);
        }
    }
    ~LoopbackServer()
    {
        Join();
        close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Answers every request from now on (before Serve).
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

    void Serve(int connections)
    {
        thread_ = std::thread([this, connections] {
            for (int i = 0; i < connections; ++i) {
                const int client = accept(listener_, nullptr, nullptr);
                if (client < 0)
                    return;
                const std::string request = ReadRequest(client);
                {
                    std::lock_guard<std::mutex> hold(mutex_);
                    requests.push_back(request);
                }
                const std::string reply = Answer(request);
                for (size_t sent = 0; sent < reply.size();) {
                    const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += size_t(n);
                }
                close(client);
            }
        });
    }
    // Every request the client makes is answered before its call returns;
    // connections that never came must not keep the test waiting, so the
    // listener is shut, which wakes a pending accept.
    void Join()
    {
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
    }

    // Each request whole: request line, headers and body.
    std::vector<std::string> requests;

    // The body of a request text (after the blank line).
    static std::string BodyOf(const std::string& request)
    {
        const size_t end = request.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : request.substr(end + 4);
    }

private:
    static std::string ReadRequest(int client)
    {
        std::string request;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return request;
            request.append(buffer, size_t(n));
        }
        const size_t wanted = headerEnd + 4 + ContentLength(request.substr(0, headerEnd));
        while (request.size() < wanted) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        return request;
    }

    static size_t ContentLength(const std::string& headers)
    {
        size_t at = 0;
        while ((at = headers.find("\r\n", at)) != std::string::npos) {
            at += 2;
            constexpr const char* kName = "content-length:";
            if (strncasecmp(headers.c_str() + at, kName, 15) == 0)
                return size_t(std::strtoul(headers.c_str() + at + 15, nullptr, 10));
        }
        return 0;
    }

    std::string Answer(const std::string& request) const
    {
        if (handler_)
            return handler_(request);
        const size_t pathBegin = request.find(' ') + 1;
        const std::string path = request.substr(pathBegin, request.find(' ', pathBegin) - pathBegin);
        const auto it = replies_.find(path);
        return it != replies_.end() ? it->second : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    }

    std::map<std::string, std::string> replies_;
    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
};
