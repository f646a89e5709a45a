// The URL checks of the HTTP client: no server needed (they run in the browser build too).
#include <gtest/gtest.h>

#include "Engine/Core/LogCapture.h"
#include "Engine/Net/HttpClient.h"

using namespace engine;

TEST(HttpClientTest, BadUrlIsRefusedWithAWarning) {
    LogCapture capture(true);
    EXPECT_FALSE(HttpClient::Post("", "x", "text/plain"));
    EXPECT_FALSE(HttpClient::Post("ftp://host/x", "x", "text/plain"));
    EXPECT_EQ(capture.Count(LogType::Warning), 2);
    EXPECT_EQ(HttpClient::pendingCount(), 0u);
}

TEST(HttpClientTest, ParsesUrls) {
    struct Case {
        const char* url;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/report/err?x=1", true, "http", "127.0.0.1", 8080, "/report/err?x=1"},
        {"http://example.org", true, "http", "example.org", 80, "/"},
        {"HTTPS://example.org/a#frag", true, "https", "example.org", 443, "/a"},
        {"http://[::1]:9000/p", true, "http", "::1", 9000, "/p"},
        {"http://host:/p", true, "http", "host", 80, "/p"},
        {"http://host?q", true, "http", "host", 80, "/?q"},
        {"http://:80/p", false, "", "", 0, ""},
        {"http://host:99999/", false, "", "", 0, ""},
        {"http://host:8x/", false, "", "", 0, ""},
        {"http://user:pw@host/", false, "", "", 0, ""},
        {"host:80/p", false, "", "", 0, ""},
        {"ws://host/", false, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        HttpClient::Url u;
        ASSERT_EQ(HttpClient::ParseUrl(c.url, u), c.ok) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(u.scheme, c.scheme) << c.url;
        EXPECT_EQ(u.host, c.host) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(u.path, c.path) << c.url;
    }
}

TEST(HttpClientTest, CredentialsInAUrlNeverReachTheLog) {
    LogCapture capture(true);
    const char* urls[] = {"http://user:secret@127.0.0.1:9/report", "https://user:secret@host",
                          "http://user:se/cret@host/x"};
    for (const char* url : urls) EXPECT_FALSE(HttpClient::Post(url, "x", "text/plain")) << url;
    ASSERT_EQ(capture.Count(LogType::Warning), 3);
    for (const auto& l : capture.lines()) {
        EXPECT_EQ(l.text.find("secret"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("cret"), std::string::npos) << l.text;
    }
    EXPECT_NE(capture.lines()[0].text.find("\"http://127.0.0.1:9/report\""), std::string::npos)
        << capture.lines()[0].text;
    EXPECT_NE(capture.lines()[0].text.find("credentials"), std::string::npos) << capture.lines()[0].text;
    EXPECT_EQ(HttpClient::pendingCount(), 0u);
    EXPECT_EQ(HttpClient::Redacted("http://u:p@h:1/a@b"), "http://h:1/a@b");
    EXPECT_EQ(HttpClient::Redacted("http://h/a@b"), "http://h/a@b");
}
